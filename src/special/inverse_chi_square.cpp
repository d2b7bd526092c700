// The inverse chi-square distribution: a Wilson-Hilferty start, then the
// root search of the chi-square distribution function (doubling steps to a
// bracket, Illinois-safeguarded secant steps).
#include <cmath>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/inverse_distributions.h"
#include "special/normal_distribution.h"
#include "special/root_search.h"

namespace vrax {

using detail::held;

float CHIIN(float P, float DF) {
  RoutineScope scope("CHIIN");
  if (P <= 0.0f || P >= 1.0f) {
    E1VALR(1, P);
    E1MES(kTerminal, 2, "The input probability, P = %(R1), must be in the open interval (0.0, 1.0).");
  }
  if (!(DF >= 0.5f)) {
    E1VALR(1, DF);
    E1MES(kTerminal, 3, "The degrees of freedom, DF = %(R1), must be greater than or equal to 0.5.");
  }
  if (N1RTY(0) == kTerminal) return missing_value();
  const float eps = 10.0f * AMACH(4);

  // Wilson and Hilferty: (x/df)^(1/3) is nearly normal with mean 1 - h and
  // variance h = 2/(9 df).
  const float z = ANORIN(P);
  const double df = DF;
  const double h = 2.0 / (9.0 * df);
  const double w = z * std::sqrt(h) - h + 1.0;
  const float xl = detail::at_least_zero(held(w * w * df * w), true);
  auto f = [P, DF](float x) -> float { return held(double(CHIDF(x, DF)) - P); };
  detail::Bracket b{xl, f(xl), 0.0f, 0.0f};
  if (b.fl == 0.0f) return b.xl;

  // The second point is formed from the normal deviate.
  float dx;
  if (std::fabs(z) >= 1.0f) {
    b.xr = 1.05f * z;
    dx = held(double(b.xr) - b.xl);
  } else {
    b.xr = z + 0.05f;
    dx = 0.05f;
  }
  b.xr = detail::at_least_zero(b.xr, true);
  b.fr = f(b.xr);
  const float s = detail::first_slope((double(b.fr) - b.fl) / dx);
  const float step = held(-double(b.fl) / s);
  if (!detail::expand_bracket(f, b, step, true)) {
    E1VALR(1, P);
    E1VALR(2, DF);
    E1MES(kTerminal, 4, "Unable to bracket the value of the inverse chi-square at P = %(R1) with DF = %(R2).");
    return missing_value();
  }
  if (!detail::refine_bracket(f, b, eps, true))
    E1MES(kFatal, 1, "Over 100 iterations have occurred without convergence.  Convergence is assumed.");
  return held((double(b.xr) + b.xl) / 2.0);
}

}  // namespace vrax
