// The one uniform stream of the library: the minimal standard Lehmer
// generator SEED = 16807 * SEED mod (2^31 - 1), each state turned into the
// REAL nearest to SEED * SCALE with SCALE = 2^-31 - 2^-55.  Every sampler
// draws from it, so a seed and a sequence of calls fix every deviate.
#pragma once

#include <cstdint>
#include "core/real.h"

namespace vrax {

// The next deviate, in (0, 1).  A clock seed is put in force if none is.
float R1UNIF();
// 1..2147483646 becomes the seed, 0 takes a clock seed, other values are
// ignored (but a first call still puts a clock seed in force).
void R1SEED(std::int32_t iseed);
// The current seed; a clock seed is put in force if none is.
void R1SEDQ(std::int32_t& iseed);
// R(1..NR) receive the next NR deviates of the stream.
void RNUN(std::int32_t nr, float* r);
// The next two deviates, the same as two calls of R1UNIF, for the samplers
// that always draw in pairs.
void uniform_pair(float& first, float& second);

namespace detail {

constexpr std::uint32_t kModulus = 2147483647u;  // 2^31 - 1
constexpr std::uint32_t kPeriod = kModulus - 1;  // every state 1 .. 2^31 - 2 is on one cycle
constexpr std::uint64_t kMultiplier = 16807u;

// a * b mod (2^31 - 1) for a, b below the modulus: the product is below
// 2^62, and 2^31 = 1 modulo 2^31 - 1 folds its high bits onto the low ones
// (a Mersenne reduction; the same result as Schrage's decomposition).
constexpr std::uint32_t multiply_mod(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t product = a * b;
  const std::uint32_t reduced =
      static_cast<std::uint32_t>(product & kModulus) + static_cast<std::uint32_t>(product >> 31);
  return reduced >= kModulus ? reduced - kModulus : reduced;
}

// One step of the generator.
constexpr std::uint32_t next_state(std::uint32_t seed) { return multiply_mod(kMultiplier, seed); }

// 16807^k mod (2^31 - 1) for any k >= 0, by binary powering.
constexpr std::uint32_t multiplier_power(std::uint64_t k) {
  std::uint32_t result = 1, base = static_cast<std::uint32_t>(kMultiplier);
  for (; k != 0; k >>= 1) {
    if (k & 1) result = multiply_mod(result, base);
    base = multiply_mod(base, base);
  }
  return result;
}

// Two steps at once: the multiplier 16807^2 = 282475249 is below the
// modulus, so the second state need not wait for the first.
constexpr std::uint32_t kMultiplierSquared = multiplier_power(2);
constexpr std::uint32_t state_after_two(std::uint32_t seed) { return multiply_mod(kMultiplierSquared, seed); }

// The state k steps after `seed` (k steps before it for k < 0): the stream
// is periodic with period 2^31 - 2, so k is taken modulo the period.
constexpr std::uint32_t jumped_state(std::uint32_t seed, std::int64_t k) {
  std::int64_t r = k % static_cast<std::int64_t>(kPeriod);
  if (r < 0) r += kPeriod;
  return multiply_mod(multiplier_power(static_cast<std::uint64_t>(r)), seed);
}

// SCALE as the generator defines it: 2^-31 shrunk by the factor 1 - 2^-24
// until SCALE * 2^31 < 1, which one pass reaches: 2^-31 - 2^-55 (bits
// 2FFFFFFF).  The deviate itself is formed exactly by deviate_of_state.
constexpr float generator_scale() {
  float scale = 0x1p-31f;
  do {
    scale = held((1.0 - 0x1p-24) * scale);
  } while (!(static_cast<double>(scale) * 0x1p31 < 1.0));
  return scale;
}

// SCALE = (2^24 - 1) 2^-55, an integer of 24 bits times a power of two.
constexpr std::int64_t kScaleNumerator = 16777215;
constexpr float kScaleUnit = 0x1p-55f;
static_assert(generator_scale() == static_cast<float>(kScaleNumerator) * kScaleUnit);

// SEED * SCALE rounded once to REAL: SEED * (2^24 - 1) is an exact integer
// of at most 55 bits, converted to float once; the scaling by 2^-55 is exact.
// (A double product rounded to float would round twice.)
inline float deviate_of_state(std::uint32_t seed) {
  return static_cast<float>(static_cast<std::int64_t>(seed) * kScaleNumerator) * kScaleUnit;
}

// A stream held by value, for code that owns its state (the modern
// interface and its fills): the same steps as the library's one stream.
struct LocalStream {
  std::uint32_t state;

  float next() {
    state = next_state(state);
    return deviate_of_state(state);
  }
  void pair(float& first, float& second) {
    const std::uint32_t after_one = next_state(state);
    state = state_after_two(state);
    first = deviate_of_state(after_one);
    second = deviate_of_state(state);
  }
};

// The library's one stream, in the shape of LocalStream, for the samplers'
// kernels when the sixteen exports call them.
struct SharedStream {
  float next() const { return R1UNIF(); }
  void pair(float& first, float& second) const { uniform_pair(first, second); }
};

// The clock seed for a time of day: 10000 h + 100 m + s + 1, or 123457 at
// midnight.
std::int32_t clock_seed_of(int hour, int minute, int second);

void reset_uniform_state();

}  // namespace detail
}  // namespace vrax
