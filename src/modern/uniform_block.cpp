// Uniform blocks: sixteen chains, each stepped by 16807^16, in four vectors
// of four 32-bit states with SSE2 (four vectors, so that the latency of one
// step is hidden behind the others) (the 32-bit products of _mm_mul_epu32 are
// exact, and the Mersenne reduction needs only shifts, masks and adds), or
// in scalar code elsewhere.
//
// The deviate of a state is its REAL nearest to SEED * SCALE.  The vector
// code forms the double product SEED * SCALE (rounded once, to double) and
// rounds it to float: a double rounding, which differs from the exact
// single rounding for three states only (checked over every state by the
// tests); those three are replaced by their exact deviates.
#include "modern/uniform_block.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VRAX_MODERN_AVX2)
#include <immintrin.h>
#endif

namespace vrax::modern {
namespace {

using detail::deviate_of_state;
using detail::next_state;

constexpr int kChains = 16;
constexpr std::uint32_t kStep = detail::multiplier_power(kChains);
constexpr double kScale = 0x1p-31 - 0x1p-55;  // exact in double

// The states whose doubly rounded deviate is one ulp off.
constexpr std::uint32_t kTwiceRounded[3] = {553648129u, 1090519041u, 1107296258u};

#if defined(__SSE2__)

// a * b mod (2^31 - 1) for four states a and a multiplier b, both below
// the modulus.
inline __m128i multiply_mod4(__m128i a, __m128i b) {
  const __m128i low31 = _mm_set1_epi64x(0x7FFFFFFF);
  const __m128i even = _mm_mul_epu32(a, b);                        // lanes 0, 2
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);     // lanes 1, 3
  const __m128i even_sum = _mm_add_epi64(_mm_and_si128(even, low31), _mm_srli_epi64(even, 31));
  const __m128i odd_sum = _mm_add_epi64(_mm_and_si128(odd, low31), _mm_srli_epi64(odd, 31));
  // Each sum is below 2^32 - 1: back into four 32-bit lanes.
  const __m128i sum = _mm_or_si128(_mm_and_si128(even_sum, _mm_set1_epi64x(0xFFFFFFFF)),
                                   _mm_slli_epi64(odd_sum, 32));
  // sum >= 2^31 - 1 exactly when sum + 1 has its top bit set.
  const __m128i over = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1)), 31);
  return _mm_sub_epi32(sum, _mm_and_si128(over, _mm_set1_epi32(0x7FFFFFFF)));
}

// The deviates of four states, rounded twice.
inline __m128 twice_rounded_deviates4(__m128i states) {
  const __m128d scale = _mm_set1_pd(kScale);
  const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(states), scale));
  const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(states, 0xEE)), scale));
  return _mm_movelh_ps(low, high);
}

// Nonzero when one of the four states may be one of the three to mend:
// all three have bits 2 to 23 clear, which about one state in 2^22 shares.
constexpr std::uint32_t kMendFilter = 0x00FFFFFCu;
static_assert((kTwiceRounded[0] & kMendFilter) == 0 && (kTwiceRounded[1] & kMendFilter) == 0 &&
              (kTwiceRounded[2] & kMendFilter) == 0);
inline int mended_states4(__m128i states) {
  const __m128i filtered = _mm_and_si128(states, _mm_set1_epi32(static_cast<int>(kMendFilter)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(filtered, _mm_setzero_si128()));
}

// Stores the deviates of four states at u; where the filter fires (a branch
// almost never taken) all four are formed exactly.
inline void store_deviates4(float* u, __m128i states) {
  _mm_storeu_ps(u, twice_rounded_deviates4(states));
  if (mended_states4(states) != 0) [[unlikely]] {
    alignas(16) std::uint32_t s[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), states);
    for (int lane = 0; lane < 4; ++lane) u[lane] = deviate_of_state(s[lane]);
  }
}

#endif

#if defined(VRAX_MODERN_AVX2)

constexpr int kWideChains = 32;
constexpr std::uint32_t kWideStep = detail::multiplier_power(kWideChains);

