// Unsigned integers below 2^128 as two 64-bit words, with the sums,
// differences and products the rank statistics need and the nearest double.
// No compiler's 128-bit integer type: the 32-bit DLL has none.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "math/double_bits.h"

namespace vrax::math {

// Non-negative integers below 2^128.
struct UInt128 {
  std::uint64_t hi = 0, lo = 0;

  UInt128& operator+=(const UInt128& b) {
    lo += b.lo;
    hi += b.hi + (lo < b.lo ? 1 : 0);
    return *this;
  }
  friend UInt128 operator+(UInt128 a, const UInt128& b) { return a += b; }
  // a - b, for a >= b.
  friend UInt128 operator-(const UInt128& a, const UInt128& b) {
    return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
  }
  friend bool operator<(const UInt128& a, const UInt128& b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
  }
  friend bool operator==(const UInt128& a, const UInt128& b) = default;
  // The nearest double (ties to even).
  double to_double() const {
    if (hi == 0) return double_of_uint64(lo);
    // The leading 64 bits, with a bit of its own below the 53 kept for all
    // that is cut off, so that no tie is made where there is none.
    const int below = 64 - std::countl_zero(hi);
    const std::uint64_t top = below == 64 ? hi : (hi << (64 - below)) | (lo >> below);
    const bool rest = below == 64 ? lo != 0 : (lo << (64 - below)) != 0;
    return std::ldexp(double_of_uint64(top | (rest ? 1u : 0u)), below);
  }
};

inline UInt128 product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// a b, for a product below 2^128.
inline UInt128 product(const UInt128& a, std::uint32_t b) {
  const UInt128 low = product(a.lo, b);
  return {low.hi + a.hi * b, low.lo};
}

}  // namespace vrax::math
