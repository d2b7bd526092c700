// The one uniform stream of the library: the minimal standard Lehmer
// generator SEED = 16807 * SEED mod (2^31 - 1), each state turned into the
// REAL nearest to SEED * SCALE with SCALE = 2^-31 - 2^-55.  Every sampler
// draws from it, so a seed and a sequence of calls fix every deviate.
#pragma once

#include <cstdint>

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
constexpr std::uint64_t kMultiplier = 16807u;

// One step of the generator, by a 64-bit product and a Mersenne reduction
// (the same result as Schrage's decomposition).
constexpr std::uint32_t next_state(std::uint32_t seed) {
  std::uint64_t product = kMultiplier * seed;
  std::uint32_t reduced = static_cast<std::uint32_t>(product & kModulus) +
                          static_cast<std::uint32_t>(product >> 31);
  return reduced >= kModulus ? reduced - kModulus : reduced;
}

// Two steps at once: the multiplier 16807^2 = 282475249 is below the
// modulus, and its product with a state (under 2^60) reduces the same way,
// so the second state need not wait for the first.
constexpr std::uint32_t state_after_two(std::uint32_t seed) {
  std::uint64_t product = 282475249u * static_cast<std::uint64_t>(seed);
  std::uint32_t reduced = static_cast<std::uint32_t>(product & kModulus) +
                          static_cast<std::uint32_t>(product >> 31);
  return reduced >= kModulus ? reduced - kModulus : reduced;
}

// SEED * SCALE rounded once to REAL: SEED * (2^24 - 1) is an exact integer
// of at most 55 bits, converted to float once; the scaling by 2^-55 is exact.
// (A double product rounded to float would round twice.)
inline float deviate_of_state(std::uint32_t seed) {
  return static_cast<float>(static_cast<std::int64_t>(seed) * 16777215) * 0x1p-55f;
}

// The clock seed for a time of day: 10000 h + 100 m + s + 1, or 123457 at
// midnight.
std::int32_t clock_seed_of(int hour, int minute, int second);

// SCALE as the initialisation derives it (2^-31 shrunk by 1 - 2^-24 until
// SCALE * 2^31 < 1).
float generator_scale();

void reset_uniform_state();

}  // namespace detail
}  // namespace vrax