[[gnu::target("avx2")]] inline __m256i multiply_mod8(__m256i a, __m256i b) {
  const __m256i low31 = _mm256_set1_epi64x(0x7FFFFFFF);
  const __m256i even = _mm256_mul_epu32(a, b);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), b);
  const __m256i even_sum = _mm256_add_epi64(_mm256_and_si256(even, low31), _mm256_srli_epi64(even, 31));
  const __m256i odd_sum = _mm256_add_epi64(_mm256_and_si256(odd, low31), _mm256_srli_epi64(odd, 31));
  const __m256i sum = _mm256_or_si256(_mm256_and_si256(even_sum, _mm256_set1_epi64x(0xFFFFFFFF)),
                                      _mm256_slli_epi64(odd_sum, 32));
  const __m256i over = _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1)), 31);
  return _mm256_sub_epi32(sum, _mm256_and_si256(over, _mm256_set1_epi32(0x7FFFFFFF)));
}

[[gnu::target("avx2")]] inline void store_deviates8(float* u, __m256i states) {
  const __m256d scale = _mm256_set1_pd(kScale);
  const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(states)), scale));
  const __m128 high =
      _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(states, 1)), scale));
  _mm_storeu_ps(u, low);
  _mm_storeu_ps(u + 4, high);
  const __m256i filtered = _mm256_and_si256(states, _mm256_set1_epi32(static_cast<int>(kMendFilter)));
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(filtered, _mm256_setzero_si256())) != 0) [[unlikely]] {
    alignas(32) std::uint32_t s[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(s), states);
    for (int lane = 0; lane < 8; ++lane) u[lane] = deviate_of_state(s[lane]);
  }
}

// Returns the number of deviates written (a multiple of 32, at most count).
[[gnu::target("avx2")]] std::int64_t wide_uniform_block(detail::LocalStream& stream, float* u,
                                                         std::int64_t count) {
  alignas(32) std::uint32_t first[kWideChains];
  std::uint32_t x = stream.state;
  for (std::uint32_t& s : first) s = x = next_state(x);
  __m256i v[4];
  for (int k = 0; k < 4; ++k) v[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 8 * k));
  const __m256i step = _mm256_set1_epi32(static_cast<int>(kWideStep));
  std::int64_t i = 0;
  for (;;) {
    for (int k = 0; k < 4; ++k) store_deviates8(u + i + 8 * k, v[k]);
    i += kWideChains;
    if (count - i < kWideChains) break;
    for (__m256i& w : v) w = multiply_mod8(w, step);
  }
  alignas(32) std::uint32_t last[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(last), v[3]);
  stream.state = last[7];
  return i;
}

#endif

}  // namespace

void uniform_block(detail::LocalStream& stream, float* u, std::int64_t count) {
  std::int64_t i = 0;
#if defined(VRAX_MODERN_AVX2)
  if (count >= 2 * kWideChains && __builtin_cpu_supports("avx2")) i = wide_uniform_block(stream, u, count);
#endif
#if defined(__SSE2__)
  if (count - i >= 2 * kChains) {
    alignas(16) std::uint32_t first[kChains];
    std::uint32_t x = stream.state;
    for (std::uint32_t& s : first) s = x = next_state(x);
    __m128i v[4];
    for (int k = 0; k < 4; ++k) v[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(first + 4 * k));
    const __m128i step = _mm_set1_epi32(static_cast<int>(kStep));
    for (;;) {
      for (int k = 0; k < 4; ++k) store_deviates4(u + i + 4 * k, v[k]);
      i += kChains;
      if (count - i < kChains) break;
      for (__m128i& w : v) w = multiply_mod4(w, step);
    }
    alignas(16) std::uint32_t last[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), v[3]);
    stream.state = last[3];
  }
#endif
  for (; i < count; ++i) u[i] = stream.next();
}

void BlockStream::refill() {
  const int kept = filled_ - position_;
  if (kept > 0) std::memmove(buffer_, buffer_ + position_, sizeof(float) * kept);
  // The state before the new buffer_[0]: the kept deviates were drawn from it.
  if (filled_ == 0) {
    end_ = start_;
  } else {
    start_ = detail::jumped_state(start_, position_);
  }
  detail::LocalStream stream{end_};
  uniform_block(stream, buffer_ + kept, kBlock - kept);
  end_ = stream.state;
  position_ = 0;
  filled_ = kBlock;
}

}  // namespace vrax::modern
