// An unbiased index in 0 .. range - 1 from 64-bit draws: Lemire's
// multiply-and-reject ("Fast random integer generation in an interval",
// 2019).  x range / 2^64 for a uniform 64-bit x; the low half of the
// product below 2^64 mod range marks the x that would favour some indices,
// and those are drawn again (probability below range / 2^64).
#pragma once

#include <cstdint>

#include "keyed/blocks.h"
#include "math/uint128.h"

namespace vrax::keyed {

// For 1 <= range <= 2^64 - 1.
inline std::uint64_t index_below(Draws& d, std::uint64_t range) {
  math::UInt128 m = math::product(d.bits64(), range);
  if (m.lo < range) {
    const std::uint64_t threshold = (0 - range) % range;  // 2^64 mod range
    while (m.lo < threshold) m = math::product(d.bits64(), range);
  }
  return m.hi;
}

}  // namespace vrax::keyed
