// exp in N lanes, with the bits of vrax::math::exp in every lane.
//
// Each lane makes the steps of exp (src/math/exp.cpp) for 2^-52 <= |x| <
// 512 on the same operands in the same order: the reduction by k ln2/256
// with the rounding constant 1.5 2^52, the exact head of T t, the
// polynomial and the scaling by 2^(k >> 8).  Only the integer steps are
// written for vectors: the rounded kd holds 0x4338000000000000 + k in its
// bits, so its low eight bits are k & 255, the table index, and shifting
// its bits without those eight left by 44 places (k >> 8) in the exponent
// field, modulo 2^64; adding the bits of 1.0 gives 2^(k >> 8), which is
// power_of_two(k >> 8) for the |k >> 8| <= 739 of this range.  Lanes
// outside the range (|x| < 2^-52, |x| >= 512, NaN) are computed by exp
// itself.
#pragma once

#include "math/exp.h"
#include "math/exp_data.h"
#include "math/lanes.h"

namespace vrax::math::lanes {

// exp(x[j]) in every lane j.
template <int N>
[[gnu::always_inline]] inline Doubles<N> exp(Doubles<N> x) {
  using namespace vrax::math::detail;
  static_assert(sizeof(DoubleDouble) == 2 * sizeof(double));
  constexpr double kShift = 0x1.8p52;
  constexpr double kGrid = 0x1.8p26;
  constexpr std::uint64_t kIndex = (1U << kExpTableBits) - 1;
  Doubles<N> kd = x * kExpInvStep + kShift;
  const Bits<N> kb = bits_of<N>(kd);
  kd = kd - kShift;
  const Doubles<N> t = x - kd * kExpStepHi;
  const Doubles<N> p = kd * kExpStepLo;
  const Doubles<N> r = t - p;
  Doubles<N> hi, lo;
  pairs(&kExpTable[0].hi, kb & kIndex, hi, lo);
  const Doubles<N> th = (t + kGrid) - kGrid;
  const Doubles<N> s = hi + hi * th;
  const Doubles<N> c0 = lo + (hi * ((t - th) - p) + lo * r);
  const Doubles<N> r2 = r * r;
  const Doubles<N> poly = (kExpPoly[0] + kExpPoly[1] * r) + r2 * (kExpPoly[2] + kExpPoly[3] * r);
  const Doubles<N> tq = ((hi + lo) * r2) * poly;
  const Doubles<N> scale = from_bits<N>(((kb & ~kIndex) << 44) + 0x3FF0000000000000ULL);
  Doubles<N> y = (s + (c0 + tq)) * scale;
  const Doubles<N> m = magnitude<N>(x);
  const int ordinary = lane_bits((m >= 0x1p-52) & (m < 512.0));
  if (ordinary != (1 << N) - 1) [[unlikely]]
    y = with_scalar<N>(x, y, ordinary ^ ((1 << N) - 1), [](double v) { return vrax::math::exp(v); });
  return y;
}

}  // namespace vrax::math::lanes
