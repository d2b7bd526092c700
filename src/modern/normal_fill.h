// Standard normal deviates of Kinderman and Ramage's method for a whole
// array, the same deviates as one call after another: runs of pairs (U, V)
// that fall in the main region (U below B0, 88 % of them) are formed four at
// a time in vector lanes, and the first pair outside it goes to the
// method's own code, which draws what it needs from the same stream.
#pragma once

#include <cstdint>

#include "core/real.h"
#include "math/lanes.h"
#include "random/normal_kernel.h"
#include "random/uniform_block.h"

namespace vrax::modern {

using detail::held;

// out[i] = MEAN + SD * Z(i), carried in double and held as REAL, for n
// deviates Z of the stream.
inline void normal_fill(detail::BlockStream& stream, std::int64_t n, double mean, double sd, float* out) {
  using Method = detail::KindermanRamage;
  std::int64_t i = 0;
  using D = math::lanes::Doubles<2>;
  using F = math::lanes::Floats<2>;
  namespace lanes = math::lanes;
  const D xi = lanes::splat<2>(Method::kXi), slope = lanes::splat<2>(Method::kSlope), one = lanes::splat<2>(1.0),
          m = lanes::splat<2>(mean), d = lanes::splat<2>(sd);
  const F b0 = F{} + Method::kB0;
  // z = XI (SLOPE U + V - 1) held as REAL, then MEAN + SD z (rounded to
  // REAL when stored).
  auto two = [&](D u, D v) { return m + d * lanes::held(xi * ((slope * u + v) - one)); };
  while (n - i >= 4) {
    stream.make_available(8);
    const float* p = stream.ahead();
    const F a = lanes::float_lanes_at(p), b = lanes::float_lanes_at(p + 4);
    const F u = lanes::even_lanes(a, b), v = lanes::odd_lanes(a, b);
    const F z = lanes::floats_of(two(lanes::low_doubles(u), lanes::low_doubles(v)),
                                 two(lanes::high_doubles(u), lanes::high_doubles(v)));
    // All four are stored; the pairs before the first one outside the main
    // region are kept, the others rewritten.
    lanes::store_float_lanes(out + i, z);
    const int main = lanes::float_lane_bits(u < b0);
    const int kept = __builtin_ctz(~main);  // 4 when all are in the main region
    i += kept;
    stream.skip(2 * kept);
    if (kept == 4) continue;
    float first, second;
    stream.pair(first, second);
    out[i++] = held(mean + sd * Method::outside_main_region(stream, first, second));
  }
  for (; i < n; ++i) out[i] = held(mean + sd * Method::deviate(stream));
}

}  // namespace vrax::modern
