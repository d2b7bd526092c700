// The fifteen statistics of the one-pass single-precision updating against
// an independent computation in double: two-pass moments, and t and
// chi-square quantiles computed to 20 digits (data/univariate_quantiles.txt).
//
// Tolerances, with u = 2^-24 the unit roundoff of float, n the count and
// w = sqrt(n) + 4 (the final stage adds a few roundings of its own):
// - Every update rounds the running mean, M2, M3 and M4 once each.  The
//   rounding errors are independent with mean zero and add up like a random
//   walk: about sqrt(n) u times the size of the quantity, not n u.
// - Mean: held to u |mean| per step; K u w (|mean| + sd).
// - Variance, relative: K u (w + |mean|/sd).  A rounding of the mean shifts
//   the next deviation d by up to u |mean|, which enters M2 through 2 d e.
// - Skewness, absolute: K u (w (1 + |skew|) + 3 |mean|/sd), since M3 moves
//   by 3 M2 e for a rounding e of the mean; kurtosis, absolute:
//   K u (w (3 + |kurt|) + (1 + 4 |skew|) |mean|/sd), M4 moving by 4 M3 e.
// - Standard deviation and coefficient of variation follow from these; the
//   extremes, range and count are exact.
// - The limits add the error of the quantiles, relative: Hill's t quantile
//   is good to about 1e-6 (kTTolerance); the chi-square root search stops
//   on a bracket of 10 u but finds the root of an approximate distribution
//   function, the Wilson-Hilferty normal form above 65 degrees of freedom,
//   whose quantiles are off by up to about 2.4e-5 (at 199), and the series
//   below, off by up to 1.5e-5 in the upper tail at 1 degree of freedom
//   (kChiTolerance).
// With K = 4 the largest error seen on these data is below a third of its
// bound for the moments and below a half for the limits (the test
// prints the figures); a fault in the update formulas is off by orders of
// magnitude more.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "stats/statistics_rows.h"
#include "stats/univariate_support.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::at;

constexpr double kU = 0x1p-24;
constexpr double kK = 4.0;
constexpr double kTTolerance = 2e-6;
constexpr double kChiTolerance = 5e-5;
constexpr double kPi = 3.14159265358979323846;

struct Quantiles {
  double t, chi_upper, chi_lower;  // at P, at b = 1 - a, at a
};

std::map<int, Quantiles> read_quantiles() {
  std::map<int, Quantiles> table;
  std::ifstream in(std::string(VRAX_TEST_DATA_DIR) + "/univariate_quantiles.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int df;
    Quantiles q;
    fields >> df >> q.t >> q.chi_upper >> q.chi_lower;
    table[df] = q;
  }
  return table;
}

struct Reference {
  double value[14];  // rows 1 to 14
};

Reference two_pass(const float* x, int n, const Quantiles& q) {
  double sum = 0, lo = x[0], hi = x[0];
  for (int i = 0; i < n; ++i) {
    sum += x[i];
    lo = std::min<double>(lo, x[i]);
    hi = std::max<double>(hi, x[i]);
  }
  const double mean = sum / n;
  double m2 = 0, m3 = 0, m4 = 0;
  for (int i = 0; i < n; ++i) {
    const double d = x[i] - mean;
    m2 += d * d;
    m3 += d * d * d;
    m4 += d * d * d * d;
  }
  const double var = m2 / (n - 1), sd = std::sqrt(var), vn = m2 / n;
  const double h = q.t * sd / std::sqrt(double(n));
  return {{mean, var, sd, m3 / (n * std::pow(vn, 1.5)), m4 / (n * vn * vn) - 3, lo, hi, hi - lo, sd / mean,
           double(n), mean - h, mean + h, var * (n - 1) / q.chi_upper, var * (n - 1) / q.chi_lower}};
}

