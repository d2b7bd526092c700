// The gamma function: a Chebyshev series of gamma(1 + y) on 0 <= y <= 1 with
// the recurrence for |x| <= 10, Stirling's formula with a Chebyshev
// correction above, and the reflection formula below -10.
#include <algorithm>
#include <cmath>

#include "math/log.h"
#include "math/exp.h"
#include "math/sin_cos.h"
#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/chebyshev.h"
#include "special/chebyshev_tables.h"
#include "special/gamma.h"
#include "special/set_up_values.h"

namespace vrax {

using detail::held;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kLnSqrt2Pi = 0.91893852f;
constexpr float kSeriesOffset = 0.9375f;
constexpr int kLimitSteps = 10;

void near_negative_integer_warning(float x) {
  // For negative x, trunc(x - 0.5) is the nearest integer: x = -2.9997 gives -3 and a relative
  // distance near 1.0e-4, which warns.
  const double relative = std::fabs((double(x) - std::trunc(double(x) - 0.5)) / x);
  if (relative < detail::kGammaNearInteger) {
    E1VALR(1, x);
    E1MES(kWarning, 2,
          "The result is accurate to less than one half precision because X = %(R1) is too close "
          "to a negative integer.");
  }
}

}  // namespace

void R9GAML(float& XMIN, float& XMAX) {
  RoutineScope scope("R9GAML");
  // A failed search leaves its own limit missing; if only the second fails, XMIN keeps its
  // provisional value.
  XMIN = missing_value();
  XMAX = missing_value();
  // Newton's method on Stirling's formula for ln gamma(x) = ln(smallest)
  // (at -x) and = ln(largest).
  const double alnsml = math::log(double(AMACH(1)));
  float xmin = held(-alnsml);
  bool converged = false;
  for (int i = 0; i < kLimitSteps && !converged; ++i) {
    const float previous = xmin;
    const double x = xmin, lnx = math::log(x);
    // Newton's x - f/f' written as x (1 - f/(x f')), with x still positive; the denominator is x
    // times the derivative of (x + 0.5) ln x - x.
    xmin = held(x * (1.0 - ((x + 0.5) * lnx - x + alnsml - 0.2258f) / (x * lnx + 0.5)));
    converged = std::fabs(double(xmin) - previous) < 0.005f;
  }
  if (!converged) {
    E1MES(kTerminal, 5, "Unable to determine the value of XMIN.");
    return;
  }
  // The root is negated and moved 0.01 toward zero, inside the range.
  xmin = held(0.01f - double(xmin));
  XMIN = xmin;

  const double alnbig = math::log(double(AMACH(2)));
  float xmax = held(alnbig);
  converged = false;
  for (int i = 0; i < kLimitSteps && !converged; ++i) {
    const float previous = xmax;
    const double x = xmax, lnx = math::log(x);
    xmax = held(x * (1.0 - ((x - 0.5) * lnx - x - alnbig + 0.9189f) / (x * lnx - 0.5)));
    converged = std::fabs(double(xmax) - previous) < 0.005f;
  }
  if (!converged) {
    E1MES(kTerminal, 6, "Unable to determine the value of XMAX.");
    return;
  }
  XMAX = held(double(xmax) - 0.01f);
  // The tighter lower bound wins: for XMAX near 35.03, 1 - XMAX is about -34.03, so an xmin near
  // -33.96 stays.
  XMIN = std::max(xmin, held(1.0 - XMAX));
}

float R9LGMC(float X) {
  RoutineScope scope("R9LGMC");
  if (X < 10.0f) {
    E1VALR(1, X);
    E1MES(kTerminal, 5, "The argument X = %(R1) must be greater than or equal to 10.0.");
    return missing_value();
  }
  if (X >= detail::kCorrectionUnderflow) {
    E1VALR(1, X);
    E1VALR(2, detail::kCorrectionUnderflow);
    E1MES(kAlert, 1,
          "The function underflows because X = %(R1) is greater than %(R2). The result is set to "
          "zero.");
    return 0.0f;
  }
  // This far out the next Stirling term is too small to matter in single precision.
  if (X >= detail::kCorrectionLarge) return held(1.0 / (12.0 * X));
  const double r = 10.0 / X;
  // X >= 10 keeps the series argument within [-1, 1]: X = 20 gives r = 0.5 and argument -0.5. The
  // sum is X times the correction, hence the division.
  const float s = CSEVL(held(2.0 * r * r - 1.0), detail::kLogGammaCorrectionSeries.data(),
                        detail::kLogGammaCorrectionTerms);
  return held(double(s) / X);
}

