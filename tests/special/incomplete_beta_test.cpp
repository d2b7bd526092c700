#include <algorithm>
#include <cmath>
#include <cstdint>

#include "special/incomplete_beta.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::records;

class IncompleteBetaTest : public testing::LibraryTest {};

// I_x((N - 2)/2, 1/2) at the arguments that the rank correlation's
// significance forms from N pairs and a coefficient RHO
// (tools/gen_betai_grid.py).
struct SignificancePoint {
  std::int64_t n;
  float rho, a, x;
  double expected;
};
constexpr SignificancePoint kSignificanceGrid[] = {
#include "special/data/betai_grid.inc"
};

TEST_F(IncompleteBetaTest, SignificanceOfTheRankCorrelationForEveryCount) {
  // Near its switch point the continued fraction needs about sqrt(a) terms.
  for (const auto& p : kSignificanceGrid) {
    const float got = betai(p.a, 0.5f, p.x);
    EXPECT_NEAR(got, p.expected, 1e-5 * p.expected)
        << "N = " << p.n << ", RHO = " << p.rho << ": I_x(" << p.a << ", 0.5) at x = " << p.x;
  }
  EXPECT_EQ(output(), "");
  EXPECT_EQ(testing::fake_platform().console_reads, 0);
}

TEST_F(IncompleteBetaTest, LargeEqualParametersConvergeAtTheMedian) {
  // Near the switch point the fraction needs on the order of sqrt(a) terms,
  // beyond the 100 that once bounded it.
  for (float a : {1e3f, 1e5f, 1e7f}) EXPECT_NEAR(betai(a, a, 0.5f), 0.5f, 1e-7f) << a;
  EXPECT_EQ(output(), "");
}

TEST_F(IncompleteBetaTest, KnownValuesAndEnds) {
  for (float x : {0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f}) EXPECT_NEAR(betai(1.0f, 1.0f, x), x, 1e-7f) << x;
  for (float a : {0.5f, 2.0f, 30.0f}) {
    EXPECT_EQ(betai(a, 3.0f, 0.0f), 0.0f);
    EXPECT_EQ(betai(a, 3.0f, 1.0f), 1.0f);
    EXPECT_NEAR(betai(a, a, 0.5f), 0.5f, 1e-6f) << a;
  }
  EXPECT_NEAR(betai(2.5f, 0.5f, 0.3f), 0.018927124f, 1e-7f);
  EXPECT_NEAR(betai(0.5f, 4.5f, 0.8f), 0.99979750f, 1e-6f);
  EXPECT_EQ(output(), "");
}

TEST_F(IncompleteBetaTest, OutsideTheUnitIntervalPausesAndGivesNaN) {
  testing::fake_platform().console_lines = {"any key"};
  EXPECT_TRUE(std::isnan(betai(2.0f, 3.0f, -0.5f)));
  EXPECT_EQ(output(), records({"bad argument x in betai"}));
  EXPECT_EQ(testing::fake_platform().console_reads, 1);
  // At the end of console input the pause goes on at once.
  EXPECT_TRUE(std::isnan(betai(2.0f, 3.0f, 1.5f)));
  EXPECT_EQ(testing::fake_platform().console_reads, 2);
}

TEST_F(IncompleteBetaTest, ContinuedFractionThatDoesNotConvergePausesAndGoesOn) {
  // The iteration limit grows as sqrt(max(a, b)); a NaN argument, or
  // parameters of about 10^19 and more near the switch point, still
  // exhaust it.
  EXPECT_TRUE(std::isnan(betai(2.0f, 3.0f, std::nanf(""))));
  EXPECT_EQ(output(), records({"a or b too big, or MAXIT too small in betacf"}));
  EXPECT_EQ(testing::fake_platform().console_reads, 1);
  clear_output();
  betai(1e30f, 1e30f, 0.5f);
  EXPECT_EQ(output(), records({"a or b too big, or MAXIT too small in betacf"}));
  EXPECT_EQ(testing::fake_platform().console_reads, 2);
}

TEST_F(IncompleteBetaTest, LogGammaInDoublePrecision) {
  for (float x : {0.25f, 1.0f, 2.0f, 4.5f, 10.0f, 171.5f, 1e6f})
    EXPECT_NEAR(loggam(x), std::lgamma(double(x)), 2e-10 * std::max(1.0, std::fabs(std::lgamma(double(x))))) << x;
}

}  // namespace
}  // namespace vrax