// Bounds by row, from the reference values.
Reference bounds(const Reference& r, int n) {
  const double walk = std::sqrt(double(n)) + 4;  // (+4: the final stage's own roundings)
  const double mean = std::fabs(r.value[0]), sd = r.value[2], offset = mean / sd;
  const double skew = std::fabs(r.value[3]), kurt = std::fabs(r.value[4]);
  const double e_mean = kK * kU * walk * (mean + sd);
  const double e_var = kK * kU * (walk + offset);  // relative
  const double e_skew = kK * kU * (walk * (1 + skew) + 3 * offset);
  const double e_kurt = kK * kU * (walk * (3 + kurt) + offset * (1 + 4 * skew));
  const double cv = std::fabs(r.value[8]);
  const double e_cv = e_var * cv + e_mean / mean * cv;
  const double h = r.value[11] - r.value[0];
  const double e_mean_limit = e_mean + h * (e_var + kTTolerance);
  const double e_var_limit = e_var + kChiTolerance;
  return {{e_mean, e_var * r.value[1], e_var * sd, e_skew, e_kurt, 0, 0, 0, e_cv, 0, e_mean_limit,
           e_mean_limit, e_var_limit * r.value[12], e_var_limit * r.value[13]}};
}

const char* row_label(int row) { return stat_row::kRows[row - 1].label; }

class UnivariateAccuracyTest : public testing::LibraryTest {};

TEST_F(UnivariateAccuracyTest, OnePassStatisticsAgreeWithTwoPassDouble) {
  const std::map<int, Quantiles> quantiles = read_quantiles();
  ASSERT_FALSE(quantiles.empty());
  // Four variables side by side: a simulation output, the unit interval, a
  // skewed lognormal and values far from zero relative to their spread.
  const char* kVariables[4] = {"normal(10, 2)", "uniform(0, 1)", "lognormal(0, 1)", "normal(1000, 1)"};
  std::mt19937_64 engine(20261222);
  auto uniform = [&] { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1p-53; };
  auto normal = [&] { return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * kPi * uniform()); };
  double worst[14] = {};
  for (const auto& [df, q] : quantiles) {
    const int n = df + 1;
    std::vector<float> x(static_cast<std::size_t>(4) * n);
    for (int i = 0; i < n; ++i) {
      x[i] = static_cast<float>(10 + 2 * normal());
      x[n + i] = static_cast<float>(uniform());
      x[2 * n + i] = static_cast<float>(std::exp(normal()));
      x[3 * n + i] = static_cast<float>(1000 + normal());
    }
    std::vector<float> stat(60);
    std::int32_t nmrows = 0;
    UVSTA(0, n, 4, x.data(), n, 0, 0, 0, 95.0f, 95.0f, 0, stat.data(), 15, nmrows);
    for (int j = 1; j <= 4; ++j) {
      SCOPED_TRACE(std::string(kVariables[j - 1]) + ", n = " + std::to_string(n));
      const Reference r = two_pass(&x[static_cast<std::size_t>(j - 1) * n], n, q);
      const Reference b = bounds(r, n);
      for (int row = 1; row <= 14; ++row) {
        const double actual = at(stat, row, j), expected = r.value[row - 1];
        if (n == 2 && (row == 4 || row == 5)) {
          // Two values: skewness 0 and kurtosis -2 exactly, up to rounding.
          EXPECT_NEAR(actual, expected, 1e-6) << row_label(row);
          continue;
        }
        const double bound = b.value[row - 1];
        if (bound == 0) {
          EXPECT_EQ(actual, static_cast<float>(expected)) << row_label(row);
          continue;
        }
        const double ratio = std::fabs(actual - expected) / bound;
        worst[row - 1] = std::max(worst[row - 1], ratio);
        EXPECT_LE(ratio, 1.0) << row_label(row) << ": " << actual << " vs " << expected;
      }
    }
  }
  for (int row = 1; row <= 14; ++row)
    if (worst[row - 1] > 0) std::printf("  largest error of %-17s %.3f of its bound\n", row_label(row), worst[row - 1]);
}

}  // namespace
}  // namespace vrax
