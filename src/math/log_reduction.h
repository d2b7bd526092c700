// The argument reduction of log (src/math/log.cpp), shared with quick_log.
#pragma once

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/log_data.h"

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

inline LogPieces log_pieces(double x) {
  const std::uint64_t ix = bits_of(x);
  const auto hw = static_cast<std::uint32_t>(ix >> 32);
  const std::uint32_t i = (hw >> (20 - kLogTableBits)) & ((1U << kLogTableBits) - 1);
  const auto e = static_cast<std::int32_t>(hw >> 20) - 1023;
  // (z - F) 2^52, an integer below 2^44, exact in a double.
  const double f = from_bits((ix & kLogLowBits) | kTwoTo52) - 0x1p52;
  const LogEntry& c = kLogTable[i];
  const double ed = e;
  return {f * c.scaled_inv + c.a, ed * kLogLn2Hi + c.head, ed * kLogLn2Lo + c.tail};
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
