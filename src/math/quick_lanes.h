// The quick first evaluations of math/quick_in_range.h in N lanes, each
// lane making the scalar function's operations in its order (so that its
// error bound holds lane by lane); the integer steps and table loads are
// those of math/log_lanes.h and math/exp_lanes.h.
#pragma once

#include "math/exp_data.h"
#include "math/lanes.h"
#include "math/log_data.h"
#include "math/log_lanes.h"

namespace vrax::math::lanes {

// quick_log_of_normal(x[j]) in every lane j, for positive normal x.
template <int N>
[[gnu::always_inline]] inline Doubles<N> quick_log_of_normal(Doubles<N> x) {
  using namespace vrax::math::detail;
  const log_detail::Pieces<N> t = log_detail::pieces<N>(x);
  const Doubles<N> r = t.r, r2 = r * r;
  const Doubles<N> p =
      r2 * ((kLogQuickPoly[0] + kLogQuickPoly[1] * r) + r2 * (kLogQuickPoly[2] + kLogQuickPoly[3] * r));
  return (t.l + r) + (p + t.lo);
}

// quick_exp_of_small(x[j]) in every lane j, for |x| < 512.
template <int N>
[[gnu::always_inline]] inline Doubles<N> quick_exp_of_small(Doubles<N> x) {
  using namespace vrax::math::detail;
  constexpr double kShift = 0x1.8p52;
  constexpr std::uint64_t kIndex = (1U << kExpTableBits) - 1;
  Doubles<N> kd = x * kExpInvStep + kShift;
  const Bits<N> kb = bits_of<N>(kd);
  kd = kd - kShift;
  const Doubles<N> r = (x - kd * kExpStepHi) - kd * kExpStepLo;
  Doubles<N> hi, lo;
  pairs(&kExpTable[0].hi, kb & kIndex, hi, lo);
  const Doubles<N> scale = from_bits<N>(((kb & ~kIndex) << 44) + 0x3FF0000000000000ULL);
  const Doubles<N> tv = (hi + lo) * scale;
  const Doubles<N> p = r + (r * r) * (kExpQuickPoly[0] + kExpQuickPoly[1] * r);
  return tv + tv * p;
}

}  // namespace vrax::math::lanes
