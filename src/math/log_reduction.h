// The argument reduction of log (src/math/log.cpp), shared with quick_log.
#pragma once

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/log_data.h"
#include "math/variant.h"

namespace vrax::math::detail {

// The fraction bits below the subinterval index, and the exponent field of
// 2^52: or-ed together they make the double 2^52 + (z - F) 2^52.
inline constexpr std::uint64_t kLogLowBits = (1ULL << (52 - kLogTableBits)) - 1;
inline constexpr std::uint64_t kTwoTo52 = 0x4330000000000000ULL;

// The pieces of log x for a positive normal x: log x = l + r + lo + P(r).
struct LogPieces {
  double r;   // exact
  double l;   // e ln2_hi - log(inv)_hi, exact
  double lo;  // e ln2_lo - log(inv)_lo
};

// Both variants give the same bits.  r is exact in both: the fused variant
// forms it as z inv - 1 from z 2^52 (the fraction bits with the exponent of
// 2^52) and inv 2^-52, which is the same number as (z - F) inv + (F inv - 1)
// because the table's a is F inv - 1 exactly.  e ln2_hi + head is exact in
// both (e ln2_hi has at most 53 bits).
template <bool kFused = false>
[[gnu::always_inline]] inline LogPieces log_pieces(double x) {
  const std::uint64_t ix = bits_of(x);
  const auto hw = static_cast<std::uint32_t>(ix >> 32);
  const std::uint32_t i = (hw >> (20 - kLogTableBits)) & ((1U << kLogTableBits) - 1);
  const auto e = static_cast<std::int32_t>(hw >> 20) - 1023;
  const LogEntry& c = kLogTable[i];
  const double ed = e;
  double r;
  if constexpr (kFused) {
    const double z = from_bits((ix & 0x000FFFFFFFFFFFFFULL) | kTwoTo52);
    r = add_exact_product<true>(-1.0, z, c.scaled_inv);
  } else {
    // (z - F) 2^52, an integer below 2^44, exact in a double.
    const double f = from_bits((ix & kLogLowBits) | kTwoTo52) - 0x1p52;
    r = f * c.scaled_inv + c.a;
  }
  return {r, add_exact_product<kFused>(c.head, ed, kLogLn2Hi), ed * kLogLn2Lo + c.tail};
}

// log x = hi + lo to about 70 bits, unrounded: -r^2/2 = qh + qm with qh
// exact from a 26-bit head of r, l + r + qh summed by Fast2Sum, and the
// longer polynomial.  For log next to 1 and for pow.
[[gnu::always_inline]] inline DoubleDouble fine_log(const LogPieces& t) {
  const double r = t.r;
  const double rh = head(r);
  const double qh = (rh * rh) * -0.5;  // exact
  const double qm = ((r - rh) * (r + rh)) * -0.5;
  const auto [s1, e1] = fast_two_sum(t.l, r);
  const auto [s2, e2] = fast_two_sum(s1, qh);
  // log1p(r) - r + r^2/2
  const double r2 = r * r, r4 = r2 * r2;
  const double p = (r2 * r) * (((kLogFinePoly[0] + kLogFinePoly[1] * r) + r2 * (kLogFinePoly[2] + kLogFinePoly[3] * r)) +
                               r4 * (kLogFinePoly[4] + kLogFinePoly[5] * r));
  return {s2, ((qm + (e1 + e2)) + t.lo) + p};
}

// The pieces for a subnormal x, from the normal double x 2^52:
// log x = log(x 2^52) - 52 ln2, the head of 52 ln2 subtracted exactly.
inline LogPieces subnormal_log_pieces(double x) {
  LogPieces t = log_pieces(x * 0x1p52);
  t.l -= 52.0 * kLogLn2Hi;
  t.lo -= 52.0 * kLogLn2Lo;
  return t;
}

}  // namespace vrax::math::detail
