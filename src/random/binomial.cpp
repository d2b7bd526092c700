// Binomial deviates.  Small expected counts: a sequential search of the
// distribution function from 0, one uniform per deviate.  Large ones:
// Kachitvichyanukul and Schmeiser's BTPE, two uniforms per attempt, with a
// squeeze and a final test on Stirling's series; its set-up is kept for the
// last N and P.  P above 0.5 is folded to 1 - P and the counts complemented.
#include "math/log.h"
#include "math/pow.h"
#include "core/real.h"
#include "random/binomial.h"

#include <cmath>
#include <cstdlib>

#include "errors/errors.h"
#include "random/integer_conversion.h"
#include "random/uniform.h"

namespace vrax {
using detail::held;

namespace {

constexpr double kEpsilon = 0x1p-24;  // AMACH(3)

// BTPE's set-up constants, held as REAL (Kachitvichyanukul and Schmeiser,
// 1988): the half-width of the triangle, 2.195 sqrt(npq) - 4.6 q, and the
// exponential tails' scale, 0.134 + 20.5 / (15.3 + m).
constexpr float kTriangleSlope = 2.195f, kTriangleShift = 4.6f;
constexpr float kTailBase = 0.134f, kTailNumerator = 20.5f, kTailOffset = 15.3f;
// The squeeze's bound on ln(f(x)/f(m)) (k/npq)((k(k/3 + 5/8) + 1/6)/npq + 1/2),
// with 5/8 and 1/6 held as REAL.
constexpr float kFiveEighths = 0.625f, kOneSixth = 0.16666667f;
// 1/166320 held as REAL: the factor of Stirling's series written over the
// common denominator 166320 = 12 * 13860.
constexpr float kStirlingFactor = 6.012506e-6f;

// BTPE set-up for one N and P, all REAL except the mode M.
struct BtpeSetup {
  float ffm, fm, npq, p1, xm, xl, xr, c, xll, xlr, p2, p3, p4, r, g;
  std::int32_t m;
};

struct BinomialState {
  std::int32_t n = 0;  // N and P of the set-up; N = 0 matches no valid call
  float p = 0.0f;
  BtpeSetup setup{};
};

BinomialState state;

const BtpeSetup& btpe_setup(std::int32_t n, float p_in, double p, double q, float np) {
  if (n == state.n && p_in == state.p) return state.setup;
  BtpeSetup& s = state.setup;
  const double dn = n;
  s.ffm = held(np + p);
  s.m = static_cast<std::int32_t>(s.ffm);
  s.fm = static_cast<float>(s.m);
  s.npq = held(np * q);
  s.p1 = held(
      static_cast<std::int32_t>(kTriangleSlope * std::sqrt(static_cast<double>(s.npq)) - kTriangleShift * q) + 0.5);
  s.xm = held(s.fm + 0.5);
  s.xl = held(static_cast<double>(s.xm) - s.p1);
  s.xr = held(static_cast<double>(s.xm) + s.p1);
  s.c = held(kTailBase + kTailNumerator / (kTailOffset + static_cast<double>(s.fm)));
  const float al = held((static_cast<double>(s.ffm) - s.xl) / (s.ffm - s.xl * p));
  s.xll = held(al * (1.0 + 0.5 * al));
  const float ar = held((static_cast<double>(s.xr) - s.ffm) / (s.xr * q));
  s.xlr = held(ar * (1.0 + 0.5 * ar));
  s.p2 = held(s.p1 * (1.0 + 2.0 * s.c));
  s.p3 = held(s.p2 + static_cast<double>(s.c) / s.xll);
  s.p4 = held(s.p3 + static_cast<double>(s.c) / s.xlr);
  s.r = held(p / q);
  s.g = held(s.r * (dn + 1.0));
  state.n = n;
  state.p = p_in;
  return s;
}

// The correction term of Stirling's series for ln(x!), 1/(12x) - 1/(360x^3) + ...
inline double stirling(double x) {
  const double x2 = x * x;
  return (13860.0 - (462.0 - (132.0 - (99.0 - 140.0 / x2) / x2) / x2) / x2) / x * kStirlingFactor;
}

// One accepted BTPE deviate (before complementing).
std::int32_t btpe_deviate(const BtpeSetup& s, std::int32_t n, double p, double q) {
  const double fm = s.fm, xm = s.xm, p1 = s.p1, npq = s.npq;
  for (;;) {
    float first, v;
    uniform_pair(first, v);
    const float u = held(s.p4 * static_cast<double>(first));
    std::int64_t ix;
    if (u <= s.p1) {  // triangle
      return static_cast<std::int32_t>(xm - p1 * v + u);
    }
    if (u <= s.p2) {  // parallelogram
      const float x = held(s.xl + (static_cast<double>(u) - p1) / s.c);
      v = held(static_cast<double>(v) * s.c + 1.0 - std::fabs(fm - x + 0.5) / p1);
      if (v > 1.0f) continue;
      ix = detail::truncate_saturating<std::int64_t>(x);
    } else if (u <= s.p3) {  // left exponential tail
      ix = detail::truncate_saturating<std::int64_t>(s.xl + math::log(static_cast<double>(v)) / s.xll);
      if (ix < 0) continue;
      v = held(static_cast<double>(v) * (static_cast<double>(u) - s.p2) * s.xll);
    } else {  // right exponential tail
      ix = detail::truncate_saturating<std::int64_t>(s.xr - math::log(static_cast<double>(v)) / s.xlr);
      if (ix > n) continue;
      v = held(static_cast<double>(v) * (static_cast<double>(u) - s.p3) * s.xlr);
    }

    const std::int64_t k = std::llabs(ix - s.m);
    if (k <= 20 || k >= npq / 2.0 - 1.0) {
      // Explicit ratio f(ix)/f(m) by the recurrence of the probabilities.
      const double g = s.g, r = s.r;
      float f = 1.0f;
      if (s.m < ix) {
        for (std::int64_t j = s.m + 1; j <= ix; ++j) f = held(f * (g / j - r));
      } else if (s.m > ix) {
        for (std::int64_t j = ix + 1; j <= s.m; ++j) f = held(f / (g / j - r));
      }
      if (v <= f) return static_cast<std::int32_t>(ix);
      continue;
    }

    // Squeeze on ln(f(ix)/f(m)), then the final test.
    const double dk = static_cast<double>(k);
    const float bound =
        held((dk / npq) * ((dk * (dk / 3.0 + kFiveEighths) + kOneSixth) / npq + 0.5));
    // K^2 is formed exactly: a 32-bit square would overflow for K > 46340.
    const float t = held(-static_cast<double>(k * k) / (2.0 * npq));
    const float a = held(math::log(static_cast<double>(v)));
    if (a < static_cast<double>(t) - bound) return static_cast<std::int32_t>(ix);
    if (a > static_cast<double>(t) + bound) continue;

    // These counts are whole numbers, exact in REAL up to 2^24; they are
    // kept exact beyond, where ln(Z/W), multiplied by about N, would
    // otherwise lose the whole difference between IX and M.
    const double dn = n;
    const double x1 = static_cast<double>(ix) + 1.0;
    const double f1 = fm + 1.0;
    const double z = dn + 1.0 - fm;
    const double w = dn - static_cast<double>(ix) + 1.0;
    const double sum = xm * math::log(f1 / x1) + (dn - s.m + 0.5) * math::log(z / w) +
                       static_cast<double>(ix - s.m) * math::log(w * p / (x1 * q)) + stirling(f1) +
                       stirling(z) + stirling(x1) + stirling(w);
    if (sum < a) continue;
    return static_cast<std::int32_t>(ix);
  }
}

// Sequential search from 0: X = 0, 1, 2, ... until the distribution
// function reaches U, capped once it is within 2^-24 of 1 or the terms
// have become negligible.  QN = q^N is the first term; R = p/q and
// G = R (N + 1) are needed only past 0.  The terms, rounded to REAL, may sum
// to a little less than a U close to 1; the count then stops at N.
void inversion(std::int32_t nr, std::int32_t n, double p, double q, float qn, bool complemented,
               std::int32_t* ir) {
  double r = 0.0, g = 0.0;
  bool ratios = false;
  for (std::int32_t i = 0; i < nr; ++i) {
    std::int32_t x = 0;
    float pk = qn;
    double f = qn;
    const double u = R1UNIF();
    if (u > f) {
      if (!ratios) {
        r = held(p / q);
        g = held(r * (static_cast<double>(n) + 1.0));
        ratios = true;
      }
      while (f <= 1.0 - kEpsilon && pk >= kEpsilon && x < n) {
        ++x;
        pk = held(pk * (g / x - r));
        f += pk;
        if (f >= u) break;
      }
    }
    ir[i] = complemented ? n - x : x;
  }
}

}  // namespace

[[gnu::flatten]] void RNBIN(std::int32_t nr, std::int32_t n, float p_in, std::int32_t* ir) {
  // Written so that a NaN probability fails the test and is reported.
  if (!(nr >= 1 && n >= 1 && detail::valid_binomial_probability(p_in))) {
    detail::report_binomial_arguments(nr, n, p_in);
    return;
  }
  if (n == 1) {
    const detail::BernoulliTrial trial(p_in);
    for (std::int32_t i = 0; i < nr; ++i) ir[i] = trial.of_uniform(R1UNIF());
    return;
  }
  const bool complemented = !(p_in <= 0.5f);
  const float one_minus = held(1.0 - static_cast<double>(p_in));
  const float p = complemented ? one_minus : p_in;
  const float q = complemented ? p_in : one_minus;
  const float np = held(static_cast<double>(n) * p);

  if (np <= 10.0f || p_in < 0x1p-23f) {
    const float qn = held(math::pow(static_cast<double>(q), static_cast<double>(n)));
    // With a tiny P and a large N the first term can already be below the
    // search's cut-off, and the search would return 0 every time; such
    // counts are drawn by BTPE instead.  Expected counts up to 10 never
    // start below it.
    if (qn >= kEpsilon || np <= 10.0f) {
      inversion(nr, n, p, q, qn, complemented, ir);
      return;
    }
  }
  const BtpeSetup& setup = btpe_setup(n, p_in, p, q, np);
  for (std::int32_t i = 0; i < nr; ++i) {
    const std::int32_t ix = btpe_deviate(setup, n, p, q);
    ir[i] = complemented ? n - ix : ix;
  }
}

namespace detail {

[[gnu::noinline, gnu::cold]] void report_binomial_arguments(std::int32_t nr, std::int32_t n, float p) {
  RoutineScope scope("RNBIN");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
  E1RNGI(n, "N", 1, -1, code);
  if (N1RCD(0) == 0 && !valid_binomial_probability(p)) {
    E1VALR(1, p);
    E1MES(kTerminal, 3, "The probability P = %(R1), but P must be greater than 0.0 and less than 1.0.");
  }
}


void reset_binomial_state() { state = BinomialState{}; }
}  // namespace detail

}  // namespace vrax
