// The nearest correlation matrix by its properties: a correlation matrix
// (symmetric, unit diagonal, semidefinite), the optimality condition of
// the projection onto a convex set, <a - x, y - x> <= 0 for every
// correlation matrix y, and Higham's published example; valid input
// unchanged; the faults of an input.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "risk/matrix.h"
#include "risk_support.h"
#include "vrax.h"

namespace {

std::string error_text() {
  char buffer[2048];
  vrax_error_text(buffer, sizeof buffer);
  return buffer;
}

double smallest_eigenvalue(int d, const std::vector<double>& c) {
  vrax::risk::Square a(d);
  a.a = c;
  return vrax::risk::smallest_eigenvalue(a);
}

struct Invalid {
  const char* name;
  int d;
  std::vector<double> c;
};

std::vector<Invalid> invalid_matrices() {
  std::vector<Invalid> cases;
  cases.push_back({"Higham's 3 x 3", 3, {1, 1, 0, 1, 1, 1, 0, 1, 1}});
  cases.push_back({"inconsistent signs", 3, {1, 0.9, 0.9, 0.9, 1, -0.9, 0.9, -0.9, 1}});
  // A random correlation matrix with a block of entries set to 0.95: no
  // longer semidefinite.
  for (const int d : {6, 20, 50}) {
    std::vector<double> c = risk_test::random_correlation(d, 3, 100 + d);
    for (int i = 0; i < d / 2; ++i)
      for (int j = d / 2; j < d; ++j) c[i + j * d] = c[j + i * d] = (i + j) % 2 ? 0.95 : -0.95;
    cases.push_back({"perturbed random", d, c});
  }
  return cases;
}

TEST(NearestCorrelation, RepairedMatrixIsTheProjection) {
  for (const Invalid& m : invalid_matrices()) {
    SCOPED_TRACE(std::string(m.name) + ", d = " + std::to_string(m.d));
    const int d = m.d;
    ASSERT_LT(smallest_eigenvalue(d, m.c), -1e-3);
    std::vector<double> x(static_cast<std::size_t>(d) * d);
    double change = -1.0;
    ASSERT_EQ(vrax_nearest_correlation(d, m.c.data(), x.data(), &change), VRAX_OK);
    EXPECT_NE(error_text().find("WARNING"), std::string::npos);
    double distance = 0.0;
    for (int i = 0; i < d; ++i) {
      EXPECT_EQ(x[i + i * d], 1.0);
      for (int j = 0; j < d; ++j) {
        EXPECT_EQ(x[i + j * d], x[j + i * d]);
        distance += (m.c[i + j * d] - x[i + j * d]) * (m.c[i + j * d] - x[i + j * d]);
      }
    }
    EXPECT_DOUBLE_EQ(change, std::sqrt(distance));
    EXPECT_GE(smallest_eigenvalue(d, x), -1e-14);
    // Optimality: a - x makes an obtuse angle with y - x for every
    // correlation matrix y (random ones of rank 2 to d, and the identity).
    for (int trial = 0; trial < 12; ++trial) {
      const std::vector<double> y =
          trial == 0 ? risk_test::equicorrelation(d, 0.0) : risk_test::random_correlation(d, 1 + trial % d + 1, trial);
      double inner = 0.0;
      for (std::size_t k = 0; k < x.size(); ++k) inner += (m.c[k] - x[k]) * (y[k] - x[k]);
      EXPECT_LE(inner, 1e-9 * change) << "trial " << trial;
    }
  }
}

// Higham (2002), section 4: the nearest correlation matrix to the 3 x 3
// matrix of ones and zeros has off-diagonal elements 0.7607 and 0.1573.
TEST(NearestCorrelation, HighamsExample) {
  const double c[9] = {1, 1, 0, 1, 1, 1, 0, 1, 1};
  double x[9], change;
  ASSERT_EQ(vrax_nearest_correlation(3, c, x, &change), VRAX_OK);
  EXPECT_NEAR(x[1], 0.7607, 5e-5);
  EXPECT_NEAR(x[2], 0.1573, 5e-5);
  EXPECT_NEAR(x[5], 0.7607, 5e-5);
}

TEST(NearestCorrelation, CorrelationMatrixComesBackUnchanged) {
  const std::vector<std::pair<int, std::vector<double>>> valid = {
      {1, {1.0}},
      {4, risk_test::equicorrelation(4, 1.0)},  // rank 1: semidefinite, not definite
      {5, risk_test::equicorrelation(5, -0.25)},  // on the boundary: eigenvalue 0
      {30, risk_test::random_correlation(30, 40, 5)},
      {12, risk_test::random_correlation(12, 3, 6)},  // rank 3
  };
  for (const auto& [d, c] : valid) {
    std::vector<double> x(c.size(), -7.0);
    double change = -1.0;
    ASSERT_EQ(vrax_nearest_correlation(d, c.data(), x.data(), &change), VRAX_OK) << d;
    EXPECT_EQ(std::memcmp(x.data(), c.data(), c.size() * sizeof(double)), 0) << d;
    EXPECT_EQ(change, 0.0);
    EXPECT_EQ(error_text(), "");
  }
}

TEST(NearestCorrelation, FaultsAndCounts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<double> c;
    const char* text;
  } faults[] = {
      {"NaN", {1, nan, nan, 1}, "NaN"},
      {"not symmetric", {1, 0.5, 0.4, 1}, "symmetric"},
      {"diagonal", {1, 0.5, 0.5, 0.999}, "unit diagonal"},
      {"range", {1, 1.5, 1.5, 1}, "-1 to 1"},
  };
  for (const auto& f : faults) {
    double x[4] = {7, 7, 7, 7}, change = 7;
    EXPECT_EQ(vrax_nearest_correlation(2, f.c.data(), x, &change), VRAX_EARG) << f.name;
    EXPECT_NE(error_text().find(f.text), std::string::npos) << f.name << ": " << error_text();
    EXPECT_EQ(x[0], 7.0);
    EXPECT_EQ(change, 7.0);
  }
  const double one = 1.0;
  double out, change;
  EXPECT_EQ(vrax_nearest_correlation(0, &one, &out, &change), VRAX_ECOUNT);
  EXPECT_EQ(vrax_nearest_correlation(101, &one, &out, &change), VRAX_ECOUNT);
  EXPECT_EQ(vrax_nearest_correlation(1, nullptr, &out, &change), VRAX_EARG);
  EXPECT_EQ(vrax_nearest_correlation(1, &one, nullptr, &change), VRAX_EARG);
  EXPECT_EQ(vrax_nearest_correlation(1, &one, &out, nullptr), VRAX_EARG);
}

}  // namespace
