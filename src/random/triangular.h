// Triangular deviates with lower limit A, mode C and upper limit B, by
// inversion of the distribution function, one uniform each.
#pragma once

#include <cmath>

namespace vrax::detail {

class TriangularInversion {
 public:
  // F = (C - A)/(B - A), the value of the distribution function at the
  // mode, is held as REAL.
  TriangularInversion(float a, float c, float b)
      : a_(a), c_(c), b_(b), f_(static_cast<float>((c_ - a_) / (b_ - a_))) {}

  float of_uniform(float u_in) const {
    const double u = u_in;
    const double x = u < f_ ? a_ + std::sqrt((b_ - a_) * (c_ - a_) * u)
                            : b_ - std::sqrt((b_ - c_) * (b_ - a_) * (1.0 - u));
    return static_cast<float>(x);
  }

 private:
  double a_, c_, b_;
  float f_;
};

// A + (B - A) U, carried in double and held as REAL.
inline float scaled_uniform(float a_in, float b_in, float u) {
  const double a = a_in, b = b_in;
  return static_cast<float>(a + (b - a) * u);
}

}  // namespace vrax::detail
