// Unbiased integers in [0, range) from 64-bit draws: Lemire's nearly
// divisionless method ("Fast random integer generation in an interval",
// 2019).  The high half of the 128-bit product x range is the value; where
// the low half falls below 2^64 mod range the draw is rejected and the next
// 64 bits tried, so each of the range values has exactly
// floor(2^64 / range) accepted draws.  The division runs only where the low
// half is below range, with probability range / 2^64.
#pragma once

#include <cstdint>

#include "keyed/blocks.h"
#include "math/uint128.h"

namespace vrax::keyed {

// range >= 1.
inline std::uint64_t bounded_uint64(Draws& draws, std::uint64_t range) {
  math::UInt128 m = math::product(draws.bits64(), range);
  if (m.lo < range) {
    const std::uint64_t threshold = (0 - range) % range;  // 2^64 mod range
    while (m.lo < threshold) m = math::product(draws.bits64(), range);
  }
  return m.hi;
}

}  // namespace vrax::keyed
