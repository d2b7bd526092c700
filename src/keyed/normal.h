// The keyed standard normal: the ziggurat of Marsaglia and Tsang ("The
// ziggurat method for generating random variables", 2000) with 256 layers
// of equal area under exp(-x^2/2) (keyed/ziggurat_data.h), on 64-bit draws:
//   bits 0 to 7    the layer i
//   bit 8          the sign
//   bits 11 to 63  m, 53 bits: the abscissa x = m w[i], w[i] = x[i] 2^-53
// m < k[i] puts x inside the layer above (about 98.8% of draws) and x is the
// value.  Otherwise layer 0 goes to the tail beyond r, drawn exactly by
// Marsaglia's method (1964); any other layer tests its wedge exactly,
// f[i] + u (f[i+1] - f[i]) < exp(-x^2/2) with math::exp and u from the next
// two words; a rejected draw starts again with the next 64 bits.
#pragma once

#include <cstdint>

#include "keyed/blocks.h"
#include "keyed/ziggurat_data.h"
#include "math/double_bits.h"
#include "math/exp.h"
#include "math/log.h"

namespace vrax::keyed {

// The rectangle step of one draw: true, with z, where the draw is accepted
// at once.
[[gnu::always_inline]] inline bool normal_rectangle(std::uint64_t bits, double& z) {
  const unsigned layer = static_cast<unsigned>(bits & 0xFF);
  const std::uint64_t m = bits >> 11;
  if (m >= ziggurat_data::kNormalK[layer]) return false;
  const double x = math::double_of_uint64(m) * ziggurat_data::kNormalW[layer];
  // The sign bit moved to the double's sign, without a branch (the sign of a
  // random draw is not predictable).
  z = math::from_bits(math::bits_of(x) ^ ((bits & 0x100) << 55));
  return true;
}

// The tail beyond r (Marsaglia 1964): x = -log(u1) / r, y = -log(u2) until
// 2 y > x^2; r + x.  u1, u2 in (0, 1].
inline double normal_tail(Draws& draws) {
  constexpr double r = ziggurat_data::kNormalR;
  for (;;) {
    const double x = -math::log(draws.open_unit()) / r;
    const double y = -math::log(draws.open_unit());
    if (y + y > x * x) return r + x;
  }
}

// The draw `bits` was not accepted by its rectangle: its tail or wedge, and
// further draws until one is accepted.
[[gnu::noinline]] inline double normal_after_rectangle(std::uint64_t bits, Draws& draws) {
  for (;;) {
    const unsigned layer = static_cast<unsigned>(bits & 0xFF);
    const std::uint64_t m = bits >> 11;
    const bool negative = (bits & 0x100) != 0;
    if (m < ziggurat_data::kNormalK[layer]) {
      const double x = math::double_of_uint64(m) * ziggurat_data::kNormalW[layer];
      return negative ? -x : x;
    }
    if (layer == 0) {
      const double x = normal_tail(draws);
      return negative ? -x : x;
    }
    const double x = math::double_of_uint64(m) * ziggurat_data::kNormalW[layer];
    const double f0 = ziggurat_data::kNormalF[layer];
    const double f1 = ziggurat_data::kNormalF[layer + 1];
    if (f0 + draws.unit() * (f1 - f0) < math::exp(-0.5 * (x * x))) return negative ? -x : x;
    bits = draws.bits64();
  }
}

// One standard normal from the draws of one value.
inline double standard_normal(Draws& draws) {
  const std::uint64_t bits = draws.bits64();
  double z;
  if (normal_rectangle(bits, z)) return z;
  return normal_after_rectangle(bits, draws);
}

// The 32-bit form for single-precision values, on one word: bits 0 to 7 the
// layer, bit 8 the sign, bits 9 to 31 a 23-bit m scaled by w[i] 2^30 and
// accepted where m < k[i] div 2^30 (the same thresholds, floor(2^23 x[i+1] /
// x[i])).  The wedges and the tail are those of the double form; a rejected
// draw starts again with the next word.
[[gnu::noinline]] inline double normal_32_after_rectangle(std::uint32_t bits, Draws& draws) {
  for (;;) {
    const unsigned layer = bits & 0xFF;
    const std::uint32_t m = bits >> 9;
    const bool negative = (bits & 0x100) != 0;
    const double x = math::double_of_uint64(m) * (ziggurat_data::kNormalW[layer] * 0x1p30);
    if (m < (ziggurat_data::kNormalK[layer] >> 30)) return negative ? -x : x;
    if (layer == 0) {
      const double t = normal_tail(draws);
      return negative ? -t : t;
    }
    const double f0 = ziggurat_data::kNormalF[layer];
    const double f1 = ziggurat_data::kNormalF[layer + 1];
    if (f0 + draws.unit() * (f1 - f0) < math::exp(-0.5 * (x * x))) return negative ? -x : x;
    bits = draws.word();
  }
}

inline double standard_normal_32(Draws& draws) {
  const std::uint32_t bits = draws.word();
  const unsigned layer = bits & 0xFF;
  const std::uint32_t m = bits >> 9;
  if (m < (ziggurat_data::kNormalK[layer] >> 30)) {
    const double x = math::double_of_uint64(m) * (ziggurat_data::kNormalW[layer] * 0x1p30);
    return math::from_bits(math::bits_of(x) ^ (static_cast<std::uint64_t>(bits & 0x100) << 55));
  }
  return normal_32_after_rectangle(bits, draws);
}

}  // namespace vrax::keyed
