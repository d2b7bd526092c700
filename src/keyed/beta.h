// Beta deviates as X / (X + Y) for gamma deviates X, Y of shapes a and b
// (keyed/gamma.h).  Where both shapes are 1 or more the ratio is formed
// directly.  Where either is below 1, X or Y may lie below the smallest
// double; the ratio is then formed from their logarithms, r = ln Y - ln X:
// e^-r / (1 + e^-r) for r > 0, 1 / (1 + e^r) otherwise, so that a value near
// 0 keeps its relative accuracy (down to the subnormals) and one near 1 is
// the double nearest to it.
#pragma once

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
    return x / (x + y);
  }
  const double lx = log_standard_gamma(draws, s.a);
  const double r = log_standard_gamma(draws, s.b) - lx;
  if (r > 0.0) {
    const double e = math::exp(-r);
    return e / (1.0 + e);
  }
  return 1.0 / (1.0 + math::exp(r));
}

}  // namespace vrax::keyed
