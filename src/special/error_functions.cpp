// erfc(x) and exp(x^2) erfc(x) from three Chebyshev series: erf(x)/x on
// |x| <= 1, and y exp(y^2) erfc(y) on 1 < y <= 2 and on y > 2, with the
// reflection erfc(-y) = 2 - erfc(y); each cut once to single precision.
#include <cmath>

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
constexpr float kOneThird = 0.33333334f;

// y exp(y^2) erfc(y) - 1/2 for y > 1, from the series for 1 < y <= 2 or y > 2.
float scaled_tail_series(double y2) {
  if (y2 <= 4.0)
    return CSEVL(held((8.0 / y2 - 5.0) * kOneThird), detail::kErfcMiddleSeries.data(),
                 detail::kErfcMiddleTerms);
  return CSEVL(held(8.0 / y2 - 1.0), detail::kErfcTailSeries.data(), detail::kErfcTailTerms);
}

// 1 - x (1 + erf series), that is erfc(x) for |x| <= 1.
double near_zero(float x) {
  const double s = CSEVL(held(2.0 * x * x - 1.0), detail::kErfSeries.data(), detail::kErfTerms);
  return 1.0 - x * (1.0 + s);
}

void underflow_alert(float x, float limit) {
  E1VALR(1, x);
  E1VALR(2, limit);
  E1MES(kAlert, 1,
        "The function underflows because X = %(R1) is greater than %(R2). The result is set to zero.");
}

}  // namespace

float ERFC(float X) {
  RoutineScope scope("ERFC");
  if (!(X > detail::kErfcLowest)) return 2.0f;  // NaN included
  if (X > detail::kErfcUnderflow) {
    underflow_alert(X, detail::kErfcUnderflow);
    return 0.0f;
  }
  const double y = std::fabs(X);
  if (y <= 1.0) {
    if (y < detail::kErfcSmall) return held(1.0 - 2.0 * X / kSqrtPi);
    return held(near_zero(X));
  }
  const double y2 = y * y;
  const double s = scaled_tail_series(y2);
  double result = math::exp(-y2) * (s + 0.5) / y;
  if (X < 0.0f) result = 2.0 - result;
  return held(result);
}

float ERFCE(float X) {
  RoutineScope scope("ERFCE");
  if (X < detail::kErfceOverflow) {
    E1VALR(1, X);
    E1VALR(2, detail::kErfceOverflow);
    E1MES(kTerminal, 4, "The function overflows because X = %(R1) is less than %(R2).");
    return missing_value();
  }
  const double x = X;
  if (X <= detail::kErfcLowest) return held(2.0 * math::exp(x * x));
  if (X > detail::kErfceUnderflow) {
    underflow_alert(X, detail::kErfceUnderflow);
    return 0.0f;
  }
  const double y = std::fabs(x);
  if (y <= 1.0) {
    if (y < detail::kErfcSmall) return held(1.0 - 2.0 * x / kSqrtPi);
    return held(near_zero(X) * math::exp(x * x));
  }
  const double y2 = y * y;
  const double s = scaled_tail_series(y2);
  double result = (s + 0.5) / y;
  if (X < 0.0f) result = 2.0 * math::exp(y2) - result;
  return held(result);
}

}  // namespace vrax
