// Iman and Conover's rank correlation: the achieved Spearman matrix against
// the target over sample sizes and dimensions, every column's values kept
// bit for bit, degenerate samples, repaired and invalid targets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "risk_support.h"
#include "vrax.h"

namespace {

std::string error_text() {
  char buffer[2048];
  vrax_error_text(buffer, sizeof buffer);
  return buffer;
}

// Independent columns of unlike marginals: uniform, exponential-like,
// heavy-tailed and a few values repeated.
std::vector<double> sample(std::int64_t n, int d, std::uint64_t seed) {
  std::vector<double> x = risk_test::uniforms(n * d, seed);
  for (int j = 0; j < d; ++j)
    for (std::int64_t i = 0; i < n; ++i) {
      double& v = x[i + j * n];
      switch (j % 4) {
        case 1: v = -std::log1p(-v); break;
        case 2: v = 1.0 / (1.0 - v); break;
        case 3: v = std::floor(v * 7.0); break;
        default: break;
      }
    }
  return x;
}

std::vector<double> sorted_column(const std::vector<double>& x, std::int64_t n, int j) {
  std::vector<double> c(x.begin() + j * n, x.begin() + (j + 1) * n);
  std::sort(c.begin(), c.end());
  return c;
}

void expect_same_values(const std::vector<double>& before, const std::vector<double>& after, std::int64_t n,
                        int d) {
  for (int j = 0; j < d; ++j) {
    const std::vector<double> a = sorted_column(before, n, j), b = sorted_column(after, n, j);
    EXPECT_TRUE(a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0) << "column " << j;
  }
}

// The largest |achieved - target| over the pairs of columns.
double largest_miss(const std::vector<double>& x, std::int64_t n, int d, const std::vector<double>& target) {
  double worst = 0.0;
  for (int i = 0; i < d; ++i)
    for (int j = i + 1; j < d; ++j) {
      double rho = 0.0;
      vrax_spearman_f64(n, x.data() + i * n, x.data() + j * n, &rho);
      worst = std::max(worst, std::fabs(rho - target[i + j * d]));
    }
  return worst;
}

// AR(1) ranks: rho^|i - j|.
std::vector<double> decaying(int d, double rho) {
  std::vector<double> c(static_cast<std::size_t>(d) * d);
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j) c[i + j * d] = std::pow(rho, std::abs(i - j));
  return c;
}

TEST(RankCorrelate, AchievedSpearmanMatrixNearTheTarget) {
  const struct {
    std::int64_t n;
    int d;
    std::vector<double> target;
  } cases[] = {
      {1000, 2, risk_test::equicorrelation(2, -0.7)},
      {1000, 50, risk_test::random_correlation(50, 200, 3)},
      {10000, 10, decaying(10, 0.8)},
      {10000, 5, risk_test::equicorrelation(5, 0.95)},
      {100000, 3, {1, 0.5, -0.3, 0.5, 1, 0.2, -0.3, 0.2, 1}},
      {100000, 20, risk_test::random_correlation(20, 80, 4)},
      {1000000, 4, decaying(4, -0.6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n) + ", d = " + std::to_string(c.d));
    const std::vector<double> before = sample(c.n, c.d, 11 + c.d);
    std::vector<double> x = before;
    ASSERT_EQ(vrax_rank_correlate(c.n, c.d, x.data(), c.n, c.target.data()), VRAX_OK);
    EXPECT_EQ(error_text(), "");
    expect_same_values(before, x, c.n, c.d);
    // Columns with many ties (every fourth) reach a smaller magnitude.
    EXPECT_LE(largest_miss(x, c.n, c.d, c.target), 4.0 / std::sqrt(static_cast<double>(c.n)) + (c.d > 3) * 0.03);
  }
}

TEST(RankCorrelate, ContinuousColumnsReachTheTargetClosely) {
  // Without ties the van der Waerden scores give the target within about
  // 1/sqrt(n) at worst over 45 pairs.
  const std::int64_t n = 20000;
  const int d = 10;
  std::vector<double> x = risk_test::uniforms(n * d, 99);
  const std::vector<double> target = decaying(d, 0.9);
  ASSERT_EQ(vrax_rank_correlate(n, d, x.data(), n, target.data()), VRAX_OK);
  EXPECT_LE(largest_miss(x, n, d, target), 2.0 / std::sqrt(static_cast<double>(n)));
}

