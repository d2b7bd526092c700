// Spearman's rank correlation coefficient with the correction for ties, the
// normal deviate of the sum of squared rank differences and the t test of
// the coefficient; midranks of a sorted sample; a Chebyshev-fitted erfc.
#include "math/exp.h"
#include "stats/spearman.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/real.h"
#include "math/double_bits.h"
#include "special/incomplete_beta.h"

namespace vrax {

using detail::held;

namespace {

// The REAL constants of the tie-corrected coefficient and its deviate.
constexpr float kOneTwelfth = 0.083333336f;
constexpr float kOneSixth = 0.16666667f;
constexpr float kOneThirtySixth = 0.027777778f;
constexpr float kSqrtHalf = 0.70710677f;

// erfc(z) ~ t exp(-z^2 + c(1) + c(2) t + ... + c(10) t^9), t = 1/(1 + z/2):
// a fitted approximation with fractional error below 1.2e-7, its
// coefficients REAL.
constexpr std::array<float, 10> kErfcFit = {-1.26551223f, 1.00002368f, 0.37409196f,  0.09678418f,
                                            -0.18628806f, 0.27886807f, -1.13520398f, 1.48851587f,
                                            -0.82215223f, 0.17087277f};

}  // namespace

void midrnk(std::int32_t N, float* W, float& S) {
  double sum = 0.0;  // exact: each term is an integer below 2^53 for any INTEGER N
  std::int64_t j = 1;
  while (j < N) {
    if (W[j] != W[j - 1]) {
      W[j - 1] = held(math::double_of_int64(j));
      ++j;
      continue;
    }
    std::int64_t end = j + 1;  // the first index after J with another value, or N + 1
    while (end <= N && W[end - 1] == W[j - 1]) ++end;
    const float rank = held(0.5 * math::double_of_int64(j + end - 1));
    for (std::int64_t i = j; i < end; ++i) W[i - 1] = rank;
    const double g = math::double_of_int64(end - j);
    sum += (g * g - 1.0) * g;
    j = end;
  }
  if (j == N) W[N - 1] = held(N);
  S = held(sum);
}

float erfcap(float x) {
  const float z = std::fabs(x);
  const float t = held(1.0 / (1.0 + 0.5f * double(z)));
  const double td = t;
  // poly = c(1) + t (c(2) + t (... + t c(10))), in double.
  double poly = kErfcFit.back();
  for (std::size_t k = kErfcFit.size() - 1; k-- > 0;) poly = kErfcFit[k] + td * poly;
  const float e = held(td * math::exp(-double(z) * z + poly));
  return x >= 0.0f ? e : held(2.0 - e);
}

void spear(const float* X, const float* Y, std::int32_t N, float* WX, float* WY, float& DSQ,
           float& ZDSQ, float& PDSQ, float& RHO, float& PRHO) {
  for (std::int32_t j = 0; j < N; ++j) {
    WX[j] = X[j];
    WY[j] = Y[j];
  }
  float sf = 0.0f, sg = 0.0f;
  sort2(N, WX, WY);
  midrnk(N, WX, sf);
  sort2(N, WY, WX);
  midrnk(N, WY, sg);
  // Ranks are multiples of 1/2, so every square and the whole sum are exact
  // in double for any INTEGER N.
  double d = 0.0;
  for (std::int32_t j = 0; j < N; ++j) {
    const double diff = double(WX[j]) - WY[j];
    d += diff * diff;
  }
  DSQ = held(d);

  // A negative count is no pairs at all: the degenerate results of N <= 1.
  const float rn = held(N > 0 ? N : 0);
  const double r = rn;
  const float cube = held((r * r - 1.0) * r);
  const double ties = double(sf) + sg;
  const float meand = held(ties * -kOneTwelfth + double(cube) * kOneSixth);
  const float tief = held((1.0 - sf / double(cube)) * (1.0 - sg / double(cube)));
  const float vardsq =
      held((r - 1.0) * r * r * (r + 1.0) * (r + 1.0) * kOneThirtySixth * tief);
  // A sample whose values are all equal has the tie factor 1 - SF/CUBE = 0,
  // and neither the deviate nor the coefficient exists: their numerators
  // would be rounding errors divided by zero.
  if (1.0 - sf / double(cube) == 0.0 || 1.0 - sg / double(cube) == 0.0) {
    ZDSQ = RHO = std::numeric_limits<float>::quiet_NaN();
  } else {
    ZDSQ = held((double(DSQ) - meand) / std::sqrt(double(vardsq)));
    RHO = held((1.0 - (6.0 / cube) * (double(DSQ) + ties * kOneTwelfth)) / std::sqrt(double(tief)));
  }
  PDSQ = erfcap(held(std::fabs(double(ZDSQ)) * kSqrtHalf));
  const float q = held((1.0 + RHO) * (1.0 - double(RHO)));
  if (q > 0.0f) {
    const float t = held(RHO * std::sqrt((r - 2.0) / q));
    const float df = held(r - 2.0);
    PRHO = betai(0.5f * df, 0.5f, held(double(df) / (double(df) + double(t) * t)));
  } else {
    PRHO = 0.0f;
  }
}

}  // namespace vrax
