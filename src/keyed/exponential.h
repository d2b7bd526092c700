// The keyed standard exponential: the ziggurat of Marsaglia and Tsang (2000)
// with 256 layers of equal area under exp(-x) (keyed/ziggurat_data.h), on
// 64-bit draws: bits 0 to 7 the layer i, bits 11 to 63 the 53-bit m, the
// abscissa x = m w[i].  m < k[i] accepts x at once (about 98.9% of draws).
// Otherwise layer 0 is the tail beyond r, which by the exponential's lack of
// memory is r plus a fresh standard exponential (drawn on from the same
// value's draws); any other layer tests its wedge exactly,
// f[i] + u (f[i+1] - f[i]) < exp(-x) with math::exp and u from the next two
// words; a rejected draw starts again with the next 64 bits.
#pragma once

#include <cstdint>

#include "keyed/blocks.h"
#include "keyed/ziggurat_data.h"
#include "math/double_bits.h"
#include "math/exp.h"

namespace vrax::keyed {

// The rectangle step of one draw: true, with e, where the draw is accepted
// at once.
[[gnu::always_inline]] inline bool exponential_rectangle(std::uint64_t bits, double& e) {
  const unsigned layer = static_cast<unsigned>(bits & 0xFF);
  const std::uint64_t m = bits >> 11;
  if (m >= ziggurat_data::kExponentialK[layer]) return false;
  e = math::double_of_uint64(m) * ziggurat_data::kExponentialW[layer];
  return true;
}

// The draw `bits` was not accepted by its rectangle: the tail's shifts, the
// wedge, and further draws until one is accepted.
[[gnu::noinline]] inline double exponential_after_rectangle(std::uint64_t bits, Draws& draws) {
  double shift = 0.0;
  for (;;) {
    const unsigned layer = static_cast<unsigned>(bits & 0xFF);
    const std::uint64_t m = bits >> 11;
    const double x = math::double_of_uint64(m) * ziggurat_data::kExponentialW[layer];
    if (m < ziggurat_data::kExponentialK[layer]) return shift + x;
    if (layer == 0) {
      shift += ziggurat_data::kExponentialR;
    } else {
      const double f0 = ziggurat_data::kExponentialF[layer];
      const double f1 = ziggurat_data::kExponentialF[layer + 1];
      if (f0 + draws.unit() * (f1 - f0) < math::exp(-x)) return shift + x;
    }
    bits = draws.bits64();
  }
}

// One standard exponential from the draws of one value.
inline double standard_exponential(Draws& draws) {
  const std::uint64_t bits = draws.bits64();
  double e;
  if (exponential_rectangle(bits, e)) return e;
  return exponential_after_rectangle(bits, draws);
}

}  // namespace vrax::keyed
