// The keyed composite and multivariate samplers (gamma, beta, chi-square,
// Student's t, PERT, multivariate normal): refusals, degenerate and extreme
// parameters, split fills, and first moments of every method.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vrax.h"

namespace {

using Fill = std::function<int32_t(vrax_gen*, int64_t, double*)>;

std::vector<double> draw(const Fill& fill, int64_t n, uint64_t seed = 2027, uint64_t position = 0) {
  vrax_gen g{};
  vrax_gen_init(&g, seed, 3);
  g.position = position;
  std::vector<double> out(static_cast<size_t>(n));
  EXPECT_EQ(fill(&g, n, out.data()), VRAX_OK);
  EXPECT_EQ(g.position, position + static_cast<uint64_t>(n));
  return out;
}

Fill gamma(double shape, double scale) {
  return [=](vrax_gen* g, int64_t n, double* o) { return vrax_gen_gamma(g, n, shape, scale, o); };
}
Fill beta(double a, double b) {
  return [=](vrax_gen* g, int64_t n, double* o) { return vrax_gen_beta(g, n, a, b, o); };
}
Fill chisquare(double df) {
  return [=](vrax_gen* g, int64_t n, double* o) { return vrax_gen_chisquare(g, n, df, o); };
}
Fill student_t(double df) {
  return [=](vrax_gen* g, int64_t n, double* o) { return vrax_gen_student_t(g, n, df, o); };
}
Fill pert(double low, double mode, double high, double lambda) {
  return [=](vrax_gen* g, int64_t n, double* o) { return vrax_gen_pert(g, n, low, mode, high, lambda, o); };
}
// The first coordinate of bivariate rows, to reuse the split check.
Fill mvn_first(std::vector<double> mean, std::vector<double> cov) {
  return [=](vrax_gen* g, int64_t n, double* o) {
    const int32_t d = static_cast<int32_t>(mean.size());
    std::vector<double> rows(static_cast<size_t>(n * d));
    const int32_t status = vrax_gen_multivariate_normal(g, n, d, mean.data(), cov.data(), rows.data());
    for (int64_t i = 0; i < n; ++i) o[i] = rows[static_cast<size_t>(i * d)];
    return status;
  };
}

TEST(KeyedComposite, RefusalsLeaveTheGeneratorAndTheArray) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const double mean2[2] = {0, 0}, not_symmetric[4] = {1, 0.5, 0.4, 1}, indefinite[4] = {1, 2, 2, 1},
               negative_diagonal[4] = {1, 0, 0, -1e-3}, zero_diagonal[4] = {0, 1, 1, 0},
               with_nan[4] = {1, nan, nan, 1}, good[4] = {1, 0, 0, 1}, nan_mean[2] = {nan, 0};
  struct Case {
    const char* what;
    Fill call;
    int32_t status;
  };
  const Case cases[] = {
      {"gamma shape 0", gamma(0, 1), VRAX_EARG},
      {"gamma shape inf", gamma(inf, 1), VRAX_EARG},
      {"gamma shape NaN", gamma(nan, 1), VRAX_EARG},
      {"gamma scale < 0", gamma(1, -1), VRAX_EARG},
      {"gamma scale inf", gamma(1, inf), VRAX_EARG},
      {"beta a 0", beta(0, 1), VRAX_EARG},
      {"beta b NaN", beta(1, nan), VRAX_EARG},
      {"chisquare df -1", chisquare(-1), VRAX_EARG},
      {"chisquare df inf", chisquare(inf), VRAX_EARG},
      {"student_t df 0", student_t(0), VRAX_EARG},
      {"student_t df NaN", student_t(nan), VRAX_EARG},
      {"pert mode below low", pert(0, -1, 1, 4), VRAX_EARG},
      {"pert low = high", pert(1, 1, 1, 4), VRAX_EARG},
      {"pert width overflows", pert(-1e308, 0, 1e308, 4), VRAX_EARG},
      {"pert lambda 0", pert(0, 0.5, 1, 0), VRAX_EARG},
      {"pert mode NaN", pert(0, nan, 1, 4), VRAX_EARG},
      {"gamma n < 0", [](vrax_gen* g, int64_t, double* o) { return vrax_gen_gamma(g, -1, 1, 1, o); }, VRAX_ECOUNT},
      {"beta null out", [](vrax_gen* g, int64_t, double*) { return vrax_gen_beta(g, 2, 1, 1, nullptr); }, VRAX_EARG},
      {"mvn d 0", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 0, mean2, good, o); }, VRAX_ECOUNT},
      {"mvn d 10001", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 10001, mean2, good, o); }, VRAX_ECOUNT},
      {"mvn not symmetric", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, mean2, not_symmetric, o); }, VRAX_EARG},
      {"mvn indefinite", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, mean2, indefinite, o); }, VRAX_EARG},
      {"mvn negative diagonal", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, mean2, negative_diagonal, o); }, VRAX_EARG},
      {"mvn zero diagonal", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, mean2, zero_diagonal, o); }, VRAX_EARG},
      {"mvn NaN covariance", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, mean2, with_nan, o); }, VRAX_EARG},
      {"mvn NaN mean", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, nan_mean, good, o); }, VRAX_EARG},
      {"mvn null cov", [=](vrax_gen* g, int64_t, double* o) { return vrax_gen_multivariate_normal(g, 1, 2, mean2, nullptr, o); }, VRAX_EARG},
  };
  for (const Case& c : cases) {
    vrax_gen g{};
    vrax_gen_init(&g, 5, 1);
    double out[2] = {-7, -7};
    EXPECT_EQ(c.call(&g, 2, out), c.status) << c.what;
    EXPECT_EQ(g.position, 0u) << c.what;
    EXPECT_EQ(out[0], -7) << c.what;
    EXPECT_EQ(out[1], -7) << c.what;
  }
}

