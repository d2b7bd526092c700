// The nearest double of a 64-bit integer (math/double_bits.h), which the
// 32-bit build forms from the two 32-bit halves: the cases where a half's
// sign bit, a carry between the halves or a tie would show.
#include <gtest/gtest.h>

#include <cstdint>

#include "math/double_bits.h"

namespace vrax::math {
namespace {

template <typename Int>
struct ConversionCase {
  const char* name;
  Int value;
  double nearest;
};

TEST(IntegerConversion, UnsignedRoundsToNearestEven) {
  const ConversionCase<std::uint64_t> cases[] = {
      {"zero", 0, 0.0},
      {"low half with its top bit", 0x80000000ULL, 0x1p31},
      {"low half full", 0xFFFFFFFFULL, 0x1p32 - 1.0},
      {"both halves", 0x1FFFFFFFFULL, 0x1p33 - 1.0},
      {"tie below 2^53 + 2 to even", (1ULL << 53) + 1, 0x1p53},
      {"tie above 2^53 + 2 to even", (1ULL << 53) + 3, 0x1p53 + 4.0},
      {"2^63", 1ULL << 63, 0x1p63},
      {"tie above 2^63 to even", (1ULL << 63) + 0x400, 0x1p63},
      {"just above that tie", (1ULL << 63) + 0x401, 0x1p63 + 0x1p11},
      {"tie up to even above 2^63", (1ULL << 63) + 0xC00, 0x1p63 + 0x1p12},
      {"largest", ~0ULL, 0x1p64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(double_of_uint64(c.value), c.nearest);
  }
}

TEST(IntegerConversion, SignedRoundsToNearestEven) {
  const ConversionCase<std::int64_t> cases[] = {
      {"minus one", -1, -1.0},
      {"low half one, high half minus one", -0xFFFFFFFFLL, -(0x1p32 - 1.0)},
      {"tie below -2^53 to even", -(1LL << 53) - 1, -0x1p53},
      {"tie to even, magnitude up", -(1LL << 53) - 3, -0x1p53 - 4.0},
      {"exact, low half with its top bit", 0x7FFFFFFF80000000LL, 0x1p63 - 0x1p31},
      {"largest", INT64_MAX, 0x1p63},
      {"smallest", INT64_MIN, -0x1p63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(double_of_int64(c.value), c.nearest);
  }
}

}  // namespace
}  // namespace vrax::math
