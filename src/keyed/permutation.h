// A uniformly random permutation by the Fisher-Yates shuffle (Durstenfeld's
// in-place form): out = 0 .. n - 1, then for i = 0 .. n - 2 out[i] is swapped
// with out[i + index_below(n - i)], the index drawn from the draws of
// position start + i.  Every permutation has probability exactly 1 / n!.
// The whole array is one result: a shuffle of n cannot be made of shuffles
// of parts, so the positions start .. start + n - 1 are used together.
#pragma once

#include <cstdint>

#include "keyed/blocks.h"
#include "keyed/index_below.h"

namespace vrax::keyed {

// The permutation's values per block: two, each step taking a 64-bit word.
constexpr int kPermutationPerBlock = 2;

inline void permutation(const Key& key, std::uint64_t start, std::int64_t n, std::int64_t* out) {
  for (std::int64_t i = 0; i < n; ++i) out[i] = i;
  Words4 words{};
  std::uint64_t have = ~std::uint64_t{0};
  for (std::int64_t i = 0; i + 1 < n; ++i) {
    const std::uint64_t position = start + static_cast<std::uint64_t>(i);
    const std::uint64_t j = position / kPermutationPerBlock;
    if (j != have) {
      words = block(key, j, Kind::kPermutation, 0);
      have = j;
    }
    Draws d(key, Kind::kPermutation, position, words.w + (position % kPermutationPerBlock) * 2, 2);
    const std::int64_t pick = i + static_cast<std::int64_t>(index_below(d, static_cast<std::uint64_t>(n - i)));
    const std::int64_t t = out[i];
    out[i] = out[pick];
    out[pick] = t;
  }
}

}  // namespace vrax::keyed