// Values depend on the position alone: split fills and jumps give one
// call's bits, for each method of each sampler.
TEST(KeyedComposite, SplitFillsAndJumpsGiveOneCallsValues) {
  const Fill fills[] = {gamma(2.5, 1),  gamma(0.3, 2),  gamma(1e6, 1), beta(2, 3),    beta(0.5, 0.5),
                        chisquare(1),   chisquare(7),   student_t(3),  student_t(0.5), pert(0, 2, 10, 4),
                        mvn_first({1, 2}, {2, 1, 1, 3})};
  for (const Fill& f : fills) {
    const std::vector<double> whole = draw(f, 31, 99, 500);
    vrax_gen g{};
    vrax_gen_init(&g, 99, 3);
    g.position = 500;
    std::vector<double> parts(31);
    ASSERT_EQ(f(&g, 5, parts.data()), VRAX_OK);
    ASSERT_EQ(f(&g, 26, parts.data() + 5), VRAX_OK);
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(std::bit_cast<uint64_t>(parts[i]), std::bit_cast<uint64_t>(whole[i])) << i;
    const std::vector<double> tail = draw(f, 6, 99, 525);
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(std::bit_cast<uint64_t>(tail[i]), std::bit_cast<uint64_t>(whole[25 + i])) << i;
  }
}

struct Moments {
  double mean, variance;
};
Moments moments_of(const std::vector<double>& x) {
  double mean = 0;
  for (const double v : x) mean += v;
  mean /= static_cast<double>(x.size());
  double ss = 0;
  for (const double v : x) ss += (v - mean) * (v - mean);
  return {mean, ss / static_cast<double>(x.size() - 1)};
}

