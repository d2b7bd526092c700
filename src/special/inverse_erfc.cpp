// The inverse of erfc: a Chebyshev series of erfinv(y)/y for |1 - x| < 0.75,
// and Newton's method on erfc, through its scaled form, in the tails.
#include <cmath>

#include "math/log.h"
#include "math/exp.h"
#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/chebyshev.h"
#include "special/chebyshev_tables.h"
#include "special/error_functions.h"
#include "special/set_up_values.h"

namespace vrax {

using detail::held;

namespace {

constexpr float kSqrtPi = 1.7724539f;
constexpr float kSeriesScale = 3.5555556f;  // 32/9
constexpr int kNewtonLimit = 100;

}  // namespace

float ERFCI(float X) {
  RoutineScope scope("ERFCI");
  if (X <= 0.0f) {
    E1VALR(1, X);
    E1MES(kTerminal, 5, "X = %(R1) must be greater than zero.");
    return missing_value();
  }
  if (X >= 2.0f) {
    E1VALR(1, X);
    E1MES(kTerminal, 6, "X = %(R1) must be less than 2.0.");
    return missing_value();
  }
  if (std::isnan(X)) return X;  // passes both checks; no message
  if (X > detail::kErfciNearTwo) {
    E1VALR(1, X);
    E1MES(kWarning, 2,
          "The result is accurate to less than one half precision because X = %(R1) is too close to "
          "2.0.");
  }
  const double y = 1.0 - X;
  if (std::fabs(y) < 0.75) {
    const double s = CSEVL(held(y * y * kSeriesScale - 1.0),
                           detail::kInverseErfSeries.data(), detail::kInverseErfTerms);
    return held(y * (1.0 + s));
  }
  // Tail probability z <= 0.25; start from the asymptotic inverse
  // x^2 ~ w - ln(w)/2 with w = -ln(sqrt(pi) z).
  const double z = y < 0.0 ? 2.0 - X : X;
  const double lz = math::log(z);
  const double w = -math::log(kSqrtPi * z);
  const double lw = math::log(w);
  float x = held(std::sqrt(w - 0.5 * lw + (0.25 * lw - 0.5) / w));
  for (int step = 0; step < kNewtonLimit; ++step) {
    const double xd = x;
    const double d = (double(ERFCE(x)) - math::exp(xd * xd + lz)) * kSqrtPi * 0.5;
    x = held(xd + d);
    if (std::fabs(d) < double(x) * detail::kErfciTolerance) return y < 0.0 ? -x : x;
  }
  E1MES(kTerminal, 7,
        "Sufficiently accurate result was not achieved in a reasonable number of iterations. An "
        "algorithmic problem exists.");
  return x;
}

}  // namespace vrax
