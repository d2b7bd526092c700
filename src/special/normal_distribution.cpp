// The standard normal distribution function, Phi(x) = erfc(-x/sqrt(2))/2, and
// its inverse, -sqrt(2) erfcinv(2p).  Each silences the one condition of its
// callee that is no fault here: the underflow of erfc in the far lower tail,
// and the half-precision warning of erfcinv near 2.
#include <cmath>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/error_functions.h"
#include "special/normal_distribution.h"
#include "special/set_up_values.h"

namespace vrax {

using detail::held;

namespace {

// Records a null error: the condition and its message are gone.
void clear_error() { E1MES(0, 0, " "); }

}  // namespace

float ANORDF(float X) {
  RoutineScope scope("ANORDF");
  const float result = 0.5f * ERFC(held(-double(X) * detail::kSqrtHalf));
  if (N1RTY(0) == kAlert) clear_error();
  return result;
}

float ANORIN(float P) {
  RoutineScope scope("ANORIN");
  if (P <= 0.0f || P >= 1.0f) {
    E1VALR(1, P);
    E1MES(kTerminal, 1,
          "The argument to the function must be greater than 0.0 and less than 1.0.  P = %(R1).");
    return missing_value();
  }
  const float result = held(double(detail::kMinusSqrtTwo) * ERFCI(2.0f * P));
  if (N1RTY(0) == kWarning && N1RCD(0) == 2) clear_error();
  return result;
}

}  // namespace vrax
