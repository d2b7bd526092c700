// One lane of math/lanes.h as plain scalars: a double for N values and a
// bool for N truths at N = 1, with the lane operations on them, so that
// code written once for N lanes compiles at N = 1 to the scalar operations
// (the scalar quick evaluations of math/quick_in_range.h included).
#pragma once

#include <cmath>

#include "math/lanes.h"
#include "math/quick_in_range.h"
#include "math/quick_lanes.h"

namespace vrax::math::lanes {

// N doubles and N comparison results: vectors for N > 1, a double and a
// bool for N = 1.
template <int N>
struct LaneTypes {
  using Values = Doubles<N>;
  using Truths = Mask<N>;
};
template <>
struct LaneTypes<1> {
  using Values = double;
  using Truths = bool;
};
template <int N>
using Values = typename LaneTypes<N>::Values;
template <int N>
using Truths = typename LaneTypes<N>::Truths;

// The value held as REAL: rounded to float and back.
[[gnu::always_inline]] inline double held(double x) { return static_cast<float>(x); }

// Bit 0 set when the one lane's truth is.
[[gnu::always_inline]] inline int lane_bits(bool m) { return m; }

template <int N>
  requires(N == 1)
[[gnu::always_inline]] inline double magnitude(double x) {
  return std::fabs(x);
}

template <int N>
  requires(N == 1)
[[gnu::always_inline]] inline double quick_log_of_normal(double x) {
  return math::quick_log_of_normal(x);
}

template <int N>
  requires(N == 1)
[[gnu::always_inline]] inline double quick_exp_of_small(double x) {
  return math::quick_exp_of_small(x);
}

}  // namespace vrax::math::lanes