// Mean and variance within 5 standard errors (the excess kurtosis sets the
// variance's); every value in the support.
TEST(KeyedComposite, Moments) {
  struct Case {
    const char* what;
    Fill fill;
    double mean, variance, excess_kurtosis, low, high;
  };
  const double inf = HUGE_VAL;
  const Case cases[] = {
      {"gamma 2.5, 2", gamma(2.5, 2), 5, 10, 2.4, 0, inf},
      {"gamma 1", gamma(1, 1), 1, 1, 6, 0, inf},
      {"gamma 0.3", gamma(0.3, 1), 0.3, 0.3, 20, 0, inf},
      {"gamma 1e6", gamma(1e6, 1e-6), 1, 1e-6, 6e-6, 0, inf},
      {"gamma 1e12", gamma(1e12, 1), 1e12, 1e12, 0, 0, inf},
      {"beta 2, 3", beta(2, 3), 0.4, 0.04, -0.64, 0, 1},
      {"beta 0.5, 0.5", beta(0.5, 0.5), 0.5, 0.125, -1.5, 0, 1},
      {"beta 0.2, 5", beta(0.2, 5), 0.2 / 5.2, 0.2 * 5 / (5.2 * 5.2 * 6.2), 20, 0, 1},
      {"chisquare 1", chisquare(1), 1, 2, 12, 0, inf},
      {"chisquare 30", chisquare(30), 30, 60, 0.4, 0, inf},
      {"student_t 5", student_t(5), 0, 5.0 / 3, 6, -inf, inf},
      {"student_t 30", student_t(30), 0, 30.0 / 28, 6.0 / 26, -inf, inf},
      {"student_t inf", student_t(inf), 0, 1, 0, -inf, inf},
      // beta(1.8, 4.2) on [0, 10]
      {"pert 0, 2, 10, 4", pert(0, 2, 10, 4), 3, 3, -2.0 / 9, 0, 10},
  };
  for (const Case& c : cases) {
    const int64_t n = 200000;
    const std::vector<double> x = draw(c.fill, n);
    for (const double v : x) ASSERT_TRUE(v >= c.low && v <= c.high) << c.what << " " << v;
    const Moments m = moments_of(x);
    EXPECT_NEAR(m.mean, c.mean, 5 * std::sqrt(c.variance / n)) << c.what;
    EXPECT_NEAR(m.variance, c.variance, 5 * c.variance * std::sqrt((2 + c.excess_kurtosis) / n)) << c.what;
  }
}

// Tiny shapes: gamma(1e-3) puts about half its mass below the smallest
// normal double (ln X = ln Y + ln(U)/a, median about e^-693); the values are
// then subnormal or 0, never NaN, and the beta of two tiny shapes keeps its
// values at both ends.  scale 0 gives 0.
TEST(KeyedComposite, TinyShapesAndZeroScale) {
  const std::vector<double> x = draw(gamma(1e-3, 1), 20000);
  int64_t below_normal = 0;
  for (const double v : x) {
    ASSERT_TRUE(v >= 0 && std::isfinite(v));
    below_normal += v < std::numeric_limits<double>::min();
  }
  // P(X < 2^-1022) = P(ln U < a (ln 2^-1022 - ln Y)) is about 0.50.
  EXPECT_NEAR(static_cast<double>(below_normal) / 20000, 0.5, 0.02);
  const std::vector<double> scaled = draw(gamma(1e-3, 1e300), 20000);
  int64_t zeros = 0;
  for (size_t i = 0; i < x.size(); ++i) zeros += scaled[i] == 0 && x[i] != 0;
  EXPECT_EQ(zeros, 0);
  int64_t near0 = 0, near1 = 0;
  for (const double v : draw(beta(1e-3, 1e-3), 20000)) {
    ASSERT_TRUE(v >= 0 && v <= 1);
    near0 += v < 1e-100;
    near1 += v == 1;
  }
  // P(B < x) is about x^a / 2 for a = b tiny: 0.397 for x = 1e-100, and
  // 0.482 for the 1 - B < 2^-53 that round to 1.
  EXPECT_NEAR(near0, 7943, 400);
  EXPECT_NEAR(near1, 9640, 400);
  for (const double v : draw(gamma(3, 0), 10)) EXPECT_EQ(v, 0.0);
  for (const double v : draw(student_t(1e-3), 1000)) ASSERT_FALSE(std::isnan(v));
}

// Attempts whose c x lies just above -1, where the rounded (1 + c x)^3 came
// out 0 or below and made these betas NaN (found by the 10^7 fit grid).
TEST(KeyedComposite, AttemptsNextToTheEdgeOfTheGammaMethod) {
  struct Case {
    double a, b;
    uint64_t seed, position;
  };
  const Case cases[] = {{0.7, 1, 3519674230u, 4794020}, {0.1, 0.4, 12345, 5950561},
                        {0.9, 1, 12345, 6843876},      {1, 0.7, 12345, 1132037},
                        {1, 0.7, 12345, 3173581}};
  for (const Case& c : cases) {
    vrax_gen g;
    ASSERT_EQ(vrax_gen_init(&g, c.seed, 0), VRAX_OK);
    ASSERT_EQ(vrax_gen_jump(&g, static_cast<int64_t>(c.position)), VRAX_OK);
    double x = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(vrax_gen_beta(&g, 1, c.a, c.b, &x), VRAX_OK);
    EXPECT_TRUE(x >= 0 && x <= 1) << "beta(" << c.a << ", " << c.b << ") at " << c.position << ": " << x;
  }
}

