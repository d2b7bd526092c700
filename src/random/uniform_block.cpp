// Uniform blocks, the block form of the Lehmer stream of random/uniform.h:
// chains of states, each stepped by 16807^L for L chains, in vector lanes of
// 32-bit states, so that the latency of one step is hidden behind the
// others.  With SSE2, sixteen chains in four vectors of four states; with
// AVX2, where the processor has it (checked at run time), thirty-two chains
// in four vectors of eight, for the blocks of at least 64 deviates, and the
// SSE2 code for what is left.  The 32 x 32-bit products of the even lanes
// are exact, and the Mersenne reduction needs only shifts, masks and adds.
// Without SSE2, scalar code.
//
// The deviate of a state is its REAL nearest to SEED * SCALE.  The vector
// code forms the double product SEED * SCALE (rounded once, to double) and
// rounds it to float: a double rounding, which differs from the exact
// single rounding for three states only (checked over every state by the
// tests); those three are replaced by their exact deviates.
#include "random/uniform_block.h"

#include <algorithm>
#include <cstring>

#include "math/cpu_features.h"
#include "math/integer_lanes.h"
#include "math/lanes.h"

namespace vrax::detail {
namespace {

namespace lanes = math::lanes;

constexpr int kChains = 16;
constexpr std::uint32_t kStep = multiplier_power(kChains);
constexpr double kScale = generator_scale();  // exact in double

// The states whose doubly rounded deviate is one ulp off.
constexpr std::uint32_t kTwiceRounded[3] = {553648129u, 1090519041u, 1107296258u};

// Nonzero when one of the lanes may hold one of the three states to mend:
// all three have bits 2 to 23 clear, which about one state in 2^22 shares.
constexpr std::uint32_t kMendFilter = 0x00FFFFFCu;
static_assert((kTwiceRounded[0] & kMendFilter) == 0 && (kTwiceRounded[1] & kMendFilter) == 0 &&
              (kTwiceRounded[2] & kMendFilter) == 0);

#if defined(__SSE2__)

using Words4 = lanes::Words<4>;
using Pairs4 = lanes::WordPairs<4>;

// a * b mod (2^31 - 1) for four states a and a multiplier b, both below
// the modulus.  The eight-lane version below makes the same steps.
inline Words4 multiply_mod(Words4 a, Words4 b) {
  const Pairs4 even = lanes::even_products(a, b);               // lanes 0, 2
  const Pairs4 odd = lanes::even_products((Words4)((Pairs4)a >> 32), b);  // lanes 1, 3
  const Pairs4 even_sum = (even & kModulus) + (even >> 31);
  const Pairs4 odd_sum = (odd & kModulus) + (odd >> 31);
  // Each sum is below 2^32 - 1: back into four 32-bit lanes.
  const Words4 sum = (Words4)((even_sum & 0xFFFFFFFFu) | (odd_sum << 32));
  // sum >= 2^31 - 1 exactly when sum + 1 has its top bit set.
  const Words4 over = (Words4)((lanes::Signed<4>)(sum + 1u) >> 31);
  return sum - (over & kModulus);
}

// Stores the deviates of four states at u; where the filter fires (a branch
// almost never taken) all four are formed exactly.
inline void store_deviates(float* u, Words4 states) {
  lanes::store_float_lanes(u, lanes::floats_of(lanes::low_doubles(states) * kScale,
                                               lanes::high_doubles(states) * kScale));
  if (lanes::any_set((states & kMendFilter) == 0u)) [[unlikely]] {
    alignas(16) std::uint32_t s[4];
    lanes::store_words(s, states);
    for (int lane = 0; lane < 4; ++lane) u[lane] = deviate_of_state(s[lane]);
  }
}

#endif

#if defined(VRAX_AVX2)

constexpr int kWideChains = 32;
constexpr std::uint32_t kWideStep = multiplier_power(kWideChains);

using Words8 = lanes::Words<8>;
using Pairs8 = lanes::WordPairs<8>;

[[gnu::target("avx2")]] inline Words8 multiply_mod(Words8 a, Words8 b) {
  const Pairs8 even = lanes::even_products(a, b);
  const Pairs8 odd = lanes::even_products((Words8)((Pairs8)a >> 32), b);
  const Pairs8 even_sum = (even & kModulus) + (even >> 31);
  const Pairs8 odd_sum = (odd & kModulus) + (odd >> 31);
  const Words8 sum = (Words8)((even_sum & 0xFFFFFFFFu) | (odd_sum << 32));
  const Words8 over = (Words8)((lanes::Signed<8>)(sum + 1u) >> 31);
  return sum - (over & kModulus);
}

[[gnu::target("avx2")]] inline void store_deviates(float* u, Words8 states) {
  lanes::store_floats(u, lanes::low_doubles(states) * kScale);
  lanes::store_floats(u + 4, lanes::high_doubles(states) * kScale);
  if (lanes::any_set((states & kMendFilter) == 0u)) [[unlikely]] {
    alignas(32) std::uint32_t s[8];
    lanes::store_words(s, states);
    for (int lane = 0; lane < 8; ++lane) u[lane] = deviate_of_state(s[lane]);
  }
}

// Returns the number of deviates written (a multiple of 32, at most count).
[[gnu::target("avx2")]] std::int64_t wide_uniform_block(LocalStream& stream, float* u, std::int64_t count) {
  alignas(32) std::uint32_t first[kWideChains];
  std::uint32_t x = stream.state;
  for (std::uint32_t& s : first) s = x = next_state(x);
  Words8 v[4];
  for (int k = 0; k < 4; ++k) v[k] = lanes::load_words(first + 8 * k, Words8{});
  const Words8 step = Words8{} + kWideStep;
  std::int64_t i = 0;
  for (;;) {
    for (int k = 0; k < 4; ++k) store_deviates(u + i + 8 * k, v[k]);
    i += kWideChains;
    if (count - i < kWideChains) break;
    for (Words8& w : v) w = multiply_mod(w, step);
  }
  alignas(32) std::uint32_t last[8];
  lanes::store_words(last, v[3]);
  stream.state = last[7];
  return i;
}

#endif

}  // namespace

void uniform_block(LocalStream& stream, float* u, std::int64_t count) {
  std::int64_t i = 0;
#if defined(VRAX_AVX2)
  if (count >= 2 * kWideChains && __builtin_cpu_supports("avx2")) i = wide_uniform_block(stream, u, count);
#endif
#if defined(__SSE2__)
  if (count - i >= 2 * kChains) {
    alignas(16) std::uint32_t first[kChains];
    std::uint32_t x = stream.state;
    for (std::uint32_t& s : first) s = x = next_state(x);
    Words4 v[4];
    for (int k = 0; k < 4; ++k) v[k] = lanes::load_words(first + 4 * k, Words4{});
    const Words4 step = Words4{} + kStep;
    for (;;) {
      for (int k = 0; k < 4; ++k) store_deviates(u + i + 4 * k, v[k]);
      i += kChains;
      if (count - i < kChains) break;
      for (Words4& w : v) w = multiply_mod(w, step);
    }
    alignas(16) std::uint32_t last[4];
    lanes::store_words(last, v[3]);
    stream.state = last[3];
  }
#endif
  for (; i < count; ++i) u[i] = stream.next();
}

void BlockStream::refill(int count) {
  const int kept = filled_ - position_;
  if (kept > 0) std::memmove(buffer_, buffer_ + position_, sizeof(float) * kept);
  // The state before the new buffer_[0]: the kept deviates were drawn from it.
  if (filled_ == 0) {
    end_ = start_;
  } else {
    start_ = jumped_state(start_, position_);
  }
  const int added = std::min(std::max(block_, count - kept), kBlock - kept);
  LocalStream stream{end_};
  uniform_block(stream, buffer_ + kept, added);
  end_ = stream.state;
  position_ = 0;
  filled_ = kept + added;
  block_ = kBlock;
}

}  // namespace vrax::detail
