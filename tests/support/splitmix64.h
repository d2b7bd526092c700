// SplitMix64 (Steele, Lea and Flood): the fixed, portable stream of 64-bit
// numbers from which the tests and the check tools draw their arguments, and
// the common ways of drawing them.
#pragma once

#include <cstdint>

namespace vrax::testing {

struct SplitMix64 {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double unit() { return double(next() >> 11) * 0x1p-53; }  // [0, 1)
  double in(double a, double b) { return a + (b - a) * unit(); }
  // A float in (0, 1): 24 random bits and half a step.
  float unit_float() { return float(next() >> 40) * 0x1p-24f + 0x1p-25f; }
};

}  // namespace vrax::testing
