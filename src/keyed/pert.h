// PERT deviates: low + (high - low) B, B beta of shapes
// 1 + lambda (mode - low) / (high - low) and 1 + lambda (high - mode) / (high - low)
// (both at least 1, so the beta's direct ratio of gammas, keyed/beta.h),
// held within [low, high] against the rounding of the last sum.
#pragma once

#include <algorithm>

#include "keyed/beta.h"
#include "keyed/blocks.h"

namespace vrax::keyed {

struct PertSetup {
  double low, high, width;
  BetaSetup shapes;
};

inline PertSetup pert_setup(double low, double mode, double high, double lambda) {
  const double width = high - low;
  return {low, high, width,
          beta_setup(1.0 + lambda * ((mode - low) / width), 1.0 + lambda * ((high - mode) / width))};
}

inline double pert(Draws& draws, const PertSetup& s) {
  return std::min(s.high, s.low + s.width * beta(draws, s.shapes));
}

}  // namespace vrax::keyed