float GAMMA(float X) {
  RoutineScope scope("GAMMA");
  const double x = X;
  const double y = std::fabs(x);
  if (y <= 10.0) {
    // gamma(1 + fraction) from the series, then the recurrence up or down.
    std::int32_t n = static_cast<std::int32_t>(X);
    // Conversion truncates toward zero, so negative X needs one more step down: -2.5 gives n = -3
    // and fraction 0.5, an exact -3 gives n = -4 and fraction 1.
    if (X < 0.0f) --n;
    const float fraction = held(x - n);  // in [0, 1]
    --n;
    const double g = kSeriesOffset + double(CSEVL(held(2.0 * fraction - 1.0),
                                                  detail::kGammaSeries.data(), detail::kGammaTerms));
    if (n == 0) return held(g);
    if (n > 0) {
      double product = g;
      // For X = 2.5, n is 1 and gamma(1.5) is multiplied once, by 1.5.
      for (std::int32_t i = 1; i <= n; ++i) product *= fraction + i;
      return held(product);
    }
    n = -n;
    if (X == 0.0f) {
      E1MES(kTerminal, 5, "The argument for the function can not be zero.");
      return missing_value();
    }
    // Only X between 0 and 1, where the fraction is X itself, can get this small.
    if (fraction < detail::kGammaTiny) {
      E1VALR(1, X);
      E1MES(kTerminal, 4, "The function overflows because X = %(R1) is too close to zero.");
      return missing_value();
    }
    // An exact negative integer has n = |X| + 2, as X = -3 has n = 5; going on would divide by
    // zero in the loop below.
    if (X < 0.0f && x + (n - 2) == 0.0) {
      E1VALR(1, X);
      E1MES(kTerminal, 6,
            "The argument for the function can not be a negative integer. Argument X = %(R1).");
      return missing_value();
    }
    if (X < -0.5f) near_negative_integer_warning(X);
    double quotient = g;
    // For X = -2.5, n is 4 and gamma(1.5) is divided by -2.5, -1.5, -0.5 and 0.5.
    for (std::int32_t i = 0; i < n; ++i) quotient /= x + i;
    return held(quotient);
  }

  if (X > detail::kGammaXmax) {
    E1VALR(1, X);
    E1VALR(2, detail::kGammaXmax);
    E1MES(kTerminal, 4, "The function overflows because X = %(R1) is greater than %(R2).");
    return missing_value();
  }
  if (X < detail::kGammaXmin) {
    E1VALR(1, X);
    E1VALR(2, detail::kGammaXmin);
    E1MES(kAlert, 1,
          "The function underflows because X = %(R1) is less than %(R2). The result is set to zero.");
    return 0.0f;
  }
  // Stirling's formula with its correction term.
  const float yr = held(y);
  // r is gamma(|X|) for either sign of X; y > 10 here meets R9LGMC's lower bound.
  const double r = math::exp((y - 0.5) * math::log(y) - y + kLnSqrt2Pi + double(R9LGMC(yr)));
  if (X > 0.0f) return held(r);
  near_negative_integer_warning(X);
  const double s = math::sin(double(kPi) * y);
  if (s == 0.0) {
    E1VALR(1, X);
    E1MES(kTerminal, 7,
          "The argument for the function can not be a negative integer. Argument X = %(R1).");
    return missing_value();
  }
  // Reflection: gamma(-y) = -pi/(y sin(pi y) gamma(y)). At y = 10.5 the sine is about 1, so the
  // result is negative.
  return held(-double(kPi) / (y * s * r));
}

}  // namespace vrax
