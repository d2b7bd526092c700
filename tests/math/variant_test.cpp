// The choice between the two variants of the elementary functions, and the
// property of the log table that lets the fused variant form the reduced
// argument another way (log_reduction.h).  That both give the same bits is
// shown by kernel_hash_test.cpp and tools/math_checks.
#include <gtest/gtest.h>

#include <cmath>

#include "math/log_data.h"
#include "math/variant.h"

namespace vrax::math {
namespace {

TEST(ElementaryVariant, FusedWhereTheCpuHasFma) {
  const Variant saved = current_variant();
  EXPECT_EQ(current_variant() == Variant::fused, fused_variant_available());
  EXPECT_TRUE(select_variant(Variant::separate));
  EXPECT_EQ(current_variant(), Variant::separate);
  EXPECT_EQ(select_variant(Variant::fused), fused_variant_available());
  EXPECT_EQ(current_variant() == Variant::fused, fused_variant_available());
  select_variant(saved);
}

// On subinterval i, [F, F + 2^-8) with F = 1 + i/256, the separate variant
// forms r = (z - F) inv + a and the fused one z inv - 1: the same number
// when a = F inv - 1, and exact in both when inv has 9 significant bits and
// |r| <= 2^-8 on the whole subinterval (r is then a multiple of 2^-61
// below 2^-8).
TEST(ElementaryVariant, LogTableGivesOneReducedArgument) {
  for (int i = 0; i < (1 << detail::kLogTableBits); ++i) {
    const detail::LogEntry& c = detail::kLogTable[i];
    const double inv = c.scaled_inv * 0x1p52;
    const double f = 1.0 + i * 0x1p-8;
    EXPECT_EQ(inv * 512.0, std::floor(inv * 512.0)) << i;
    EXPECT_EQ(c.a, f * inv - 1.0) << i;  // f inv has at most 17 bits: exact
    EXPECT_LE(std::fabs(c.a), 0x1p-8) << i;
    EXPECT_LE(std::fabs(c.a + 0x1p-8 * inv), 0x1p-8) << i;
  }
}

}  // namespace
}  // namespace vrax::math
