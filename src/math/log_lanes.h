// log in N lanes, with the bits of vrax::math::log in every lane.
//
// Each lane makes the steps of log (src/math/log.cpp and log_reduction.h)
// on the same operands in the same order: the exact reduction
// x = 2^e z, r = (z - F) inv + (F inv - 1), the table's -log(inv), the
// Fast2Sum and the polynomial, and for x in [1 - 2^-6, 1 + 2^-6) the longer
// evaluation of fine_log.  Only the integer steps are written for vectors:
// the table index is bits 44..51 of x, the eight fraction bits below the
// exponent as in the scalar code, and the exponent e reaches double as
// 2^52 + (e + 1023) - (2^52 + 1023), which is exactly e (+0 for e = 0, as
// the conversion of the integer 0 gives).  Lanes holding anything other
// than a positive normal double (zeros, subnormals, negative numbers,
// infinities, NaN) are computed by log itself.
#pragma once

#include "math/lanes.h"
#include "math/log.h"
#include "math/log_data.h"
#include "math/log_reduction.h"

namespace vrax::math::lanes {

namespace log_detail {

template <int N>
struct Pieces {
  Doubles<N> r, l, lo;
};

template <int N>
[[gnu::always_inline]] inline Pieces<N> pieces(Doubles<N> x) {
  using namespace vrax::math::detail;
  static_assert(sizeof(LogEntry) == 4 * sizeof(double));
  const Bits<N> ix = bits_of<N>(x);
  const Bits<N> i = (ix >> 44) & ((1U << kLogTableBits) - 1);
  const Doubles<N> ed = from_bits<N>((ix >> 52) | kTwoTo52) - (0x1p52 + 1023.0);
  const Doubles<N> f = from_bits<N>((ix & kLogLowBits) | kTwoTo52) - 0x1p52;
  Doubles<N> c[4];  // scaled_inv, a, head, tail
  quads(&kLogTable[0].scaled_inv, i, c);
  return {f * c[0] + c[1], ed * kLogLn2Hi + c[2], ed * kLogLn2Lo + c[3]};
}

// combine() of log.cpp.
template <int N>
[[gnu::always_inline]] inline Doubles<N> combined(const Pieces<N>& t) {
  using namespace vrax::math::detail;
  const Doubles<N> s = t.l + t.r;
  const Doubles<N> e = (t.l - s) + t.r;
  const Doubles<N> r = t.r, r2 = r * r, r4 = r2 * r2;
  const Doubles<N> p = r2 * (((kLogPoly[0] + kLogPoly[1] * r) + r2 * (kLogPoly[2] + kLogPoly[3] * r)) +
                             r4 * (kLogPoly[4] + kLogPoly[5] * r));
  return s + ((e + t.lo) + p);
}

// fine_log() of log_reduction.h, hi + lo.
template <int N>
[[gnu::always_inline]] inline Doubles<N> fine(const Pieces<N>& t) {
  using namespace vrax::math::detail;
  const Doubles<N> r = t.r;
  const Doubles<N> rh = from_bits<N>(bits_of<N>(r) & 0xFFFFFFFFF8000000ULL);
  const Doubles<N> qh = (rh * rh) * -0.5;
  const Doubles<N> qm = ((r - rh) * (r + rh)) * -0.5;
  const Doubles<N> s1 = t.l + r;
  const Doubles<N> e1 = (t.l - s1) + r;
  const Doubles<N> s2 = s1 + qh;
  const Doubles<N> e2 = (s1 - s2) + qh;
  const Doubles<N> r2 = r * r, r4 = r2 * r2;
  const Doubles<N> p =
      (r2 * r) * (((kLogFinePoly[0] + kLogFinePoly[1] * r) + r2 * (kLogFinePoly[2] + kLogFinePoly[3] * r)) +
                  r4 * (kLogFinePoly[4] + kLogFinePoly[5] * r));
  const Doubles<N> lo = ((qm + (e1 + e2)) + t.lo) + p;
  return s2 + lo;
}

}  // namespace log_detail

// log(x[j]) in every lane j.
template <int N>
[[gnu::always_inline]] inline Doubles<N> log(Doubles<N> x) {
  const log_detail::Pieces<N> t = log_detail::pieces<N>(x);
  Doubles<N> y = log_detail::combined<N>(t);
  // Lanes next to 1, and lanes that are not positive normal doubles (the
  // comparisons are false for NaN).
  const int near_one = lane_bits((x >= 0x1.f8p-1) & (x < 0x1.04p+0));
  const int ordinary = lane_bits((x >= 0x1p-1022) & (x <= 0x1.fffffffffffffp+1023));
  if ((near_one | (ordinary ^ ((1 << N) - 1))) != 0) [[unlikely]] {
    if (near_one != 0) y = chosen<N>((x >= 0x1.f8p-1) & (x < 0x1.04p+0), log_detail::fine<N>(t), y);
    if (ordinary != (1 << N) - 1)
      y = with_scalar<N>(x, y, ordinary ^ ((1 << N) - 1), [](double v) { return vrax::math::log(v); });
  }
  return y;
}

}  // namespace vrax::math::lanes
