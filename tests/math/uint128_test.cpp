// The 128-bit integer on the carries, borrows and roundings where a slip of
// one word would show.
#include <gtest/gtest.h>

#include <cstdint>

#include "math/uint128.h"

namespace vrax::math {
namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

TEST(UInt128, CarriesAndBorrowsCrossTheWords) {
  EXPECT_EQ((UInt128{0, kAll} + UInt128{0, 1}), (UInt128{1, 0}));
  EXPECT_EQ((UInt128{1, 0} - UInt128{0, 1}), (UInt128{0, kAll}));
  EXPECT_EQ((UInt128{5, 3} - UInt128{2, 7}), (UInt128{2, kAll - 3}));
  EXPECT_TRUE((UInt128{0, kAll} < UInt128{1, 0}));
  EXPECT_FALSE((UInt128{1, 0} < UInt128{0, kAll}));
}

TEST(UInt128, ProductsAreExact) {
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  EXPECT_EQ(product(kAll, kAll), (UInt128{kAll - 1, 1}));
  EXPECT_EQ(product(0x100000000ULL, 0x100000000ULL), (UInt128{1, 0}));
  // (2^64 + 3) * 2^32 = 2^96 + 3 * 2^32
  EXPECT_EQ(product(UInt128{1, 3}, 0x80000000u), (UInt128{0x80000000ULL, 0x180000000ULL}));
}

struct RoundingCase {
  const char* name;
  UInt128 value;
  double nearest;
};

TEST(UInt128, ToDoubleRoundsToNearestEven) {
  // Above 2^64 the ulp of a double is 2^12.
  const RoundingCase cases[] = {
      {"below 2^64", {0, kAll}, 0x1p64},
      {"tie rounded down to even", {1, 0x800}, 0x1p64},
      {"above the tie, by a bit far below", {1, 0x801}, 0x1p64 + 0x1p12},
      {"tie rounded up to even", {1, 0x1800}, 0x1p64 + 0x1p13},
      {"a lone bit below the kept ones", {0x8000000000000000ULL, 1}, 0x1p127},
      {"largest", {kAll, kAll}, 0x1p128},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.to_double(), c.nearest);
  }
}

}  // namespace
}  // namespace vrax::math
