// The exact sum of any doubles, and that sum divided by a count, correctly
// rounded: a fixed-point number long enough for the whole double range,
// Neal's small superaccumulator (R. M. Neal, "Fast exact summation using
// small and large superaccumulators", 2015).
//
// Every finite double is an integer multiple of 2^-1074 below 2^1024 in
// magnitude, so a sum of fewer than 2^62 of them is an integer, in units of
// 2^-1075, below 2^2161.  It is held in base 2^32: chunk k (a signed 64-bit
// integer) weighs 2^(32 k).  A double with biased exponent E and
// significand m (the hidden bit included; E = 0 for a subnormal, whose
// exponent is that of E = 1) is m 2^s units with s = max(E, 1), that is
// m 2^(s mod 32) in chunk s div 32: its low 32 bits go to that chunk and the
// rest (below 2^52 in magnitude) to the next, with the sign of the double.
// A settled chunk lies in [0, 2^32); an addition moves a chunk by less than
// 2^52, so the carries wait until kDeferred additions have been made (well
// below the 2^11 that a 64-bit chunk could take) and are then carried up in
// one sweep.  The topmost chunk keeps the sign.  No addition rounds, so the
// sum does not depend on the order of the terms.
//
// The quotient of the sum by a count n < 2^32 is formed by long division,
// digit by digit, of the magnitude with 96 zero bits appended: the integer
// quotient Q has at least 65 bits (the magnitude is at least one unit) and
// the remainder r tells whether anything is left below it.  The kept
// significand is the top 53 bits of Q (fewer where the result is subnormal),
// the bit below them is the rounding bit, and the bits under it with r != 0
// are the sticky bit: rounding to nearest, ties to even, from these is the
// correctly rounded quotient.
//
// Non-finite terms are not added; they are noted, and the results are then
// those of IEEE arithmetic: NaN after a NaN or after both infinities, else
// the infinity added.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/double_bits.h"
#include "math/uint128.h"

namespace vrax::math {

class ExactSum {
 public:
  static constexpr int kChunks = 69;      // 2^2160 and the sign, in 32-bit chunks
  static constexpr int kDeferred = 1024;  // additions between two sweeps of carries

  // Adds x exactly (notes it when it is not finite).
  void add(double x) {
    add_unsettled(x);
    if (--until_settled_ <= 0) settle();
  }

  // Adds x[0 .. N) exactly, but those that `skip` marks with a nonzero byte
  // (none when skip is nullptr).
  template <int N, class T>
  void add(const T* x, const std::uint8_t* skip) {
    static_assert(N > 0 && N < 2048 - kDeferred);
    for (int j = 0; j < N; ++j)
      if (skip == nullptr || skip[j] == 0) add_unsettled(static_cast<double>(x[j]));
    until_settled_ -= N;
    if (until_settled_ <= 0) settle();
  }

  // Subtracts k c exactly, for a finite c.
  void subtract_multiple(std::uint32_t k, double c) {
    settle();
    const std::uint64_t b = bits_of(c);
    const std::uint64_t biased = (b >> 52) & 0x7FF, normal = biased != 0 ? 1 : 0;
    const std::uint64_t s = biased + 1 - normal;
    const unsigned low = static_cast<unsigned>(s & 31), at = static_cast<unsigned>(s >> 5);
    // k m 2^low is below 2^116: four digits.
    const UInt128 p = product(k, (b & kFraction) | (normal << 52));
    const std::uint64_t hi = low == 0 ? p.hi : (p.hi << low) | (p.lo >> (64 - low)), lo = p.lo << low;
    const std::int64_t digits[4] = {static_cast<std::int64_t>(lo & 0xFFFFFFFFu), static_cast<std::int64_t>(lo >> 32),
                                    static_cast<std::int64_t>(hi & 0xFFFFFFFFu), static_cast<std::int64_t>(hi >> 32)};
    const bool negative = (b >> 63) != 0;
    for (int j = 0; j < 4; ++j) chunk_[at + j] += negative ? digits[j] : -digits[j];
    settle();
  }

  bool saw_nan() const { return nan_; }
  bool saw_plus_infinity() const { return plus_infinity_; }
  bool saw_minus_infinity() const { return minus_infinity_; }
  // Whether only finite terms were added.
  bool finite() const { return !nan_ && !plus_infinity_ && !minus_infinity_; }

  // The sum 2^e / n correctly rounded to nearest (ties to even), for
  // 1 <= n < 2^32 and |e| <= 2200: an infinity beyond the double range, +0
  // for an exact zero.  After non-finite terms, the IEEE result: NaN after a
  // NaN or both infinities, else the infinity added.
  double quotient(std::uint32_t n, int e = 0) const {
    if (nan_ || (plus_infinity_ && minus_infinity_)) return std::numeric_limits<double>::quiet_NaN();
    if (plus_infinity_) return std::numeric_limits<double>::infinity();
    if (minus_infinity_) return -std::numeric_limits<double>::infinity();
    return quotient_of_finite(n, e);
  }

