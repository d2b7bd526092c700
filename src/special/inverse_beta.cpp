// The inverse of the regularized incomplete beta function, by a root search
// on I_x(p, q) - P: doubling steps to a bracket, then the Illinois-safeguarded
// secant method.
#include <cmath>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/inverse_distributions.h"
#include "special/root_search.h"
#include "special/incomplete_beta.h"

namespace vrax {

using detail::held;

float BETIN(float P, float PIN, float QIN) {
  RoutineScope scope("BETIN");
  if (PIN <= 0.0f) {
    E1VALR(1, PIN);
    E1MES(kTerminal, 2, "The first parameter of the beta distribution, PIN = %(R1), must be positive.");
    return missing_value();
  }
  if (QIN <= 0.0f) {
    E1VALR(1, QIN);
    E1MES(kTerminal, 3, "The second parameter of the beta distribution, QIN = %(R1), must be positive.");
    return missing_value();
  }
  if (P <= 0.0f || P >= 1.0f) {
    E1VALR(1, P);
    E1MES(kTerminal, 4,
          "The probability which the inverse of the beta distribution is based on, P = %(R1), must "
          "be in the exclusive interval (0.0, 1.0).");
    return missing_value();
  }
  // A NaN passes the checks above, and so does an infinite parameter; no
  // search can use them.
  if (std::isnan(P) || !std::isfinite(PIN) || !std::isfinite(QIN)) return missing_value();

  auto f = [P, PIN, QIN](float x) -> float {
    if (x <= 0.0f) return -P;
    if (x >= 1.0f) return held(1.0 - P);
    return held(double(betai(PIN, QIN, x)) - P);
  };
  detail::Bracket b{P, f(P), 0.0f, 0.0f};
  if (b.fl == 0.0f) return b.xl;
  constexpr float kDx = 0.05f;
  b.xr = P + kDx;
  b.fr = f(b.xr);
  const float s = detail::first_slope((double(b.fr) - b.fl) / kDx);
  const float step = held(-double(b.fl) / s);
  if (!detail::expand_bracket(f, b, step, false)) b.xr = 1.0f;  // fr keeps its last value
  if (!detail::refine_bracket(f, b, AMACH(4), false))
    E1MES(kFatal, 1, "Over 100 iterations have occurred without convergence.  Convergence is assumed.");
  return held((double(b.xr) + b.xl) / 2.0);
}

}  // namespace vrax
