// vrax_statistics and vrax_statistics_f64: the fifteen rows of VRAXSTAT
// computed in double, a row with a NaN left out as a whole, the confidence
// rules, the warnings the export prints, and agreement with the export
// within its single-precision error.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/library_state.h"
#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

class StatisticsTest : public LibraryTest {};

std::vector<double> statistics(const std::vector<float>& x, std::int32_t nvar, double confidence,
                               std::int32_t* status = nullptr) {
  const auto nrow = static_cast<std::int64_t>(x.size()) / nvar;
  std::vector<double> stat(static_cast<std::size_t>(15) * nvar, -777.0);
  const std::int32_t s = vrax_statistics(nrow, nvar, x.data(), nrow, confidence, stat.data());
  if (status != nullptr) *status = s;
  EXPECT_EQ(s, VRAX_OK) << error_text();
  return stat;
}

// Equal, NaN to NaN, or within the relative tolerance.
bool close(double actual, double expected, double relative) {
  if (std::isnan(expected)) return std::isnan(actual);
  if (relative == 0) return actual == expected;
  return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

TEST_F(StatisticsTest, TheFifteenRows) {
  // t(0.975, 1) and the limits of the variance from the chi-square at 1
  // degree of freedom, by scipy; the library's float routines are good to
  // a few parts in 10^5 there.
  const double t1 = 12.706204736, sqrt2 = std::sqrt(2.0);
  // -1 and the float after 1: a mean of 2^-24, below 2^-23.
  const float above_one = 1.0f + 0x1p-23f;
  const double spread = 2.0 + 0x1p-23;
  const struct {
    const char* name;
    std::vector<float> x;  // by columns
    std::int32_t nvar;
    double confidence;
    std::vector<double> expected;  // 15 per variable
    double tolerance;              // relative, for the limits (rows 11 to 14)
  } cases[] = {
      {"two values", {1, 3}, 1, 95.0,
       {2, 2, sqrt2, 0, -2, 1, 3, 2, sqrt2 / 2, 2, 2 - t1, 2 + t1, 0.39809819, 2036.5165, kNaN}, 5e-5},
      {"constant", {4, 4, 4}, 1, 95.0, {4, 0, 0, 0, 0, 4, 4, 0, 0, 3, 4, 4, 0, 0, kNaN}, 0},
      {"one value", {2.5f}, 1, 95.0,
       {2.5, kNaN, kNaN, kNaN, kNaN, 2.5, 2.5, 0, kNaN, 1, kNaN, kNaN, kNaN, kNaN, kNaN}, 0},
      {"no limits at confidence 0", {1, 3}, 1, 0.0,
       {2, 2, sqrt2, 0, -2, 1, 3, 2, sqrt2 / 2, 2, kNaN, kNaN, kNaN, kNaN, kNaN}, 0},
      {"no limits below 0", {1, 3}, 1, -5.0,
       {2, 2, sqrt2, 0, -2, 1, 3, 2, sqrt2 / 2, 2, kNaN, kNaN, kNaN, kNaN, kNaN}, 0},
      // Rows 2 and 4 have a NaN: both variables use rows 1 and 3 only.
      {"a row with a NaN is left out of every variable", {1, kNaNf, 3, 5, 10, 20, 30, kNaNf}, 2, 0.0,
       {2, 2, sqrt2, 0, -2, 1, 3, 2, sqrt2 / 2, 2, kNaN, kNaN, kNaN, kNaN, kNaN,
        20, 200, 10 * sqrt2, 0, -2, 10, 30, 20, sqrt2 / 2, 2, kNaN, kNaN, kNaN, kNaN, kNaN}, 0},
      // Skewness and kurtosis with divisor n, variance with n - 1.
      {"divisors", {0, 0, 0, 4}, 1, 0.0,
       {1, 4, 2, 1.1547005383792515, -2.0 / 3.0, 0, 4, 4, 2, 4, kNaN, kNaN, kNaN, kNaN, kNaN}, 0},
      {"no values at all", {kNaNf, kNaNf}, 1, 95.0,
       {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, 0, kNaN, kNaN, kNaN, kNaN, kNaN}, 0},
      {"a mean near zero has no coefficient of variation", {-1, above_one}, 1, 0.0,
       {0x1p-24, spread * spread / 2, spread / sqrt2, 0, -2, -1, above_one, spread, kNaN, 2, kNaN, kNaN, kNaN,
        kNaN, kNaN},
       0},
  };
  for (const auto& c : cases) {
    const std::vector<double> stat = statistics(c.x, c.nvar, c.confidence);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const int row = static_cast<int>(i % 15) + 1;
      const double tolerance = row >= 11 && row <= 14 ? c.tolerance : 1e-7;
      EXPECT_TRUE(close(stat[i], c.expected[i], c.expected[i] == 0 ? 0 : tolerance))
          << c.name << ", variable " << i / 15 + 1 << ", row " << row << ": " << stat[i] << " vs "
          << c.expected[i];
    }
  }
}

