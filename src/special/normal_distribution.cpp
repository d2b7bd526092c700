// The standard normal distribution function, Phi(x) = erfc(-x/sqrt(2))/2, and
// its inverse, -sqrt(2) erfcinv(2p).  Each silences the one condition of its
// callee that is no fault here: the underflow of erfc in the far lower tail,
// and the half-precision warning of erfcinv near 2.
#include <cmath>

#include "errors/errors.h"
#include "errors/machine.h"
#include "special/error_functions.h"
#include "special/normal_distribution.h"

namespace vrax {
namespace {

struct NormalDistributionState {
  bool anordf_ready = false;
  float sqrt_half = 0.0f;
  bool anorin_ready = false;
  float minus_sqrt2 = 0.0f;
};

NormalDistributionState state;

// Records a null error: the condition and its message are gone.
void clear_error() { E1MES(0, 0, " "); }

}  // namespace

float ANORDF(float X) {
  RoutineScope scope("ANORDF");
  if (!state.anordf_ready) {
    state.sqrt_half = static_cast<float>(std::sqrt(0.5));
    state.anordf_ready = true;
  }
  const float result = 0.5f * ERFC(static_cast<float>(-double(X) * state.sqrt_half));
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
  if (!state.anorin_ready) {
    state.minus_sqrt2 = static_cast<float>(-std::sqrt(2.0));
    state.anorin_ready = true;
  }
  const float result = static_cast<float>(double(state.minus_sqrt2) * ERFCI(2.0f * P));
  if (N1RTY(0) == kWarning && N1RCD(0) == 2) clear_error();
  return result;
}

namespace detail {
void reset_normal_distribution_state() { state = NormalDistributionState{}; }
}  // namespace detail

}  // namespace vrax
