// The keyed samplers that take one uniform by inversion: Weibull, the
// triangular distribution, and the lognormal's exponential of a normal.
#pragma once

#include <algorithm>
#include <cmath>

#include "keyed/blocks.h"
#include "keyed/normal.h"
#include "math/exp.h"
#include "math/log1p.h"
#include "math/pow.h"

namespace vrax::keyed {

// scale E^(1/shape), E = -log1p(-u) a standard exponential by inversion,
// u in [0, 1).
inline double weibull(Draws& draws, double inverse_shape, double scale) {
  const double e = -math::log1p(-draws.unit());
  return scale * math::pow(e, inverse_shape);
}

// The triangular distribution on [low, high] with its peak at mode, by
// inversion of its distribution function with u in [0, 1):
//   u <= c: low + w sqrt(u c),  else high - w sqrt((1 - u)(1 - c)),
// with w = high - low, c = (mode - low) / w and 1 - c = (high - mode) / w
// (so no product of two widths can overflow), clamped to [low, high]
// against rounding.  The mode at either end gives its one-sided form.
struct Triangle {
  double low, high, width, left, right;  // left = c, right = 1 - c
  Triangle(double low_, double mode, double high_)
      : low(low_), high(high_), width(high_ - low_), left((mode - low_) / width), right((high_ - mode) / width) {}
  double operator()(Draws& draws) const {
    const double u = draws.unit();
    const double x = u <= left ? low + width * std::sqrt(u * left)
                               : high - width * std::sqrt((1.0 - u) * right);
    return std::min(std::max(x, low), high);
  }
};

// exp(mu + sigma z), z standard normal.
inline double lognormal(Draws& draws, double mu, double sigma) {
  return math::exp(mu + sigma * standard_normal(draws));
}

}  // namespace vrax::keyed
