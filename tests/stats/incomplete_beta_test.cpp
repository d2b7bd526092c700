#include <cmath>
#include <cstdint>

#include "stats/incomplete_beta.h"
#include "support/library_test.h"

namespace vrax {
namespace {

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
#include "stats/data/betai_grid.inc"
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

}  // namespace
}  // namespace vrax
