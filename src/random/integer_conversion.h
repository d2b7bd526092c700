// Truncation of a floating-point value toward zero into an integer type,
// safe for values outside the type's range (a plain cast is undefined
// there): such values, and NaN, give the largest value of the type, or the
// smallest for values below its range.
#pragma once

#include <cstdint>
#include <limits>

namespace vrax::detail {

template <class Int>
inline Int truncate_saturating(double x) {
  constexpr double kLimit = -static_cast<double>(std::numeric_limits<Int>::min());  // 2^(bits-1)
  if (x < kLimit && x > -kLimit) return static_cast<Int>(x);
  return x <= -kLimit ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

}  // namespace vrax::detail
