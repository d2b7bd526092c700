// Rank sensitivity measures on outputs whose measures are known exactly:
// a monotone function of one input, an exact additive rank model, ties,
// and the cases that leave the regression measures NaN.  The comparison
// with independent least squares and Spearman coefficients on random
// samples is in python/tests/test_risk.py (numpy and scipy).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "risk_support.h"
#include "vrax.h"

namespace {

std::vector<double> table_of(std::int64_t n, int d, const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> t(4 * static_cast<std::size_t>(d) + 1, -7.0);
  EXPECT_EQ(vrax_sensitivity(n, d, x.data(), n, y.data(), t.data()), VRAX_OK);
  return t;
}

TEST(Sensitivity, MonotoneInOneInput) {
  // y = exp(-3 x1): ranks reversed on input 1; input 2 has no part in y.
  const std::int64_t n = 400;
  std::vector<double> x = risk_test::uniforms(2 * n, 3), y(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) y[i] = std::exp(-3.0 * x[i]);
  const std::vector<double> t = table_of(n, 2, x, y);
  EXPECT_EQ(t[0], -1.0);                // rho
  EXPECT_NEAR(t[1], -1.0, 1e-12);       // SRRC
  EXPECT_EQ(t[2], -1.0);                // PRCC of an exact fit
  EXPECT_NEAR(t[5], 0.0, 1e-12);        // SRRC of the idle input
  EXPECT_NEAR(t[8], 1.0, 1e-12);        // R^2
  // Contributions: rho's sign kept, magnitudes rho^2 / sum rho^2.
  EXPECT_LT(t[3], -0.9);
  EXPECT_NEAR(t[7], t[4] * std::fabs(t[4]) / (1.0 + t[4] * t[4]), 1e-15);
  EXPECT_NEAR(std::fabs(t[3]) + std::fabs(t[7]), 1.0, 1e-15);
}

TEST(Sensitivity, TiesTakeMidranks) {
  // x = (1, 1, 2, 3), y = (1, 2, 3, 4): midranks (1.5, 1.5, 3, 4) against
  // (1, 2, 3, 4); rho = 4.5 / sqrt(4.5 * 5) = sqrt(0.9).
  const std::vector<double> x = {1, 1, 2, 3}, y = {1, 2, 3, 4};
  const std::vector<double> t = table_of(4, 1, x, y);
  EXPECT_NEAR(t[0], std::sqrt(0.9), 1e-15);
  EXPECT_NEAR(t[1], std::sqrt(0.9), 1e-15);  // one input: SRRC = rho
  EXPECT_NEAR(t[4], 0.9, 1e-15);             // R^2 = rho^2
  EXPECT_EQ(t[3], 1.0);
  // One input: PRCC = rho as well.
  EXPECT_NEAR(t[2], std::sqrt(0.9), 1e-14);
}

TEST(Sensitivity, RegressionMeasuresNaNWhereTheyAreUndefined) {
  const struct {
    const char* name;
    std::int64_t n;
    int d;
    bool constant_input;
  } cases[] = {{"n = d + 1", 4, 3, false}, {"n < d", 2, 5, false}, {"constant input", 50, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = risk_test::uniforms(c.n * c.d, 4), y = risk_test::uniforms(c.n, 5);
    if (c.constant_input)
      for (std::int64_t i = 0; i < c.n; ++i) x[c.n + i] = 3.0;
    const std::vector<double> t = table_of(c.n, c.d, x, y);
    for (int j = 0; j < c.d; ++j) {
      EXPECT_TRUE(std::isnan(t[4 * j + 1]) && std::isnan(t[4 * j + 2])) << j;
      EXPECT_EQ(std::isnan(t[4 * j]), c.constant_input && j == 1) << j;
    }
    EXPECT_TRUE(std::isnan(t[4 * c.d]));
  }
}

TEST(Sensitivity, InvalidArguments) {
  std::vector<double> x = risk_test::uniforms(20, 1), y = risk_test::uniforms(10, 2), t(9, 7.0);
  EXPECT_EQ(vrax_sensitivity(10, 2, x.data(), 9, y.data(), t.data()), VRAX_EARG);
  EXPECT_EQ(vrax_sensitivity(10, 0, x.data(), 10, y.data(), t.data()), VRAX_ECOUNT);
  EXPECT_EQ(vrax_sensitivity(-1, 2, x.data(), 10, y.data(), t.data()), VRAX_ECOUNT);
  EXPECT_EQ(vrax_sensitivity(10, 2, x.data(), 10, nullptr, t.data()), VRAX_EARG);
  EXPECT_EQ(vrax_sensitivity(10, 2, x.data(), 10, y.data(), nullptr), VRAX_EARG);
  y[3] = NAN;
  EXPECT_EQ(vrax_sensitivity(10, 2, x.data(), 10, y.data(), t.data()), VRAX_EARG);
  for (const double v : t) EXPECT_EQ(v, 7.0);
}

}  // namespace
