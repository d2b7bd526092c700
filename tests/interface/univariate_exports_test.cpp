// VRAXSTAT: one univariate statistics call with the options fixed for the
// host; VRAXCNVERR: the convergence measure over two such calls and two
// quantile calls.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax {
namespace {

using testing::alike;
using testing::fake_platform;
using testing::records;

constexpr float kGuard = -777.0f;
const float kNaN = std::nanf("");

class UnivariateExportsTest : public testing::LibraryTest {
 protected:
  // Checked after every test, so the calls that end the process must release their workspace too.
  void TearDown() override {
    EXPECT_EQ(fake_platform().blocks_outstanding, 0) << "a workspace was not released";
    LibraryTest::TearDown();
  }
  // Returns 15 elements per variable, stored variable after variable and prefilled with the guard.
  // ldx is the distance between columns of x and may exceed nrow.
  static std::vector<float> stat_of(std::int16_t nrow, std::int16_t nvar, const std::vector<float>& x,
                                    std::int16_t ldx) {
    std::vector<float> stat(15 * nvar, kGuard);
    VRAXSTAT(&nrow, &nvar, x.data(), &ldx, stat.data());
    return stat;
  }
  static float cnverr(std::int16_t m, std::int16_t n, const float* x) { return VRAXCNVERR(&m, &n, x); }
};

TEST_F(UnivariateExportsTest, StatisticsOfEachColumnAndRowFifteenUntouched) {
  // Two variables in a leading dimension of 4, three rows used; the row
  // with a missing value is left out of both.
  const std::vector<float> x = {1, kNaN, 3, 99, 10, 20, 30, 99};
  const std::vector<float> stat = stat_of(3, 2, x, 4);
  // Rows 1 to 10 in order: mean, variance, standard deviation, skewness, excess kurtosis, minimum,
  // maximum, range, coefficient of variation and count. Dropping the row with the NaN leaves 10
  // and 30 in the second variable, hence mean 20 and variance 200. The last four elements are
  // zero-filled and not compared.
  const float expected[2][14] = {{2, 2, 1.4142135f, 0, -2, 1, 3, 2, 0.70710677f, 2},
                                 {20, 200, 14.142136f, 0, -2, 10, 30, 20, 0.70710677f, 2}};
  for (int j = 0; j < 2; ++j) {
    for (int row = 1; row <= 10; ++row)
      EXPECT_SAME_BITS(stat[15 * j + row - 1], expected[j][row - 1]) << "row " << row << " of " << j + 1;
    EXPECT_EQ(stat[15 * j + 14], kGuard);
  }
  // Row 11, the lower 95 percent limit of the mean: 2 - 12.706 * 1.4142 / sqrt(2) = -10.706, with
  // the t quantile for one degree of freedom.
  EXPECT_NEAR(stat[10], -10.706f, 1e-3f);
  // Row 14, the upper limit of the variance: 1 * 2 / 0.00098207 = 2036.5, from the 2.5 percent
  // point of chi-square.
  EXPECT_NEAR(stat[13], 2036.5f, 0.1f);
  EXPECT_EQ(output(), "");
}

TEST_F(UnivariateExportsTest, OneRowPrintsTheWarningAndReturns) {
  const std::vector<float> stat = stat_of(1, 1, {7.5f}, 1);
  EXPECT_EQ(output().find("\n *** WARNING  ERROR 1 from U2STA.  Fewer than two valid observations are"), 0u);
  EXPECT_EQ(output().find("Stop"), std::string::npos);
  for (int row : {1, 6, 7}) EXPECT_EQ(stat[row - 1], 7.5f);
  EXPECT_EQ(stat[9], 1.0f);
  for (int row : {2, 3, 4, 5, 9, 11, 12, 13, 14}) EXPECT_TRUE(std::isnan(stat[row - 1])) << "row " << row;
}

TEST_F(UnivariateExportsTest, NoRowsEndTheProcess) {
  std::string text = expect_process_end([] { stat_of(0, 1, {1}, 1); });
  const std::string report = records({"", " *** TERMINAL ERROR 7 from U2STA.  NROW = 0 and IDO = 0.  If NROW is",
                                       " ***          nonpositive, IDO must be equal to 2 or 3."});
  // Only the start and the last 27 characters, the stop line with its newline, are compared, which
  // leaves room for further errors between them.
  EXPECT_EQ(text.substr(0, report.size()), report);
  EXPECT_EQ(text.substr(text.size() - 27), "Stop - Program terminated.\n");
}

TEST_F(UnivariateExportsTest, ConvergenceMeasureCases) {
  struct Case {
    const char* name;
    std::vector<float> x;
    // The number of observations dropped from the end to form the partial sample, which is then
    // compared with the whole run.
    std::int16_t m;
    float expected;
    const char* warning;  // start of the expected report, or nullptr for none
  };
  const Case cases[] = {
      {"M = 0", {1, 4, 2, 8, 5, 7}, 0, 0.0f, nullptr},
      {"a constant partial sample", {3, 3, 3, 3, 9}, 1, 0.0f,
       "\n *** WARNING  ERROR 2 from U2STA.  The observations on variable 1 are\n"},
      {"one partial sample", {3, 4, 9}, 2, kNaN,
       "\n *** WARNING  ERROR 1 from U2STA.  Fewer than two valid observations are\n"},
      // Partial sample 1..9: mean 5, s.d. sqrt(7.5), quantiles 1, 2.5, 7.5, 9.
      // Whole run 1..9, 5: mean 5, s.d. sqrt(60/9), quantiles 1.1, 2.75,
      // 7.25, 8.9; the largest change is 0.25.
      {"a central value added", {1, 2, 3, 4, 5, 6, 7, 8, 9, 5}, 1,
       static_cast<float>(0.25 / std::sqrt(7.5)), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    const float result = cnverr(c.m, static_cast<std::int16_t>(c.x.size()), c.x.data());
    // alike covers the NaN case, where the comparison would be false. For an expected 0 the
    // tolerance is 0 too, so the result must be exact.
    EXPECT_TRUE(alike(result, c.expected) || std::fabs(result - c.expected) <= 1e-6f * c.expected)
        << result << " vs " << c.expected;
    if (c.warning)
      EXPECT_EQ(output().find(c.warning), 0u) << output();
    else
      EXPECT_EQ(output(), "");
  }
}

// Against the same four calls made by the test, and the largest change
// recomputed in double.
TEST_F(UnivariateExportsTest, ConvergenceMeasureIsTheLargestChangeInPartialStandardDeviations) {
  std::mt19937 engine(99);
  // The values this distribution yields depend on the standard library; the test still holds,
  // since its reference is computed from the same x.
  std::lognormal_distribution<float> value(1.0f, 0.5f);
  std::vector<float> x(32767);
  for (float& v : x) v = value(engine);
  const float proportions[4] = {0.1f, 0.25f, 0.75f, 0.9f};
  const std::int16_t four = 4;
  for (std::int16_t n : {std::int16_t(20), std::int16_t(1000), std::int16_t(32767)}) {
    for (std::int16_t m : {std::int16_t(1), std::int16_t(n / 10), std::int16_t(n / 2)}) {
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(m));
      // Partial sample size and, for a single column, also its leading dimension. For n = 20 it is
      // 19, 18 and 10.
      const std::int16_t np = n - m;
      const std::vector<float> s1 = stat_of(np, 1, x, np), s2 = stat_of(n, 1, x, n);
      float q1[4], q2[4];
      VRAXQTIL(&np, x.data(), &four, proportions, q1);
      VRAXQTIL(&n, x.data(), &four, proportions, q2);
      // Index 2 is row 3, the standard deviation, and index 0 the mean. Changes are formed in
      // double and divided by the partial standard deviation; the result is rounded to float once,
      // in the comparison below, which demands equality.
      double expected = std::fabs(double(s2[2]) - s1[2]) / s1[2];
      expected = std::max(expected, std::fabs(double(s2[0]) - s1[0]) / s1[2]);
      for (int k = 0; k < 4; ++k) expected = std::max(expected, std::fabs(double(q2[k]) - q1[k]) / s1[2]);
      EXPECT_EQ(cnverr(m, n, x.data()), static_cast<float>(expected));
      // Rules out agreement through both sides being zero.
      EXPECT_GT(expected, 0.0);
    }
  }
}

TEST_F(UnivariateExportsTest, ConvergenceMeasureRejectsCountsThatWouldReadPastX) {
  struct Case {
    const char* name;
    std::int16_t m, n;
    std::string report;
  };
  // M = N = 5 leaves a partial sample of 0 rows, and that difference is what the report shows as
  // LDX.
  const Case cases[] = {
      {"M < 0, before anything is read", -1, 5,
       records({"", " *** TERMINAL ERROR 1 from VRAXCNVERR.  M = -1.  M must be greater than or",
                " ***          equal to 0."})},
      {"M = N", 5, 5,
       records({"", " *** TERMINAL ERROR 7 from U2STA.  LDX = 0.  LDX must be greater than or",
                " ***          equal to 1."})},
      // N - M = -32769 would wrap to 32767 in 16 bits.
      {"N - M below -32768 saturates", 1, -32768,
       records({"", " *** TERMINAL ERROR 7 from U2STA.  LDX = -32768.  LDX must be greater than or",
                " ***          equal to 1."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // X is never read on these paths.
    std::string text = expect_process_end([&] { cnverr(c.m, c.n, nullptr); });
    EXPECT_EQ(text.substr(0, c.report.size()), c.report);
    EXPECT_EQ(text.substr(text.size() - 27), "Stop - Program terminated.\n");
  }
}

}  // namespace
}  // namespace vrax
