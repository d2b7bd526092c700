#include <cmath>
#include <vector>

#include "random/goodness_of_fit.h"
#include "support/library_test.h"
#include "support/seeded_deviates.h"
#include "vraxdll.h"

namespace vrax {
namespace {

class UniformExportsTest : public testing::LibraryTest {
 protected:
  void seed(std::int32_t value) { VRAXSETSEED(&value); }
  float uniform(float a, float b) { return VRAXUNIFORM(&a, &b); }
  float triangular(float a, float c, float b) { return VRAXTRIANG(&a, &c, &b); }
};

TEST_F(UniformExportsTest, UniformDeviatesAndTheSeedAfterThem) {
  seed(1);
  EXPECT_SAME_BITS(uniform(0, 1), testing::seeded_deviate("uniform").real());
  EXPECT_EQ(VRAXGETSEED(), 16807);
  seed(1);
  EXPECT_SAME_BITS(uniform(10, 20), testing::seeded_deviate("uniform_scaled").real());
  seed(1);
  EXPECT_SAME_BITS(uniform(5, 5), 5.0f);
  EXPECT_SAME_BITS(uniform(2, 1), 1.8684622f);  // B < A: between B and A (U = 0.13153778)
}

TEST_F(UniformExportsTest, TriangularByInversion) {
  seed(1);
  EXPECT_SAME_BITS(triangular(0, 0.5f, 1), testing::seeded_deviate("triangular").real());
  seed(1);
  uniform(0, 1);
  // float-only arithmetic would give 0.068086803, one ulp off.
  EXPECT_EQ(triangular(0, 0, 1), 0.068086796f);
}

TEST_F(UniformExportsTest, TriangularFollowsItsLaw) {
  const struct {
    float a, c, b;  // lower limit, mode, upper limit
  } cases[] = {{0, 0.5f, 1}, {2, 3, 10}, {-1, -1, 4}, {0, 5, 5}, {-3, 1.5f, 2}};
  for (const auto& t : cases) {
    const double a = t.a, c = t.c, b = t.b;
    auto cdf = [&](double x) {
      // These two returns also keep the divisors below from being zero: with c = a the rising
      // branch is not reached, and with c = b the falling one is not.
      if (x <= a) return 0.0;
      if (x >= b) return 1.0;
      return x <= c ? (x - a) * (x - a) / ((b - a) * (c - a)) : 1.0 - (b - x) * (b - x) / ((b - a) * (b - c));
    };
    seed(31415);
    std::vector<float> sample(1000000);
    for (float& x : sample) x = triangular(t.a, t.c, t.b);
    const auto chi = testing::continuous_chi_square(sample, cdf, a, b, 100);
    EXPECT_TRUE(chi.passes()) << "(" << t.a << ", " << t.c << ", " << t.b << "): chi-square " << chi.statistic
                              << " on " << chi.df << " df, p = " << chi.p_value();
  }
}

TEST_F(UniformExportsTest, TriangularWithTheModeAtTheUpperLimitStaysOnTheRisingSide) {
  seed(7);
  for (int i = 0; i < 1000; ++i) {
    float x = triangular(2, 5, 5);
    ASSERT_GE(x, 2.0f);
    ASSERT_LE(x, 5.0f);
  }
}

TEST_F(UniformExportsTest, GetSeedFirstReturnsAStableClockSeed) {
  set_time_of_day(13, 5, 7);
  // The first call fixes the seed it takes from the clock, so the next second does not change it.
  EXPECT_EQ(VRAXGETSEED(), 130508);
  set_time_of_day(13, 5, 8);
  EXPECT_EQ(VRAXGETSEED(), 130508);
}

TEST_F(UniformExportsTest, OutOfRangeSeedIsIgnoredSilently) {
  seed(99);
  seed(-1);
  EXPECT_EQ(VRAXGETSEED(), 99);
  EXPECT_EQ(output(), "");
}

}  // namespace
}  // namespace vrax
