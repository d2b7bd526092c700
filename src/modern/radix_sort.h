// A stable least-significant-digit radix sort of items by an unsigned key:
// 11 bits a pass, from the lowest digit up, each pass a counting sort from
// one buffer into the other.  The counts of every pass come from one read
// of the items, and a pass in which every item has the same digit is
// skipped (the high digits of values within one range, say).  For n items
// it reads and writes them at most ceil(bits / 11) times: linear, where a
// comparison sort takes n log n steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vrax::modern {

constexpr int kRadixBits = 11;
constexpr std::size_t kRadixBuckets = std::size_t{1} << kRadixBits;

// The room radix_sort needs for its counts, for keys of `bits` bits.
constexpr std::size_t radix_counts_size(int bits) {
  return static_cast<std::size_t>((bits + kRadixBits - 1) / kRadixBits) * kRadixBuckets;
}

// Sorts items[0 .. n) by key(item), the lowest `bits` bits of a uint64_t,
// keeping the order of equal keys.  `scratch` holds n items and `counts`
// radix_counts_size(bits) values; returns the buffer that holds the sorted
// items (items or scratch).
template <class Item, class Key>
Item* radix_sort(Item* items, Item* scratch, std::size_t n, int bits, std::uint32_t* counts, Key&& key) {
  const int passes = (bits + kRadixBits - 1) / kRadixBits;
  for (std::size_t i = 0; i < static_cast<std::size_t>(passes) * kRadixBuckets; ++i) counts[i] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t k = key(items[i]);
    for (int p = 0; p < passes; ++p) ++counts[p * kRadixBuckets + ((k >> (p * kRadixBits)) & (kRadixBuckets - 1))];
  }
  Item* from = items;
  Item* to = scratch;
  for (int p = 0; p < passes; ++p) {
    std::uint32_t* c = counts + p * kRadixBuckets;
    const std::uint64_t first_digit = (key(from[0]) >> (p * kRadixBits)) & (kRadixBuckets - 1);
    if (c[first_digit] == n) continue;  // one digit for all: nothing moves
    std::uint32_t start = 0;
    for (std::size_t d = 0; d < kRadixBuckets; ++d) {
      const std::uint32_t here = c[d];
      c[d] = start;
      start += here;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t digit = (key(from[i]) >> (p * kRadixBits)) & (kRadixBuckets - 1);
      to[c[digit]++] = from[i];
    }
    std::swap(from, to);
  }
  return from;
}

}  // namespace vrax::modern
