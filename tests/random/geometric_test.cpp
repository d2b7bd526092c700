/*
 * Checks the geometric sampler RNGEO, whose deviates count trials up to and including the first
 * success and therefore start at 1. Seeded values and the count of uniforms pin the method, a
 * chi-square test compares large samples with the exact law, and tiny probabilities exercise the
 * limit at the largest integer. Tests that draw set the seed first, since the generator state
 * carries over from call to call.
 */
#include "random/geometric.h"

#include <cmath>
#include <vector>

#include "random/goodness_of_fit.h"
#include "random/uniform.h"
#include "support/library_test.h"

namespace vrax {
namespace {

class GeometricTest : public testing::LibraryTest {};

// The expected values agree with ln U / ln(1 - P) rounded up. The first uniform from seed 1 is
// 7.826368E-6, which gives 16.96 and so 17 for P = 0.5, and 111.6 and so 112 for P = 0.1.
TEST_F(GeometricTest, SeededDeviatesTakeOneUniformEach) {
  const struct {
    float p;
    std::int32_t expected[6];
  } cases[] = {{0.5f, {17, 3, 1, 2, 1, 3}}, {0.1f, {112, 20, 3, 8, 6, 15}}};
  for (const auto& c : cases) {
    R1SEED(1);
    std::int32_t ir[6];
    RNGEO(6, c.p, ir);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ir[i], c.expected[i]) << c.p << " #" << i + 1;
    EXPECT_EQ(testing::uniforms_since(1), 6);
  }
}

TEST_F(GeometricTest, FollowsTheGeometricLaw) {
  for (float p : {0.5f, 0.1f, 0.9f, 0.001f}) {
    std::vector<std::int32_t> sample(1000000);
    R1SEED(4242);
    RNGEO(static_cast<std::int32_t>(sample.size()), p, sample.data());
    const double q = 1.0 - p;
    // The sum stops at 40 / P, where the remaining probability is at most about exp(-40). For P =
    // 0.001 that means 40000 values, pooled into cells by the helper.
    const auto c = testing::discrete_chi_square(
        sample, [&](std::int64_t k) { return std::pow(q, static_cast<double>(k - 1)) * p; }, 1,
        static_cast<std::int64_t>(40.0 / p));
    EXPECT_TRUE(c.passes()) << "P = " << p << ": " << c.statistic << " on " << c.df << " df";
  }
}

TEST_F(GeometricTest, DeviatesBeyondTheIntegerRangeAreTheLargestInteger) {
  // ln(1 - 1e-20) is 0 in REAL; with P = 1e-9 a U below about 0.117 gives
  // a count beyond 2^31 - 1.
  std::vector<std::int32_t> ir(100000);
  R1SEED(99);
  RNGEO(static_cast<std::int32_t>(ir.size()), 1e-20f, ir.data());
  for (std::int32_t x : ir) ASSERT_EQ(x, 2147483647);

  R1SEED(99);
  RNGEO(static_cast<std::int32_t>(ir.size()), 1e-9f, ir.data());
  int largest = 0;
  for (std::int32_t x : ir) {
    ASSERT_GE(x, 1);
    // The comparison adds 1 for a deviate at the limit and 0 otherwise.
    largest += x == 2147483647;
  }
  const double share = std::exp(std::log1p(-1e-9f) * 2147483646.0);  // P(deviate >= 2^31 - 1)
  // The share is about exp(-2.147) = 0.117. Its standard error over 100000 deviates is about
  // 0.001, so the tolerance is close to five of them.
  EXPECT_NEAR(largest / 100000.0, share, 0.005);
}

// A bad count does not hide a bad probability: with NR = 0 and P = 0 both errors must appear, in
// the order of their numbers, before the program stops.
TEST_F(GeometricTest, ArgumentErrorsDrawNothing) {
  const struct {
    const char* name;
    std::int32_t nr;
    float p;
    std::string report;
  } cases[] = {
      {"P = 1", 1, 1.0f,
       testing::records({"", " *** TERMINAL ERROR 2 from RNGEO.  The probability P = 1.000000E+00, but P",
                         " ***          must be greater than 0.0 and less than 1.0.", "Stop - Program terminated."})},
      {"count and P = 0", 0, 0.0f,
       testing::records({"", " *** TERMINAL ERROR 1 from RNGEO.  NR = 0.  NR must be greater than or equal",
                         " ***          to 1.", "",
                         " *** TERMINAL ERROR 2 from RNGEO.  The probability P = 0.000000E+00, but P",
                         " ***          must be greater than 0.0 and less than 1.0.", "Stop - Program terminated."})},
      // A NaN probability lies outside (0, 1).
      {"NaN", 3, std::nanf(""),
       testing::records({"", " *** TERMINAL ERROR 2 from RNGEO.  The probability P = NaN, but P must be",
                         " ***          greater than 0.0 and less than 1.0.", "Stop - Program terminated."})},
  };
  for (const auto& c : cases) {
    // Three elements are needed because the NaN case asks for three deviates.
    std::int32_t ir[3] = {-5, -5, -5};
    const std::string text = expect_process_end([&] { RNGEO(c.nr, c.p, ir); });
    EXPECT_EQ(text, c.report) << c.name;
    EXPECT_EQ(ir[0], -5) << c.name;
  }
}

}  // namespace
}  // namespace vrax
