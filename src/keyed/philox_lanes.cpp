// Philox4x32-10 in vector lanes (keyed/philox_lanes.h).
#include "keyed/philox_lanes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "keyed/blocks.h"
#include "keyed/philox.h"
#include "math/cpu_features.h"
#include "math/integer_lanes.h"

namespace vrax::keyed {
namespace {

namespace lanes = math::lanes;

// The blocks of one group, a lane each, in the counter words of the scalar
// form: c0 = j mod 2^32 and c1 = j div 2^32 differ from lane to lane (c1
// where j0 + lane carries), c2 = stream and c3 = kind 2^24 for all.
#define VRAX_PHILOX_LANE_ROUNDS(N, c0, c1, c2, c3, k0, k1)                                            \
  do {                                                                                              \
    std::uint32_t r0 = (k0), r1 = (k1);                                                             \
    for (int round = 0; round < kPhiloxRounds; ++round) {                                           \
      if (round > 0) {                                                                              \
        r0 += kPhiloxWeyl0;                                                                         \
        r1 += kPhiloxWeyl1;                                                                         \
      }                                                                                             \
      const lanes::Words<N> m0 = lanes::Words<N>{} + kPhiloxMultiplier0;                            \
      const lanes::Words<N> m1 = lanes::Words<N>{} + kPhiloxMultiplier1;                            \
      const lanes::WordPairs<N> e0 = lanes::even_products(c0, m0), o0 = lanes::odd_products(c0, m0); \
      const lanes::WordPairs<N> e1 = lanes::even_products(c2, m1), o1 = lanes::odd_products(c2, m1); \
      const lanes::Words<N> low0 = (lanes::Words<N>)((e0 & 0xFFFFFFFFu) | (o0 << 32));               \
      const lanes::Words<N> high0 = (lanes::Words<N>)((e0 >> 32) | (o0 & ~std::uint64_t{0xFFFFFFFFu})); \
      const lanes::Words<N> low1 = (lanes::Words<N>)((e1 & 0xFFFFFFFFu) | (o1 << 32));               \
      const lanes::Words<N> high1 = (lanes::Words<N>)((e1 >> 32) | (o1 & ~std::uint64_t{0xFFFFFFFFu})); \
      c0 = high1 ^ c1 ^ r0;                                                                         \
      c2 = high0 ^ c3 ^ r1;                                                                         \
      c1 = low1;                                                                                    \
      c3 = low0;                                                                                    \
    }                                                                                               \
  } while (0)

struct Setup {
  std::uint32_t k0, k1, stream, tag;
};

Setup setup_of(const Key& key, Kind kind) {
  return {static_cast<std::uint32_t>(key.seed), static_cast<std::uint32_t>(key.seed >> 32), key.stream,
          static_cast<std::uint32_t>(kind) << 24};
}

// The low counter words of lanes j0 .. j0 + N - 1 and their high words.
template <int N>
void counters(std::uint64_t j0, std::uint32_t* low, std::uint32_t* high) {
  for (int lane = 0; lane < N; ++lane) {
    const std::uint64_t j = j0 + static_cast<std::uint64_t>(lane);
    low[lane] = static_cast<std::uint32_t>(j);
    high[lane] = static_cast<std::uint32_t>(j >> 32);
  }
}

// Groups of four blocks; returns the number of blocks written.
std::size_t blocks_4(const Setup& s, std::uint64_t j0, std::size_t count, Words4* out) {
  using W = lanes::Words<4>;
  std::size_t t = 0;
  alignas(16) std::uint32_t low[4], high[4], result[16];
  for (; count - t >= 4; t += 4) {
    counters<4>(j0 + t, low, high);
    W c0 = lanes::load_words(low, W{}), c1 = lanes::load_words(high, W{});
    W c2 = W{} + s.stream, c3 = W{} + s.tag;
    VRAX_PHILOX_LANE_ROUNDS(4, c0, c1, c2, c3, s.k0, s.k1);
    lanes::store_interleaved(result, c0, c1, c2, c3);
    std::memcpy(out + t, result, sizeof result);
  }
  return t;
}

#if defined(VRAX_AVX2)
[[gnu::target("avx2")]] std::size_t blocks_8(const Setup& s, std::uint64_t j0, std::size_t count, Words4* out) {
  using W = lanes::Words<8>;
  std::size_t t = 0;
  alignas(32) std::uint32_t low[8], high[8], result[32];
  for (; count - t >= 8; t += 8) {
    counters<8>(j0 + t, low, high);
    W c0 = lanes::load_words(low, W{}), c1 = lanes::load_words(high, W{});
    W c2 = W{} + s.stream, c3 = W{} + s.tag;
    VRAX_PHILOX_LANE_ROUNDS(8, c0, c1, c2, c3, s.k0, s.k1);
    lanes::store_interleaved(result, c0, c1, c2, c3);
    std::memcpy(out + t, result, sizeof result);
  }
  return t;
}

bool has_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

#undef VRAX_PHILOX_LANE_ROUNDS

std::atomic<int> chosen_width{0};

}  // namespace

void set_philox_lanes(int width) { chosen_width.store(width, std::memory_order_relaxed); }

int widest_philox_lanes() {
#if defined(VRAX_AVX2)
  if (has_avx2()) return 8;
#endif
  return 4;
}

void first_blocks(const Key& key, std::uint64_t j0, Kind kind, std::size_t count, Words4* out, int width) {
  if (width == 0) width = chosen_width.load(std::memory_order_relaxed);
  if (width == 0) width = widest_philox_lanes();
  const Setup s = setup_of(key, kind);
  std::size_t t = 0;
#if defined(VRAX_AVX2)
  if (width == 8) t = blocks_8(s, j0, count, out);
#endif
  if (width >= 4) t += blocks_4(s, j0 + t, count - t, out + t);
  for (; t < count; ++t) out[t] = block(key, j0 + t, kind, 0);
}

}  // namespace vrax::keyed