// The variance's limits are variance df / chi2 with the double chi-square
// quantiles of both tails (a = (100 - confidence)/200 in double): at 1 and 3
// degrees of freedom, 2 / chi2 and 12 / chi2 by mpmath at 50 digits.
TEST_F(StatisticsTest, TheVarianceLimitsUseTheDoubleChiSquareQuantiles) {
  const struct {
    std::vector<float> x;
    double confidence, lower, upper;
  } cases[] = {
      {{1, 3}, 99.9, 0.16507554276495671078, 5092957.5122745363702},
      {{1, 3}, 95.0, 0.39809819041082574481, 2036.5165394393399032},
      {{1, 3}, 50.0, 1.5113688601019454641, 19.698408643648748856},
      {{0, 0, 0, 4}, 99.9, 0.67681909488557944344, 785.3933979279521677},
  };
  for (const auto& c : cases) {
    const std::vector<double> stat = statistics(c.x, 1, c.confidence);
    EXPECT_NEAR(stat[12], c.lower, 1e-14 * c.lower) << c.x.size() << " values at " << c.confidence << " %";
    EXPECT_NEAR(stat[13], c.upper, 1e-14 * c.upper) << c.x.size() << " values at " << c.confidence << " %";
  }
}

// The mean's limits are mean -+ t sd / sqrt(n) with the double t quantile at
// 1 - a, a = (100 - confidence)/200 in double: with sd / sqrt(n) = 1 for
// {1, 3} and {0, 0, 0, 4}, mean -+ t(1 - a, n - 1), t by mpmath at 50
// digits.  Every confidence below 100 has its limits, where the float t
// routine failed above 99.999994 %.
TEST_F(StatisticsTest, TheMeanLimitsUseTheDoubleTQuantile) {
  const struct {
    std::vector<float> x;
    double confidence, mean, t;
  } cases[] = {
      {{1, 3}, 99.9, 2, 636.6192487687557707534},
      {{1, 3}, 99.9999999, 2, 636619810.1625383273322},
      {{1, 3}, 50.0, 2, 1.0},
      {{0, 0, 0, 4}, 99.9, 1, 12.92397863668773122879},
      {{0, 0, 0, 4}, 99.9999999, 1, 1301.637193050338469064},
  };
  for (const auto& c : cases) {
    std::int32_t status = 0;
    const std::vector<double> stat = statistics(c.x, 1, c.confidence, &status);
    EXPECT_NEAR(stat[10], c.mean - c.t, 1e-13 * c.t) << c.x.size() << " values at " << c.confidence << " %";
    EXPECT_NEAR(stat[11], c.mean + c.t, 1e-13 * c.t) << c.x.size() << " values at " << c.confidence << " %";
    EXPECT_TRUE(std::isfinite(stat[12]) && std::isfinite(stat[13])) << c.x.size() << " values at " << c.confidence;
  }
}

TEST_F(StatisticsTest, TheLimitsFollowTheConfidenceLevel) {
  std::vector<float> x;
  for (int i = 1; i <= 20; ++i) x.push_back(static_cast<float>(i));
  double width = 0;
  for (double confidence : {50.0, 90.0, 99.0, 99.9}) {
    const std::vector<double> stat = statistics(x, 1, confidence);
    const double w = stat[11] - stat[10], v = stat[13] - stat[12];
    EXPECT_NEAR(stat[10] + stat[11], 2 * stat[0], 1e-12) << confidence;  // centred on the mean
    EXPECT_LT(stat[12], stat[1]) << confidence;
    EXPECT_GT(stat[13], stat[1]) << confidence;
    EXPECT_GT(w, width) << confidence;
    EXPECT_GT(v, 0) << confidence;
    width = w;
  }
}

// The warnings leave the report the export prints (its last line is the
// caller's), with VRAX_OK.  Each modern call's report stands alone; the
// export's traceback shows in its USER row what earlier calls left, so the
// library starts afresh for each export call.
TEST_F(StatisticsTest, WarningsAreTheReportsOfTheExport) {
  const struct {
    const char* name;
    std::vector<float> x;
    std::int16_t nvar;
  } cases[] = {
      {"one row", {3}, 1},
      {"constant", {4, 4, 4}, 1},
      {"the second and third of three variables constant", {1, 2, 3, 5, 5, 5, 0, 0, 0}, 3},
      {"no valid row", {kNaNf, 1, 2, kNaNf}, 2},
      {"a mean near zero", {-1, 1.0f + 0x1p-23f}, 1},
  };
  for (const auto& c : cases) {
    const std::vector<double> stat = statistics(c.x, c.nvar, 95.0);
    const std::string modern = error_text();
    detail::reset_library_state();
    clear_output();
    const auto nrow = static_cast<std::int16_t>(c.x.size() / c.nvar);
    std::vector<float> legacy(static_cast<std::size_t>(15) * c.nvar);
    VRAXSTAT(&nrow, &c.nvar, c.x.data(), &nrow, legacy.data());
    EXPECT_FALSE(modern.empty()) << c.name;
    EXPECT_EQ(modern + "\n", output()) << c.name;
  }
}

