// The radix sort against a stable comparison sort, on keys with many ties,
// digits that every key shares (skipped passes) and every key width used.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "modern/radix_sort.h"

namespace vrax::modern {
namespace {

struct Item {
  std::uint64_t key;
  std::uint32_t index;
};

TEST(RadixSort, EqualsAStableSort) {
  std::mt19937_64 engine(3);
  const struct {
    int bits;
    std::uint64_t mask;  // which key bits vary
  } cases[] = {{31, 0x7FFFFFFFu}, {32, 0xFFu}, {63, 0x7FFFFFFFFFFFFFFFu}, {64, 0xFFF0000000000FFFu}, {11, 0x7FFu}};
  for (const auto& c : cases) {
    for (std::size_t n : {std::size_t{1}, std::size_t{5}, std::size_t{5000}, std::size_t{70000}}) {
      std::vector<Item> items(n), scratch(n);
      for (std::size_t i = 0; i < n; ++i) items[i] = {engine() & c.mask & (i % 3 ? ~std::uint64_t{0} : 0xFF), static_cast<std::uint32_t>(i)};
      std::vector<Item> expected = items;
      std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
      std::vector<std::uint32_t> counts(radix_counts_size(c.bits));
      const Item* sorted = radix_sort(items.data(), scratch.data(), n, c.bits, counts.data(),
                                      [](const Item& item) { return item.key; });
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(sorted[i].key, expected[i].key) << c.bits << " " << n << " " << i;
        ASSERT_EQ(sorted[i].index, expected[i].index) << c.bits << " " << n << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vrax::modern