  // The same for the finite terms alone, whatever else was noted.
  double quotient_of_finite(std::uint32_t n, int e = 0) const {
    std::int64_t c[kChunks];
    for (int k = 0; k < kChunks; ++k) c[k] = chunk_[k];
    carry(c);
    const bool negative = c[kChunks - 1] < 0;
    if (negative) {
      for (std::int64_t& v : c) v = -v;
      carry(c);
    }
    int top = kChunks - 1;
    while (top >= 0 && c[top] == 0) --top;
    if (top < 0) return 0.0;

    // Q = floor(|sum| 2^96 / n): quotient digit j + 3 below chunk j.
    constexpr int kDigits = kChunks + 3;
    std::uint32_t q[kDigits] = {};
    std::uint64_t r = 0;
    for (int j = top + 3; j >= 0; --j) {
      const std::uint64_t d = (r << 32) | static_cast<std::uint64_t>(j >= 3 ? c[j - 3] : 0);
      q[j] = static_cast<std::uint32_t>(d / n);
      r = d % n;
    }
    int lead = top + 3;
    while (q[lead] == 0) --lead;
    // |sum| 2^e / n = (Q + r/n) 2^unit, Q of `bits` bits (at least 65).
    const int unit = e - 1075 - 96;
    const int bits = 32 * lead + 32 - std::countl_zero(q[lead]);
    if (bits - 1 + unit > 1023) return negative ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
    // The bits below `cut` are rounded off: all but the top 53, and those
    // below 2^-1074 for a subnormal result.  cut >= 12.
    const int cut = bits - 53 > -1074 - unit ? bits - 53 : -1074 - unit;
    std::uint64_t kept = field(q, kDigits, cut, 53);
    const bool half = field(q, kDigits, cut - 1, 1) != 0;
    bool rest = r != 0;
    for (int j = 0; j < (cut - 1) / 32 && !rest; ++j) rest = q[j] != 0;
    if (!rest && (cut - 1) % 32 != 0) rest = field(q, kDigits, (cut - 1) / 32 * 32, (cut - 1) % 32) != 0;
    if (half && (rest || (kept & 1) != 0)) ++kept;
    const double magnitude = std::ldexp(double_of_uint64(kept), cut + unit);
    return negative ? -magnitude : magnitude;
  }

  // The sum itself, correctly rounded.
  double value() const { return quotient(1); }

 private:
  static constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1, kHidden = std::uint64_t{1} << 52;

  // x without the carries: a normal x by the short way, zeros, subnormals
  // and non-finite values apart.
  void add_unsettled(double x) {
    const std::uint64_t b = bits_of(x);
    const std::uint64_t biased = (b >> 52) & 0x7FF;
    if (biased - 1 >= 0x7FE) [[unlikely]] {
      add_extreme(b, biased);
      return;
    }
    const std::int64_t sign = static_cast<std::int64_t>(b) >> 63;  // 0 or -1
    place((static_cast<std::int64_t>((b & kFraction) | kHidden) ^ sign) - sign, biased);
  }

  // m 2^s units into the chunks, |m| < 2^53 and s < 2048.
  void place(std::int64_t m, std::uint64_t s) {
    const unsigned low = static_cast<unsigned>(s & 31), k = static_cast<unsigned>(s >> 5);
    // m 2^low = hi 2^32 + lo with lo in [0, 2^32): lo is m 2^low mod 2^32,
    // hi the floor of m / 2^(32 - low) (an arithmetic shift).
    chunk_[k] += static_cast<std::int64_t>((static_cast<std::uint64_t>(m) << low) & 0xFFFFFFFFu);
    chunk_[k + 1] += m >> (32 - low);
  }

  // A zero, a subnormal (its fraction at s = 1) or a value that is not finite.
  void add_extreme(std::uint64_t b, std::uint64_t biased) {
    const std::uint64_t fraction = b & kFraction;
    if (biased == 0) {
      const std::int64_t sign = static_cast<std::int64_t>(b) >> 63;
      if (fraction != 0) place((static_cast<std::int64_t>(fraction) ^ sign) - sign, 1);
    } else if (fraction != 0) {
      nan_ = true;
    } else if ((b >> 63) != 0) {
      minus_infinity_ = true;
    } else {
      plus_infinity_ = true;
    }
  }

  // Carries every chunk but the topmost into [0, 2^32).
  static void carry(std::int64_t* c) {
    for (int k = 0; k + 1 < kChunks; ++k) {
      const std::int64_t up = c[k] >> 32;  // floor(c[k] / 2^32)
      c[k] &= 0xFFFFFFFF;
      c[k + 1] += up;
    }
  }

  void settle() {
    carry(chunk_);
    until_settled_ = kDeferred;
  }

  // `count` <= 64 bits of the digits q[0 .. n) from bit `from` on (bits past
  // the end are zero).
  static std::uint64_t field(const std::uint32_t* q, int n, int from, int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
      const int at = from + i, j = at / 32;
      if (j < n && ((q[j] >> (at % 32)) & 1u) != 0) v |= std::uint64_t{1} << i;
    }
    return v;
  }

  std::int64_t chunk_[kChunks] = {};
  int until_settled_ = kDeferred;
  bool nan_ = false, plus_infinity_ = false, minus_infinity_ = false;
};

}  // namespace vrax::math
