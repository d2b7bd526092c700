// The summary of Latin hypercube replicates: a small set worked by hand,
// the limits around a known expectation over replicated designs, and the
// checks.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "vrax.h"

namespace {

TEST(LhsReplicates, SmallSetByHand) {
  // Three replicates of four outputs: means 2.5, 4, 7.5; medians
  // (position 2.5) 2.5, 3.5, 7.5; the first quartile (position 1.25)
  // 1.25, 2.25, 5.25.
  const double y[12] = {4, 1, 3, 2, 2, 3, 4, 7, 9, 5, 10, 6};
  const double p[2] = {0.5, 0.25};
  double result[15];
  ASSERT_EQ(vrax_lhs_replicates(3, 4, y, 2, p, 95.0, result), VRAX_OK);
  const double t = 4.302652729911275;  // Student's t, 2 degrees of freedom, 0.975
  auto sd3 = [](double a, double b, double c) {
    const double m = (a + b + c) / 3.0;
    return std::sqrt(((a - m) * (a - m) + (b - m) * (b - m) + (c - m) * (c - m)) / 2.0);
  };
  const struct {
    int s;
    double mean, sd;
  } rows[] = {{0, 14.0 / 3.0, sd3(2.5, 4, 7.5)},
              {1, 13.5 / 3.0, sd3(2.5, 3.5, 7.5)},
              {2, 8.75 / 3.0, sd3(1.25, 2.25, 5.25)}};
  for (const auto& row : rows) {
    const double* r = result + 5 * row.s;
    EXPECT_DOUBLE_EQ(r[0], row.mean) << row.s;
    EXPECT_NEAR(r[1], row.sd, 1e-14) << row.s;
    EXPECT_NEAR(r[2], row.sd / std::sqrt(3.0), 1e-14) << row.s;
    EXPECT_NEAR(r[3], row.mean - t * r[2], 1e-6 * t * r[2]) << row.s;
    EXPECT_NEAR(r[4], row.mean + t * r[2], 1e-6 * t * r[2]) << row.s;
  }
}

TEST(LhsReplicates, LimitsAroundTheExpectationOfReplicatedDesigns) {
  // E[exp(U1) + 3 U2^2 + sqrt(U3)] = (e - 1) + 1 + 2/3.
  const std::int64_t r = 40, n = 500;
  vrax_gen g;
  vrax_gen_init(&g, 77, 0);
  std::vector<double> u(static_cast<std::size_t>(n * 3)), y(static_cast<std::size_t>(r * n));
  for (std::int64_t k = 0; k < r; ++k) {
    ASSERT_EQ(vrax_gen_lhs(&g, n, 3, u.data()), VRAX_OK);
    for (std::int64_t i = 0; i < n; ++i)
      y[k * n + i] = std::exp(u[i]) + 3.0 * u[n + i] * u[n + i] + std::sqrt(u[2 * n + i]);
  }
  double result[5];
  ASSERT_EQ(vrax_lhs_replicates(r, n, y.data(), 0, nullptr, 99.0, result), VRAX_OK);
  const double expectation = std::exp(1.0) - 1.0 + 1.0 + 2.0 / 3.0;
  EXPECT_LT(result[3], expectation);
  EXPECT_GT(result[4], expectation);
  // The standard error of an LHS mean of n = 500 is far below Monte
  // Carlo's sd / sqrt(n) (about 0.04 for this model).
  EXPECT_LT(result[2] * std::sqrt(static_cast<double>(r)), 0.01);
}

TEST(LhsReplicates, NaNWhereUndefinedAndTheChecks) {
  const double y[4] = {1, 2, 3, 4};
  double result[5];
  ASSERT_EQ(vrax_lhs_replicates(1, 4, y, 0, nullptr, 95.0, result), VRAX_OK);
  EXPECT_EQ(result[0], 2.5);
  for (int k = 1; k < 5; ++k) EXPECT_TRUE(std::isnan(result[k])) << k;
  ASSERT_EQ(vrax_lhs_replicates(2, 2, y, 0, nullptr, 0.0, result), VRAX_OK);
  EXPECT_EQ(result[1], std::sqrt(2.0));
  EXPECT_TRUE(std::isnan(result[3]) && std::isnan(result[4]));
  const double bad_p[1] = {1.5};
  double untouched[10] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(vrax_lhs_replicates(2, 2, y, 1, bad_p, 95.0, untouched), VRAX_EARG);
  EXPECT_EQ(vrax_lhs_replicates(0, 2, y, 0, nullptr, 95.0, untouched), VRAX_ECOUNT);
  EXPECT_EQ(vrax_lhs_replicates(2, 0, y, 0, nullptr, 95.0, untouched), VRAX_ECOUNT);
  EXPECT_EQ(vrax_lhs_replicates(2, 2, y, 1, nullptr, 95.0, untouched), VRAX_EARG);
  EXPECT_EQ(vrax_lhs_replicates(2, 2, y, 0, nullptr, NAN, untouched), VRAX_EARG);
  const double inf_y[4] = {1, INFINITY, 3, 4};
  EXPECT_EQ(vrax_lhs_replicates(2, 2, inf_y, 0, nullptr, 95.0, untouched), VRAX_EARG);
  for (const double v : untouched) EXPECT_EQ(v, 7.0);
}

}  // namespace