TEST(RankCorrelate, LeadingDimensionLeavesTheGapAlone) {
  const std::int64_t n = 500, ldx = 503;
  const int d = 3;
  std::vector<double> x = risk_test::uniforms(ldx * d, 5), before = x;
  const std::vector<double> target = risk_test::equicorrelation(3, 0.6);
  ASSERT_EQ(vrax_rank_correlate(n, d, x.data(), ldx, target.data()), VRAX_OK);
  for (int j = 0; j < d; ++j)
    for (std::int64_t i = n; i < ldx; ++i) EXPECT_EQ(x[i + j * ldx], before[i + j * ldx]);
}

TEST(RankCorrelate, DegenerateSamplesKeepTheirValues) {
  const struct {
    const char* name;
    std::int64_t n;
    int d;
  } cases[] = {{"n < d", 4, 8}, {"n = d", 5, 5}, {"one row", 1, 3}, {"no rows", 0, 3}, {"two rows", 2, 2}};
  for (const auto& c : cases) {
    std::vector<double> x = sample(c.n, c.d, 3), before = x;
    const std::vector<double> target = risk_test::equicorrelation(c.d, 0.5);
    ASSERT_EQ(vrax_rank_correlate(c.n, c.d, x.data(), c.n, target.data()), VRAX_OK) << c.name;
    expect_same_values(before, x, c.n, c.d);
  }
  // A constant column, an all-tied pair and a copy of another column.
  const std::int64_t n = 2000;
  std::vector<double> x = risk_test::uniforms(n * 4, 8);
  for (std::int64_t i = 0; i < n; ++i) {
    x[i] = 2.5;
    x[i + n] = i % 2;
    x[i + 3 * n] = x[i + 2 * n];
  }
  const std::vector<double> before = x;
  const std::vector<double> target = decaying(4, 0.7);
  ASSERT_EQ(vrax_rank_correlate(n, 4, x.data(), n, target.data()), VRAX_OK);
  expect_same_values(before, x, n, 4);
  double rho = 0.0;
  vrax_spearman_f64(n, x.data() + 2 * n, x.data() + 3 * n, &rho);
  EXPECT_NEAR(rho, 0.7, 4.0 / std::sqrt(static_cast<double>(n)));
}

TEST(RankCorrelate, TargetBeyondTheSemidefiniteIsRepairedWithAWarning) {
  const std::int64_t n = 20000;
  const double target[9] = {1, 0.9, 0.9, 0.9, 1, -0.9, 0.9, -0.9, 1};
  std::vector<double> x = risk_test::uniforms(n * 3, 4), before = x;
  ASSERT_EQ(vrax_rank_correlate(n, 3, x.data(), n, target), VRAX_OK);
  const std::string text = error_text();
  EXPECT_NE(text.find("WARNING"), std::string::npos) << text;
  EXPECT_NE(text.find("Frobenius"), std::string::npos) << text;
  expect_same_values(before, x, n, 3);
  // Closer to the target than independence would be, on every pair.
  for (const auto& [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
    double rho = 0.0;
    vrax_spearman_f64(n, x.data() + i * n, x.data() + j * n, &rho);
    EXPECT_GT(rho * target[i + 3 * j], 0.2) << i << j;
  }
}

TEST(RankCorrelate, InvalidArguments) {
  std::vector<double> x = risk_test::uniforms(30, 1), before = x;
  const double bad[][4] = {{1, 0.5, 0.4, 1}, {1, 2, 2, 1}, {0.5, 0, 0, 1}, {1, NAN, NAN, 1}};
  for (const auto& t : bad) {
    EXPECT_EQ(vrax_rank_correlate(15, 2, x.data(), 15, t), VRAX_EARG);
    EXPECT_EQ(x, before);
  }
  const double ok[4] = {1, 0.5, 0.5, 1};
  EXPECT_EQ(vrax_rank_correlate(15, 2, x.data(), 14, ok), VRAX_EARG);  // ldx < n
  EXPECT_EQ(vrax_rank_correlate(-1, 2, x.data(), 15, ok), VRAX_ECOUNT);
  EXPECT_EQ(vrax_rank_correlate(15, 0, x.data(), 15, ok), VRAX_ECOUNT);
  EXPECT_EQ(vrax_rank_correlate(15, 2, nullptr, 15, ok), VRAX_EARG);
  EXPECT_EQ(vrax_rank_correlate(15, 2, x.data(), 15, nullptr), VRAX_EARG);
  x[7] = INFINITY;
  before = x;
  EXPECT_EQ(vrax_rank_correlate(15, 2, x.data(), 15, ok), VRAX_EARG);
  EXPECT_EQ(x, before);
}

}  // namespace
