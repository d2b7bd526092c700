// Error-free transformations of double arithmetic and a small unsigned
// 128-bit integer: the exact building blocks of the reductions' sums.
// Nothing here relies on a fused multiply-add (the builds contract none)
// or on a compiler's 128-bit integer type (the 32-bit DLL has none).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace vrax::modern::exact {

// A value held as hi + lo, |lo| at most half an ulp of hi.
struct Double2 {
  double hi = 0.0, lo = 0.0;
  double value() const { return hi + lo; }
};

// a + b = s + e exactly (Knuth's TwoSum, no condition on the magnitudes).
inline Double2 two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The halves of Dekker's split: a = hi + lo with 26 significant bits each.
inline Double2 split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a b = p + e exactly (Dekker's TwoProduct), for |a|, |b| below 2^995.
inline Double2 two_product(double a, double b) {
  const double p = a * b;
  const Double2 x = split(a), y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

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
    if (hi == 0) return static_cast<double>(lo);
    // The leading 64 bits, with a bit of its own below the 53 kept for all
    // that is cut off, so that no tie is made where there is none.
    const int below = 64 - std::countl_zero(hi);
    const std::uint64_t top = below == 64 ? hi : (hi << (64 - below)) | (lo >> below);
    const bool rest = below == 64 ? lo != 0 : (lo << (64 - below)) != 0;
    return std::ldexp(static_cast<double>(top | (rest ? 1u : 0u)), below);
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

}  // namespace vrax::modern::exact
