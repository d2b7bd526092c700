// The mean of vrax_statistics and vrax_statistics_f64 is the exact mean of
// the values used, correctly rounded, on sets where compensated sums fail
// (cancellation far beyond the double precision, sums beyond the double
// range, subnormal means, ties), in any order; the moments from it are within
// their bounds; infinite values give the IEEE results, in the convergence
// measure too.  The exact values are those of Python's fractions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "modern_test.h"

namespace vrax::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity(), kNaN = std::numeric_limits<double>::quiet_NaN();

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fifteen rows of one variable; a second variable, when given, marks the
// rows it holds a NaN in, which are then left out.
template <class T>
std::vector<double> statistics(const std::vector<T>& x, const std::vector<T>& other = {}) {
  const auto n = static_cast<std::int64_t>(x.size());
  std::vector<T> data(x);
  data.insert(data.end(), other.begin(), other.end());
  std::vector<double> stat(30, -777.0);
  const std::int32_t nvar = other.empty() ? 1 : 2;
  std::int32_t status;
  if constexpr (sizeof(T) == 4)
    status = vrax_statistics(n, nvar, data.data(), n, 0.0, stat.data());
  else
    status = vrax_statistics_f64(n, nvar, data.data(), n, 0.0, stat.data());
  EXPECT_EQ(status, VRAX_OK) << error_text();
  return stat;
}

constexpr double kNormals[10] = {-0.4316036203300851, -1.2014591112692181, 0.265846059594988,
                                 0.9010805660578188,  -0.8755654764932856, -0.47497316148424906,
                                 0.7013263371901939,  -0.7457554109942602, 0.6741239826480175,
                                 -0.2453687270261581};

struct HostileSet {
  const char* name;
  std::vector<double> x;
  double mean, variance, skewness, kurtosis;  // exact, rounded to double
};

std::vector<HostileSet> hostile_sets() {
  std::vector<double> outliers(kNormals, kNormals + 10);
  outliers.push_back(1e12);
  outliers.push_back(-1e12);
  return {
      {"cancellation to 1 of 3", {1e17, -1e17, 1.0}, 0x1.5555555555555p-2, 0x1.ed09bead87c03p+112,
       -0x1.c3d9e1f3067dfp-57, -1.5},
      {"cancellation to 2 of 4", {1e16, -1e16, 1.0, 1.0}, 0.5, 0x1.a4b9cf15c92c9p+105, -0x1.e924a6b0027afp-53, -1.0},
      {"ten normals and +-1e12", outliers, -0x1.e8e886f3a00eap-4, 0x1.3403112cccfc9p+77, 0x1.edc7ddf3ced05p-41, 3.0},
      {"a tie of 1 and the next double, to even", {1.0, 1.0 + 0x1p-52}, 1.0, 0x1p-105, 0.0, -2.0},
      {"a sum beyond the double range", {1e308, 1e308, -1e307}, 0x1.68c23655ddbfep+1022, kInf,
       -0x1.6a09e667f3bcdp-1, -1.5},
      {"a mean of 10^15 against a spread of 2", {1e15 + 1, 1e15 + 2, 1e15 + 3, 1e15 + 5}, 0x1.c6bf526340016p+49,
       0x1.7555555555555p+1, 0x1.bd1516b6380fdp-2, -0x1.277f44c118de6p+0},
      {"a subnormal mean", {0x1p-1074, 0x1p-1074, 0.0, 0x1p-1073}, 0x1p-1074, 0.0, 0.0, -1.0},
  };
}

// The variance within 1e-12 relative; the skewness and the excess kurtosis
// within 1e-12 relative or 1e-15 absolute.
void expect_moments(const double* s, const HostileSet& h) {
  EXPECT_TRUE(same_bits(s[0], h.mean)) << std::hexfloat << s[0] << " vs " << h.mean;
  if (std::isinf(h.variance))
    EXPECT_EQ(s[1], h.variance);
  else
    EXPECT_LE(std::fabs(s[1] - h.variance), 1e-12 * h.variance) << s[1] << " vs " << h.variance;
  EXPECT_LE(std::fabs(s[3] - h.skewness), std::max(1e-12 * std::fabs(h.skewness), 1e-15)) << s[3];
  EXPECT_LE(std::fabs(s[4] - h.kurtosis), std::max(1e-12 * std::fabs(h.kurtosis), 1e-15)) << s[4];
}

