// Chebyshev series: Clenshaw's recurrence for the value of a truncated
// series, and the cut of a series to the terms an accuracy target needs.
#include "special/chebyshev.h"

#include <cmath>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"

namespace vrax {

using detail::held;

float CSEVL(float X, const float* COEF, std::int32_t N) {
  RoutineScope scope("CSEVL");
  if (N < 1) {
    E1VALI(1, N);
    E1MES(kTerminal, 5, "The number of terms in the series is not positive. N = %(I1).");
    return missing_value();
  }
  if (N > 1000) {
    E1VALI(1, N);
    E1MES(kTerminal, 6, "The number of terms in the series is greater than 1000. N = %(I1).");
    return missing_value();
  }
  if (!(X >= -1.1f && X <= 1.1f)) {
    E1VALR(1, X);
    E1MES(kWarning, 7, "The argument X = %(R1) is outside the interval (-1.1,+1.1).");
  }
  const double twox = 2.0 * X;
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  for (std::int32_t i = N - 1; i >= 0; --i) {
    b2 = b1;
    b1 = b0;
    b0 = twox * b1 - b2 + COEF[i];
  }
  return held((b0 - b2) * 0.5);
}

std::int32_t INITS(const float* COEF, std::int32_t NOS, float ETA) {
  RoutineScope scope("INITS");
  if (NOS < 1) {
    E1VALI(1, NOS);
    E1MES(kTerminal, 5, "The number of coefficients is less than 1. NOS = %(I1).");
    return 0;
  }
  // Sum the magnitudes from the last coefficient down; stop at the first
  // term that makes the tail exceed ETA.
  double tail = 0.0;
  std::int32_t i = NOS;
  for (; i >= 1; --i) {
    tail += std::fabs(static_cast<double>(COEF[i - 1]));
    if (tail > ETA) break;
  }
  if (i < 1) i = 1;
  if (i == NOS) {
    E1MES(kTerminal, 6, "Too much accuracy may be requested. ETA should be increased.");
    return 0;
  }
  return i;
}

}  // namespace vrax
