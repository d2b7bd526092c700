// Beta deviates as X / (X + Y) for gamma deviates X, Y of shapes a and b
// (keyed/gamma.h).  Where both shapes are 1 or more the ratio is formed
// directly.  Where either is below 1, X or Y may lie below the smallest
// double; the ratio is then formed from their logarithms, r = ln Y - ln X:
// e^-r / (1 + e^-r) for r > 0, 1 / (1 + e^r) otherwise, so that a value near
// 0 keeps its relative accuracy (down to the subnormals) and one near 1 is
// the double nearest to it.
#pragma once

#include <cmath>

#include "keyed/blocks.h"
#include "keyed/gamma.h"
#include "math/exp.h"

namespace vrax::keyed {

struct BetaSetup {
  GammaSetup a, b;
  bool in_logarithms;
};

inline BetaSetup beta_setup(double a, double b) {
  return {gamma_setup(a), gamma_setup(b), a < 1.0 || b < 1.0};
}

inline double beta(Draws& draws, const BetaSetup& s) {
  if (!s.in_logarithms) {
    const double x = standard_gamma(draws, s.a);
    const double y = standard_gamma(draws, s.b);
    const double sum = x + y;
    // Shapes near the largest double: the sum of the halves.
    if (!std::isfinite(sum)) return (0.5 * x) / (0.5 * x + 0.5 * y);
    return x / sum;
  }
  const LogGamma gx = log_gamma_parts(draws, s.a);
  const LogGamma gy = log_gamma_parts(draws, s.b);
  const double lx = gx.value(s.a.shape), ly = gy.value(s.b.shape);
  if (lx == -HUGE_VAL && ly == -HUGE_VAL) {
    // Both below every double (shapes near the smallest ones): the smaller
    // is the one whose ln(U) / shape is the more negative, compared with
    // the shapes scaled by 2^1000 (ln Y, finite, is negligible beside it).
    return gx.log_u / (s.a.shape * 0x1p1000) < gy.log_u / (s.b.shape * 0x1p1000) ? 0.0 : 1.0;
  }
  const double r = ly - lx;
  if (r > 0.0) {
    const double e = math::exp(-r);
    return e / (1.0 + e);
  }
  return 1.0 / (1.0 + math::exp(r));
}

}  // namespace vrax::keyed