TEST(ExactMean, HostileSetsGiveTheExactMeanAndTheirMoments) {
  for (const HostileSet& h : hostile_sets()) {
    SCOPED_TRACE(h.name);
    expect_moments(statistics(h.x).data(), h);
    // The same values among rows that a second variable leaves out.
    std::vector<double> x, other;
    for (double v : h.x) {
      x.insert(x.end(), {1e300, v, -7.0});
      other.insert(other.end(), {kNaN, 1.0, kNaN});
    }
    expect_moments(statistics(x, other).data(), h);
  }
}

TEST(ExactMean, FloatDataAreExactToo) {
  const float big = 1e30f;
  const std::vector<double> s = statistics(std::vector<float>{big, -big, 1.0f});
  EXPECT_TRUE(same_bits(s[0], 0x1.5555555555555p-2)) << s[0];
  EXPECT_LE(std::fabs(s[1] - 0x1.3e9e4eed0ec80p+199), 1e-12 * 0x1.3e9e4eed0ec80p+199);
  EXPECT_EQ(s[4], -1.5);
}

// Values from 2^-140 to 2^121 and their negatives with 3 among them (and so
// as floats): the mean is 3/n, which IEEE division rounds correctly, in
// every order.
TEST(ExactMean, DoesNotDependOnTheOrder) {
  std::mt19937_64 engine(104);
  std::uniform_int_distribution<int> exponent(-140, 120);
  std::uniform_real_distribution<double> fraction(1.0, 2.0);
  std::vector<double> x{3.0};
  for (int i = 0; i < 2500; ++i) {
    const double v = std::ldexp(fraction(engine), exponent(engine));
    x.push_back(v);
    x.push_back(-v);
  }
  const double mean = 3.0 / static_cast<double>(x.size());
  for (int shuffle = 0; shuffle < 10; ++shuffle) {
    std::shuffle(x.begin(), x.end(), engine);
    EXPECT_TRUE(same_bits(statistics(x)[0], mean)) << shuffle;
    EXPECT_TRUE(same_bits(statistics(std::vector<float>(x.begin(), x.end()))[0], mean)) << shuffle;
  }
}

TEST(ExactMean, InfiniteValuesGiveTheIeeeResults) {
  const struct {
    std::vector<double> x;
    double mean, range;
  } cases[] = {
      {{1.0, kInf, 2.0}, kInf, kInf},
      {{1.0, -kInf}, -kInf, kInf},
      {{kInf, 1.0, -kInf}, kNaN, kInf},
      {{kInf, kInf}, kInf, kNaN},
  };
  for (const auto& c : cases) {
    for (const std::vector<double>& s : {statistics(c.x), statistics(std::vector<float>(c.x.begin(), c.x.end()))}) {
      EXPECT_TRUE(std::isnan(c.mean) ? std::isnan(s[0]) : s[0] == c.mean) << s[0];
      for (int row = 1; row <= 4; ++row) EXPECT_TRUE(std::isnan(s[row])) << "row " << row + 1 << ": " << s[row];
      EXPECT_TRUE(std::isnan(c.range) ? std::isnan(s[7]) : s[7] == c.range);
      EXPECT_EQ(s[9], static_cast<double>(c.x.size()));
    }
  }
  // The convergence measure: the whole run's standard deviation is NaN.
  const std::vector<double> x{1.0, 2.0, 3.0, 4.0, kInf};
  const std::vector<float> xf(x.begin(), x.end());
  double measure = 0.0, measure_f = 0.0;
  ASSERT_EQ(vrax_convergence_f64(1, 5, x.data(), &measure), VRAX_OK);
  ASSERT_EQ(vrax_convergence(1, 5, xf.data(), &measure_f), VRAX_OK);
  EXPECT_TRUE(std::isnan(measure));
  EXPECT_TRUE(std::isnan(measure_f));
}

}  // namespace
}  // namespace vrax::testing