// The sums behind the export's statistics are rounded to float at every
// update; its errors grow as sqrt(n) u (tests/stats/univariate_accuracy_test.cpp
// derives these bounds).  The double results are within them of the export's.
TEST_F(StatisticsTest, AgreesWithTheExportWithinItsError) {
  constexpr double kU = 0x1p-24, kK = 4.0;
  std::mt19937_64 engine(20261224);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  const char* kShapes[4] = {"normal(10, 2)", "uniform(0, 1)", "lognormal(0, 1)", "normal(1000, 1)"};
  for (int n : {2, 10, 1000, 32767}) {
    std::vector<float> x(static_cast<std::size_t>(4) * n);
    for (int i = 0; i < n; ++i) {
      x[i] = static_cast<float>(10 + 2 * normal(engine));
      x[n + i] = static_cast<float>(uniform(engine));
      x[2 * n + i] = static_cast<float>(std::exp(normal(engine)));
      x[3 * n + i] = static_cast<float>(1000 + normal(engine));
    }
    const std::vector<double> modern = statistics(x, 4, 95.0);
    std::vector<float> legacy(60);
    const auto nrow = static_cast<std::int16_t>(n), nvar = std::int16_t{4};
    VRAXSTAT(&nrow, &nvar, x.data(), &nrow, legacy.data());
    for (int j = 0; j < 4; ++j) {
      const double* s = &modern[static_cast<std::size_t>(15) * j];
      const float* e = &legacy[static_cast<std::size_t>(15) * j];
      const double walk = std::sqrt(double(n)) + 4, mean = std::fabs(s[0]), sd = s[2], offset = mean / sd;
      const double skew = std::fabs(s[3]), kurt = std::fabs(s[4]);
      const double e_var = kK * kU * (walk + offset);
      const double e_mean = kK * kU * walk * (mean + sd);
      const double e_limit = e_mean + (s[11] - s[0]) * (e_var + 2e-6);
      // The variance's limits here come from the double chi-square
      // quantiles, the export's from CHIIN, within 820 float ulps of the
      // exact ones at 95 % up to 65 degrees of freedom and 16500 above
      // (tests/special/accuracy_test.cpp).
      const double e_chi = (n - 1 <= 65 ? 820.0 : 16500.0) * kU;
      const double bound[14] = {e_mean, e_var * s[1], e_var * sd, kK * kU * (walk * (1 + skew) + 3 * offset),
                                kK * kU * (walk * (3 + kurt) + offset * (1 + 4 * skew)), 0, 0, 0,
                                (e_var + e_mean / mean) * std::fabs(s[8]), 0, e_limit, e_limit,
                                (e_var + e_chi) * s[12], (e_var + e_chi) * s[13]};
      for (int row = 0; row < 14; ++row) {
        if (n == 2 && (row == 3 || row == 4)) continue;  // 0 and -2 up to the export's rounding
        EXPECT_LE(std::fabs(e[row] - s[row]), bound[row] + std::fabs(s[row]) * 0x1p-24)
            << kShapes[j] << ", n = " << n << ", row " << row + 1 << ": " << e[row] << " vs " << s[row];
      }
    }
  }
}

// The two twins run the same algorithm on the same values.
TEST_F(StatisticsTest, FloatAndDoubleDataGiveTheSameBits) {
  std::mt19937 engine(7);
  std::normal_distribution<float> normal(50.0f, 3.0f);
  const std::int64_t nrow = 1001, ldx = 1003;
  std::vector<float> x(static_cast<std::size_t>(3) * ldx);
  for (float& v : x) v = normal(engine);
  x[17] = kNaNf;
  x[ldx + 500] = kNaNf;
  for (int i = 0; i < 1003; i += 7) x[static_cast<std::size_t>(2 * ldx + i)] = -0.0f;
  const std::vector<double> xd(x.begin(), x.end());
  std::vector<double> a(45), b(45);
  ASSERT_EQ(vrax_statistics(nrow, 3, x.data(), ldx, 90.0, a.data()), VRAX_OK);
  ASSERT_EQ(vrax_statistics_f64(nrow, 3, xd.data(), ldx, 90.0, b.data()), VRAX_OK);
  for (int i = 0; i < 45; ++i)
    EXPECT_TRUE(std::memcmp(&a[i], &b[i], sizeof(double)) == 0) << "row " << i % 15 + 1 << ": " << a[i] << " vs " << b[i];
  EXPECT_EQ(a[9], 999.0);  // two rows left out of all three
}

// The extremes are the first smallest and largest values, as the export's
// are: it tells the sign of a zero.
TEST_F(StatisticsTest, TheFirstOfEqualExtremesIsKept) {
  const struct {
    std::vector<float> x;
    bool min_negative, max_negative;
  } cases[] = {{{3, -0.0f, 0.0f, 2}, true, false}, {{3, 0.0f, -0.0f, 2}, false, false},
               {{-3, -0.0f, 0.0f}, true, true}, {{-3, 0.0f, -0.0f}, true, false}};
  for (const auto& c : cases) {
    const std::vector<double> stat = statistics(c.x, 1, 0.0);
    EXPECT_EQ(std::signbit(stat[5]), c.min_negative);
    EXPECT_EQ(std::signbit(stat[6]), c.max_negative);
  }
}

}  // namespace
}  // namespace vrax::testing
