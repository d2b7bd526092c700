// Triangular deviates with lower limit A, mode C and upper limit B, by
// inversion of the distribution function, one uniform each.
#pragma once

#include <cmath>
#include "core/real.h"

namespace vrax::detail {

class TriangularInversion {
 public:
  // F = (C - A)/(B - A), the value of the distribution function at the
  // mode, is held as REAL.
  TriangularInversion(float a, float c, float b)
      : a_(a),
        b_(b),
        left_((b_ - a_) * (c_of(c) - a_)),
        right_((b_ - c_of(c)) * (b_ - a_)),
        f_(held((c_of(c) - a_) / (b_ - a_))) {}

  // A + sqrt((B - A)(C - A) U) below F, B - sqrt((B - C)(B - A)(1 - U))
  // from F on.  Both sides' operations are done and the results selected,
  // with one square root, so that a loop of them runs in vector lanes.
  float of_uniform(float u_in) const {
    const double u = u_in;
    const bool left = u < f_;
    const double left_radicand = left_ * u, right_radicand = right_ * (1.0 - u);
    const double root = std::sqrt(left ? left_radicand : right_radicand);
    const double from_a = a_ + root, from_b = b_ - root;
    return held(left ? from_a : from_b);
  }

 private:
  static double c_of(float c) { return c; }
  double a_, b_;
  double left_, right_;  // (B - A)(C - A) and (B - C)(B - A)
  float f_;
};

// A + (B - A) U, carried in double and held as REAL.
inline float scaled_uniform(float a_in, float b_in, float u) {
  const double a = a_in, b = b_in;
  return held(a + (b - a) * u);
}

}  // namespace vrax::detail
