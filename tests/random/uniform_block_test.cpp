// Uniform blocks against the stream's own steps.
#include <gtest/gtest.h>

#include <vector>

#include "random/uniform.h"
#include "random/uniform_block.h"

namespace vrax::detail {
namespace {

// The vector code rounds SEED * SCALE twice (to double, then to float) and
// mends the states where that differs from one exact rounding.  Those
// states are exactly these three, over the whole cycle.
TEST(UniformBlock, TwiceRoundedDeviatesDifferAtThreeStatesOnly) {
#if defined(_WIN32)
  GTEST_SKIP() << "checked natively; a cross-built run repeats the block tests below";
#else
  std::vector<std::uint32_t> differing;
  for (std::uint32_t seed = 1; seed <= detail::kPeriod; ++seed) {
    const float twice = static_cast<float>(static_cast<double>(seed) * (0x1p-31 - 0x1p-55));
    if (twice != detail::deviate_of_state(seed)) differing.push_back(seed);
  }
  EXPECT_EQ(differing, (std::vector<std::uint32_t>{553648129u, 1090519041u, 1107296258u}));
#endif
}

std::vector<float> by_steps(std::uint32_t state, int count) {
  detail::LocalStream stream{state};
  std::vector<float> u;
  for (int i = 0; i < count; ++i) u.push_back(stream.next());
  return u;
}

TEST(UniformBlock, EqualsTheStepsAcrossTheMendedStatesAndAnyLength) {
  const std::uint32_t starts[] = {1u, 2147483646u, 16807u, detail::jumped_state(553648129u, -5),
                                  detail::jumped_state(1090519041u, -9), detail::jumped_state(1107296258u, -16)};
  for (std::uint32_t start : starts) {
    for (int count : {0, 1, 7, 8, 15, 16, 17, 31, 32, 40, 63, 64, 65, 100, 1001, 4099}) {
      detail::LocalStream stream{start};
      std::vector<float> u(static_cast<std::size_t>(count) + 1, -1.0f);
      uniform_block(stream, u.data(), count);
      const std::vector<float> expected = by_steps(start, count);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), u.begin())) << start << " " << count;
      EXPECT_EQ(u[count], -1.0f);
      EXPECT_EQ(stream.state, detail::jumped_state(start, count)) << start << " " << count;
    }
  }
}

TEST(UniformBlock, BlockStreamServesTheSameSequence) {
  for (std::int64_t expected : {1, 3, 100, 100000}) {
  BlockStream blocks(12345u, expected);
  detail::LocalStream steps{12345u};
  for (int i = 0; i < 5000; ++i) {
    if (i % 3 == 0) {
      float a, b, c, d;
      blocks.pair(a, b);
      steps.pair(c, d);
      ASSERT_EQ(a, c);
      ASSERT_EQ(b, d);
    } else {
      ASSERT_EQ(blocks.next(), steps.next()) << i;
    }
    ASSERT_EQ(blocks.state(), steps.state) << i;
  }
  }
}

}  // namespace
}  // namespace vrax::detail
