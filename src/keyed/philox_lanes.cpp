// Philox4x32-10 in vector lanes (keyed/philox_lanes.h).
#include "keyed/philox_lanes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "keyed/blocks.h"
#include "keyed/philox.h"
#include "math/cpu_features.h"
#include "math/integer_lanes.h"

namespace vrax::keyed {
namespace {

namespace lanes = math::lanes;

// The rounds of G groups of N blocks, a lane each, in the counter words of
// the scalar form: c0 = j mod 2^32 and c1 = j div 2^32 differ from lane to
// lane, c2 = stream and c3 = kind 2^24 are the same in all.  The G groups
// are independent chains, so their multiplications overlap.  A macro, not
// a function: the eight-lane helpers inline only into code compiled for
// AVX2.
#define VRAX_PHILOX_LANE_ROUNDS(N, G, c0, c1, c2, c3, k0, k1)                                            \
  do {                                                                                                 \
    std::uint32_t r0 = (k0), r1 = (k1);                                                                \
    const lanes::Words<N> m0 = lanes::Words<N>{} + kPhiloxMultiplier0;                                 \
    const lanes::Words<N> m1 = lanes::Words<N>{} + kPhiloxMultiplier1;                                 \
    for (int round = 0; round < kPhiloxRounds; ++round) {                                              \
      if (round > 0) {                                                                                 \
        r0 += kPhiloxWeyl0;                                                                            \
        r1 += kPhiloxWeyl1;                                                                            \
      }                                                                                                \
      for (int g = 0; g < (G); ++g) {                                                                  \
        const lanes::WordPairs<N> e0 = lanes::even_products(c0[g], m0), o0 = lanes::odd_products(c0[g], m0); \
        const lanes::WordPairs<N> e1 = lanes::even_products(c2[g], m1), o1 = lanes::odd_products(c2[g], m1); \
        const lanes::Words<N> low0 = (lanes::Words<N>)((e0 & 0xFFFFFFFFu) | (o0 << 32));               \
        const lanes::Words<N> high0 = (lanes::Words<N>)((e0 >> 32) | (o0 & ~std::uint64_t{0xFFFFFFFFu})); \
        const lanes::Words<N> low1 = (lanes::Words<N>)((e1 & 0xFFFFFFFFu) | (o1 << 32));               \
        const lanes::Words<N> high1 = (lanes::Words<N>)((e1 >> 32) | (o1 & ~std::uint64_t{0xFFFFFFFFu})); \
        c0[g] = high1 ^ c1[g] ^ r0;                                                                    \
        c2[g] = high0 ^ c3[g] ^ r1;                                                                    \
        c1[g] = low1;                                                                                  \
        c3[g] = low0;                                                                                  \
      }                                                                                                \
    }                                                                                                  \
  } while (0)

// Independent groups in flight at once.
constexpr int kGroups = 4;

struct Setup {
  std::uint32_t k0, k1, stream, tag;
};

Setup setup_of(const Key& key, Kind kind) {
  return {static_cast<std::uint32_t>(key.seed), static_cast<std::uint32_t>(key.seed >> 32), key.stream,
          static_cast<std::uint32_t>(kind) << 24};
}

// The counter words c0, c1 of blocks j0 .. j0 + N G - 1.
template <int N>
void counters(std::uint64_t j0, std::uint32_t* low, std::uint32_t* high) {
  for (int lane = 0; lane < N * kGroups; ++lane) {
    const std::uint64_t j = j0 + static_cast<std::uint64_t>(lane);
    low[lane] = static_cast<std::uint32_t>(j);
    high[lane] = static_cast<std::uint32_t>(j >> 32);
  }
}

// Runs of 4 G blocks; returns the number of blocks written.
std::size_t blocks_4(const Setup& s, std::uint64_t j0, std::size_t count, std::uint32_t* out) {
  using W = lanes::Words<4>;
  constexpr std::size_t kRun = 4 * kGroups;
  std::size_t t = 0;
  alignas(16) std::uint32_t low[kRun], high[kRun];
  for (; count - t >= kRun; t += kRun) {
    counters<4>(j0 + t, low, high);
    W c0[kGroups], c1[kGroups], c2[kGroups], c3[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      c0[g] = lanes::load_words(low + 4 * g, W{});
      c1[g] = lanes::load_words(high + 4 * g, W{});
      c2[g] = W{} + s.stream;
      c3[g] = W{} + s.tag;
    }
    VRAX_PHILOX_LANE_ROUNDS(4, kGroups, c0, c1, c2, c3, s.k0, s.k1);
    for (int g = 0; g < kGroups; ++g) lanes::store_interleaved(out + 4 * (t + 4 * g), c0[g], c1[g], c2[g], c3[g]);
  }
  return t;
}

#if defined(VRAX_AVX2)
// The rounds with AVX2's products: the low halves by one multiplication,
// the high ones by a blend of the even and odd products.
#define VRAX_PHILOX_AVX2_ROUNDS() \
    std::uint32_t r0 = s.k0, r1 = s.k1; \
    const W m0 = W{} + kPhiloxMultiplier0, m1 = W{} + kPhiloxMultiplier1; \
    for (int round = 0; round < kPhiloxRounds; ++round) { \
      if (round > 0) { \
        r0 += kPhiloxWeyl0; \
        r1 += kPhiloxWeyl1; \
      } \
      for (int g = 0; g < kGroups; ++g) { \
        const W high0 = lanes::high_products(c0[g], m0), high1 = lanes::high_products(c2[g], m1); \
        const W low0 = lanes::low_products(c0[g], m0), low1 = lanes::low_products(c2[g], m1); \
        c0[g] = high1 ^ c1[g] ^ r0; \
        c2[g] = high0 ^ c3[g] ^ r1; \
        c1[g] = low1; \
        c3[g] = low0; \
      } \
    }

[[gnu::target("avx2")]] std::size_t blocks_8(const Setup& s, std::uint64_t j0, std::size_t count,
                                             std::uint32_t* out) {
  using W = lanes::Words<8>;
  constexpr std::size_t kRun = 8 * kGroups;
  std::size_t t = 0;
  alignas(32) std::uint32_t low[kRun], high[kRun];
  for (; count - t >= kRun; t += kRun) {
    counters<8>(j0 + t, low, high);
    W c0[kGroups], c1[kGroups], c2[kGroups], c3[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      c0[g] = lanes::load_words(low + 8 * g, W{});
      c1[g] = lanes::load_words(high + 8 * g, W{});
      c2[g] = W{} + s.stream;
      c3[g] = W{} + s.tag;
    }
    VRAX_PHILOX_AVX2_ROUNDS();
    for (int g = 0; g < kGroups; ++g) lanes::store_interleaved(out + 4 * (t + 8 * g), c0[g], c1[g], c2[g], c3[g]);
  }
  return t;
}

// (high + 2^31) 2^21 + low, scaled by 2^-53: the uniform of a 64-bit draw
// from its high word (offset to a signed value) and its low word's top 21
// bits, every step exact.
[[gnu::target("avx2"), gnu::always_inline]] inline lanes::Doubles<4> unit(lanes::Doubles<4> high_word,
                                                                          lanes::Doubles<4> low_bits) {
  return ((high_word + 0x1p31) * 0x1p21 + low_bits) * 0x1p-53;
}

// Uniform doubles a + width u, two a block, u from words (0, 1) and (2, 3):
// u = (w_high 2^21 + (w_low >> 11)) 2^-53, every step exact, which is the
// scalar form's top 53 bits of the 64-bit draw times 2^-53; then a + width u
// with the scalar form's two roundings.  Returns the blocks written.
[[gnu::target("avx2")]] std::size_t uniform_8(const Setup& s, std::uint64_t j0, std::size_t count, double a,
                                              double width, double* out) {
  using W = lanes::Words<8>;
  using D = lanes::Doubles<4>;
  constexpr std::size_t kRun = 8 * kGroups;
  std::size_t t = 0;
  alignas(32) std::uint32_t low[kRun], high[kRun];
  const D base = D{} + a, scale = D{} + width;
  for (; count - t >= kRun; t += kRun) {
    counters<8>(j0 + t, low, high);
    W c0[kGroups], c1[kGroups], c2[kGroups], c3[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      c0[g] = lanes::load_words(low + 8 * g, W{});
      c1[g] = lanes::load_words(high + 8 * g, W{});
      c2[g] = W{} + s.stream;
      c3[g] = W{} + s.tag;
    }
    VRAX_PHILOX_AVX2_ROUNDS();
    for (int g = 0; g < kGroups; ++g) {
      // The high words as signed values (offset by 2^31, exact), the low ones' top 21 bits.
      const W first_high = c1[g] ^ 0x80000000u, first_low = c0[g] >> 11;
      const W second_high = c3[g] ^ 0x80000000u, second_low = c2[g] >> 11;
      const D x0 = base + scale * unit(lanes::low_doubles(first_high), lanes::low_doubles(first_low));
      const D x1 = base + scale * unit(lanes::high_doubles(first_high), lanes::high_doubles(first_low));
      const D y0 = base + scale * unit(lanes::low_doubles(second_high), lanes::low_doubles(second_low));
      const D y1 = base + scale * unit(lanes::high_doubles(second_high), lanes::high_doubles(second_low));
      double* o = out + 2 * (t + 8 * g);
      lanes::store_interleaved(o, x0, y0);
      lanes::store_interleaved(o + 8, x1, y1);
    }
  }
  return t;
}

bool has_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

#undef VRAX_PHILOX_LANE_ROUNDS
#if defined(VRAX_AVX2)
#undef VRAX_PHILOX_AVX2_ROUNDS
#endif

std::atomic<int> chosen_width{0};

}  // namespace

void set_philox_lanes(int width) { chosen_width.store(width, std::memory_order_relaxed); }

int widest_philox_lanes() {
#if defined(VRAX_AVX2)
  if (has_avx2()) return 8;
#endif
  return 4;
}

void first_blocks(const Key& key, std::uint64_t j0, Kind kind, std::size_t count, std::uint32_t* out, int width) {
  if (width == 0) width = chosen_width.load(std::memory_order_relaxed);
  if (width == 0) width = widest_philox_lanes();
  const Setup s = setup_of(key, kind);
  std::size_t t = 0;
#if defined(VRAX_AVX2)
  if (width == 8) t = blocks_8(s, j0, count, out);
#endif
  if (width >= 4) t += blocks_4(s, j0 + t, count - t, out + 4 * t);
  for (; t < count; ++t) {
    const Words4 w = block(key, j0 + t, kind, 0);
    for (int k = 0; k < 4; ++k) out[4 * t + k] = w.w[k];
  }
}

std::size_t uniform_blocks(const Key& key, std::uint64_t j0, Kind kind, std::size_t count, double a, double width,
                           double* out) {
#if defined(VRAX_AVX2)
  int chosen = chosen_width.load(std::memory_order_relaxed);
  if (chosen == 0) chosen = widest_philox_lanes();
  if (chosen == 8) return uniform_8(setup_of(key, kind), j0, count, a, width, out);
#else
  (void)key, (void)j0, (void)kind, (void)count, (void)a, (void)width, (void)out;
#endif
  return 0;
}

}  // namespace vrax::keyed
