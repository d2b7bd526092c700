// The inverse of Student's t distribution: closed forms for 1 and 2 degrees
// of freedom, the inverse beta function between them, and Hill's algorithm
// (ACM Algorithm 396) above 2.
#include <cmath>

#include "math/exp.h"
#include "math/pow.h"
#include "math/sin_cos.h"
#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/inverse_distributions.h"
#include "special/normal_distribution.h"
#include "special/set_up_values.h"

namespace vrax {

using detail::held;

namespace {

// Hill's approximation of the upper t quantile for the two-tailed
// probability pp and df > 2 degrees of freedom.
double hill(double pp, double df, double halfpi) {
  const double a = 1.0 / (df - 0.5);
  const double b = 48.0 / (a * a);
  double c = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36;
  const double d = ((94.5 / (b + c) - 3.0) / b + 1.0) * std::sqrt(a * halfpi) * df;
  double x = d * pp;
  double y = math::pow(x, 2.0 / df);
  if (y > a + 0.05) {
    // Asymptotic inverse expansion about the normal deviate.
    x = ANORIN(held(0.5 * pp));
    y = x * x;
    if (df < 5.0) c += 0.3 * (df - 4.5) * (x + 0.6);
    c = (((0.05 * d * x - 5.0) * x - 7.0) * x - 2.0) * x + b + c;
    y = (((((0.4 * y + 6.3) * y + 36.0) * y + 94.5) / c - y - 3.0) / b + 1.0) * x;
    y = a * y * y;
    y = y > 0.002 ? math::exp(y) - 1.0 : 0.5 * y * y + y;
  } else {
    y = ((1.0 / (((df + 6.0) / (df * y) - 0.089 * d - 0.822) * (df + 2.0) * 3.0) + 0.5 / (df + 4.0)) * y -
         1.0) * (df + 1.0) / (df + 2.0) +
        1.0 / y;
  }
  return std::sqrt(df * y);
}

}  // namespace

float TIN(float P, float DF) {
  RoutineScope scope("TIN");
  if (!(DF >= 1.0f)) {
    E1VALR(1, DF);
    E1MES(kTerminal, 1, "The input number of degrees of freedom, DF = %(R1), must be at least 1.");
    return missing_value();
  }
  if (P <= 0.0f || P >= 1.0f) {
    E1VALR(1, P);
    E1MES(kTerminal, 2, "The input probability value, P = %(R1), must be in the open interval (0.0,1.0).");
    return missing_value();
  }
  const float e = AMACH(4);
  if (P > 0.5f - e && P < 0.5f + e) return 0.0f;
  // The two-tailed probability, exact in float.
  const float pp = P < 0.5f ? 2.0f * P : 2.0f * (1.0f - P);
  const double df = DF;
  double t;
  if (std::fabs(df - 2.0) <= e) {
    t = std::sqrt(2.0 / (pp * (2.0 - pp)) - 2.0);
  } else if (std::fabs(df - 1.0) <= e) {
    const double a = double(pp) * detail::kHalfPi;
    t = math::cos(a) / math::sin(a);
  } else if (DF <= 2.0f) {
    const float x = BETIN(pp, 0.5f * DF, 0.5f);
    if (x == 0.0f) {
      E1MES(kFatal, 3,
            "The value from the inverse beta distribution would overflow when it is turned into the "
            "t value.  The value is set to machine infinity.");
      return AMACH(7);
    }
    t = std::sqrt(df * (1.0 / x - 1.0));
  } else {
    t = hill(pp, df, detail::kHalfPi);
  }
  const float result = held(t);
  return P < 0.5f ? -result : result;
}

}  // namespace vrax