// Shapes at the ends of the doubles: values in the support, never NaN.
// beta(5e-324, 5e-324) is 0 or 1 with probability 1/2 each, beta of two
// shapes near the largest double about 1/2.
TEST(KeyedComposite, ExtremeShapes) {
  const double tiny = 5e-324, huge = 0x1p1023;
  struct Case {
    const char* what;
    Fill fill;
    double low, high, mean, tolerance;
  };
  const Case cases[] = {
      {"gamma tiny", gamma(tiny, 1), 0, 0, 0, 0},
      {"gamma huge", gamma(huge, 1), huge * 0.999, huge * 1.001, huge, huge * 1e-3},
      {"beta both tiny", beta(tiny, tiny), 0, 1, 0.5, 0.1},
      {"beta tiny and 2", beta(tiny, 2), 0, 0, 0, 0},
      {"beta both huge", beta(huge, huge), 0.4999, 0.5001, 0.5, 1e-4},
      {"chisquare tiny", chisquare(tiny), 0, 0, 0, 0},
      // df/2 rounds to 0: t beyond every double, chi-square 0.
      {"student_t tiny", student_t(tiny), -HUGE_VAL, HUGE_VAL, 0, -1},
      {"pert lambda huge", pert(0, 1, 2, 1e300), 0.999, 1.001, 1, 1e-3},
  };
  for (const Case& c : cases) {
    const std::vector<double> x = draw(c.fill, 200);
    double mean = 0;
    for (const double v : x) {
      ASSERT_TRUE(v >= c.low && v <= c.high) << c.what << " " << v;
      mean += v / 200;
    }
    if (c.tolerance >= 0) {
      EXPECT_NEAR(mean, c.mean, c.tolerance) << c.what;
    } else {
      for (const double v : x) EXPECT_TRUE(std::isinf(v)) << c.what << " " << v;
    }
  }
}

// Rows of a positive definite and of a singular covariance: the sample
// covariance within 5 standard errors, a singular direction exactly
// followed (x2 = 2 x1 for C = [[1, 2], [2, 4]]), and the mean of d = 1.
TEST(KeyedComposite, MultivariateNormalRows) {
  struct Case {
    const char* what;
    std::vector<double> mean, cov;
  };
  const Case cases[] = {
      {"positive definite", {1, -2, 0.5}, {2, 0.6, -0.3, 0.6, 1, 0.2, -0.3, 0.2, 0.5}},
      {"singular", {0, 3}, {1, 2, 2, 4}},
      {"zero", {4, 5}, {0, 0, 0, 0}},
      {"one", {7}, {9}},
  };
  for (const Case& c : cases) {
    const int32_t d = static_cast<int32_t>(c.mean.size());
    const int64_t n = 100000;
    std::vector<double> rows(static_cast<size_t>(n * d));
    vrax_gen g{};
    vrax_gen_init(&g, 11, 0);
    ASSERT_EQ(vrax_gen_multivariate_normal(&g, n, d, c.mean.data(), c.cov.data(), rows.data()), VRAX_OK) << c.what;
    EXPECT_EQ(g.position, static_cast<uint64_t>(n));
    for (int32_t i = 0; i < d; ++i) {
      for (int32_t j = 0; j < d; ++j) {
        double s = 0;
        for (int64_t r = 0; r < n; ++r)
          s += (rows[static_cast<size_t>(r * d + i)] - c.mean[i]) * (rows[static_cast<size_t>(r * d + j)] - c.mean[j]);
        const double cij = c.cov[static_cast<size_t>(i * d + j)];
        const double se = std::sqrt((c.cov[static_cast<size_t>(i * d + i)] * c.cov[static_cast<size_t>(j * d + j)] + cij * cij) / n);
        EXPECT_NEAR(s / n, cij, 5 * se + 1e-300) << c.what << " " << i << " " << j;
      }
    }
    if (std::string(c.what) == "singular") {
      for (int64_t r = 0; r < 100; ++r)
        EXPECT_NEAR(rows[static_cast<size_t>(2 * r + 1)] - 3, 2 * rows[static_cast<size_t>(2 * r)], 1e-12);
    }
  }
}

}  // namespace
