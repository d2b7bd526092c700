// The block form of the Lehmer stream of random/uniform.h: blocks of
// consecutive uniform deviates, computed several states at a time:
// x(i + L) = 16807^L x(i) mod (2^31 - 1), so L chains run side by side (in
// vector lanes where the processor has them) and still give the one
// sequence, bit for bit.
#pragma once

#include <cstdint>

#include "math/cpu_features.h"
#include "random/uniform.h"

namespace vrax::detail {

// u[0 .. count) receive the next `count` deviates of `stream`, which moves
// on by as many steps: the same as `count` calls of stream.next().
// Eight lanes with AVX2 where the processor has them, chosen at run time;
// the same integer steps and the same IEEE operations, so the same bits.
void uniform_block(LocalStream& stream, float* u, std::int64_t count);

constexpr std::int64_t kUniformPiece = 2048;

// Calls use(u, first, count) for the next n deviates of `stream` in pieces
// of kUniformPiece: u[0 .. count) are the deviates for the results first ..
// first + count - 1.
template <class Use>
[[gnu::always_inline]] inline void uniform_pieces(LocalStream& stream, std::int64_t n, Use& use) {
  alignas(32) float u[kUniformPiece];
  for (std::int64_t first = 0; first < n; first += kUniformPiece) {
    const std::int64_t count = n - first < kUniformPiece ? n - first : kUniformPiece;
    uniform_block(stream, u, count);
    use(static_cast<const float*>(u), first, count);
  }
}

#if defined(VRAX_AVX2)
// The same loop compiled for AVX2, so that `use`, inlined here, runs in
// its lanes too.
template <class Use>
[[gnu::target("avx2"), gnu::flatten]] void wide_uniform_pieces(LocalStream& stream, std::int64_t n, Use& use) {
  uniform_pieces(stream, n, use);
}
#endif

// The same as uniform_pieces, in AVX2 code where the processor has it, and
// for a few values (a scalar draw) without a block.
template <class Use>
void for_uniform_pieces(LocalStream& stream, std::int64_t n, Use& use) {
  constexpr std::int64_t kFew = 16;
  if (n <= kFew) {  // a few values (a scalar draw): no block, no dispatch
    float u[kFew];
    for (std::int64_t i = 0; i < n; ++i) u[i] = stream.next();
    use(static_cast<const float*>(u), std::int64_t{0}, n);
    return;
  }
#if defined(VRAX_AVX2)
  if (__builtin_cpu_supports("avx2")) return wide_uniform_pieces(stream, n, use);
#endif
  uniform_pieces(stream, n, use);
}

// A stream that serves its deviates from blocks: the same sequence as the
// stream it starts from, for kernels that draw a varying number of uniforms
// per deviate.  state() is where the stream stands after the deviates
// served so far.
class BlockStream {
 public:
  // `expected` is about the number of deviates the caller will take: the
  // first block is no longer than that (a fill of one value draws a few
  // uniforms, not a whole block); later blocks are full.
  BlockStream(std::uint32_t state, std::int64_t expected)
      : start_(state), block_(expected < kBlock ? (expected < kSmallest ? kSmallest : static_cast<int>(expected)) : kBlock) {}

  // next and pair are forced inline: the samplers' rejection loops call
  // them on every attempt.
  [[gnu::always_inline]] float next() {
    if (position_ == filled_) refill(1);
    return buffer_[position_++];
  }
  [[gnu::always_inline]] void pair(float& first, float& second) {
    if (filled_ - position_ < 2) refill(2);
    first = buffer_[position_];
    second = buffer_[position_ + 1];
    position_ += 2;
  }
  std::uint32_t state() const {
    return jumped_state(start_, static_cast<std::int64_t>(position_));
  }

  // Direct use of the buffer: at least `count` (at most kBlock) deviates
  // not yet served are made available at ahead(); skip(k) serves k of them.
  static constexpr int kBlock = 512;
  static constexpr int kSmallest = 2;
  void make_available(int count) {
    if (filled_ - position_ < count) refill(count);
  }
  const float* ahead() const { return buffer_ + position_; }
  int available() const { return filled_ - position_; }
  void skip(int k) { position_ += k; }

 private:
  // Keeps the deviates not yet served and appends a new block after them,
  // long enough that at least `count` are available.
  void refill(int count);

  std::uint32_t start_;   // the state before buffer_[0]
  std::uint32_t end_ = 0;  // the state after the last deviate in the buffer
  int block_;              // the length of the next block
  int position_ = 0, filled_ = 0;
  alignas(16) float buffer_[kBlock];
};

}  // namespace vrax::detail
