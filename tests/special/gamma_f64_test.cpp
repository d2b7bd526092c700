// Accuracy of the double-precision gamma family against mpmath
// (tools/gen_gamma_f64_reference.py): for each function and each region of
// its domain, the largest relative error (or, where a region says so, the
// error relative to max(|exact|, floor)) must stay within the region's bound.
// VRAX_PRINT_ACCURACY=1 prints the table of largest errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "special/incomplete_gamma_f64.h"
#include "special/log_gamma_f64.h"

namespace vrax::special {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct One {
  double x, hi, lo;
};

const One kLogGamma[] = {
#include "special/data/log_gamma_f64.inc"
};
const One kCorrection[] = {
#include "special/data/log_gamma_correction_f64.inc"
};
const One kLog1pGamma[] = {
#include "special/data/log1p_gamma_f64.inc"
};

struct PQ {
  double a, x, p_hi, p_lo, q_hi, q_lo;
};
const PQ kIncompleteGamma[] = {
#include "special/data/incomplete_gamma_f64.inc"
};

struct Inverse {
  double a, p, q, p_given, hi, lo;
};
const Inverse kInverse[] = {
#include "special/data/inverse_gamma_f64.inc"
};

struct ChiSquare {
  double df, tail, upper, hi, lo;
};
const ChiSquare kChiSquare[] = {
#include "special/data/chi_square_quantile_f64.inc"
};

// |got - exact| / max(|exact|, floor), exact = hi + lo; an exact 0 or
// infinity must be met exactly.
double error_of(double got, double hi, double lo, double floor) {
  if (hi == 0.0 || std::isinf(hi)) return got == hi ? 0.0 : kInf;
  return std::fabs((got - hi) - lo) / std::fmax(std::fabs(hi), floor);
}

template <class Case>
struct Region {
  const char* name;
  std::function<bool(const Case&)> contains;
  double bound;
  double floor = 0.0;
};

std::string text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// Each case is measured in the first region that contains it; every region
// must hold a case.
template <class Case, std::size_t N>
void check(const Case (&cases)[N], const std::function<double(const Case&)>& routine,
           const std::function<std::string(const Case&)>& describe, const std::vector<Region<Case>>& regions) {
  std::vector<double> worst(regions.size(), 0.0);
  std::vector<std::string> where(regions.size());
  std::vector<int> counts(regions.size(), 0);
  for (const Case& c : cases) {
    std::size_t r = 0;
    while (r < regions.size() && !regions[r].contains(c)) ++r;
    ASSERT_LT(r, regions.size()) << describe(c) << " is in no region";
    ++counts[r];
    const double got = routine(c);
    const double error = error_of(got, c.hi, c.lo, regions[r].floor);
    if (!(error <= worst[r])) {
      worst[r] = error;
      where[r] = describe(c) + " gives " + text(got) + ", exact " + text(c.hi);
    }
  }
  const bool print = std::getenv("VRAX_PRINT_ACCURACY") != nullptr;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    EXPECT_GT(counts[r], 0) << regions[r].name << ": no case";
    EXPECT_LE(worst[r], regions[r].bound) << regions[r].name << ": " << where[r];
    if (print) std::printf("%-48s %5d cases %10.3g  %s\n", regions[r].name, counts[r], worst[r], where[r].c_str());
  }
}

std::string describe_x(const One& c) { return "x = " + text(c.x); }
bool any(const One&) { return true; }

TEST(GammaF64Accuracy, LogGamma) {
  check<One>(kLogGamma, [](const One& c) { return log_gamma_f64(c.x); }, describe_x,
             {{"lngamma: 0 < x < 0.75", [](const One& c) { return c.x > 0 && c.x < 0.75; }, 1e-15},
              // Relative also through the zeros at 1 and 2.
              {"lngamma: 0.75 <= x < 2.5", [](const One& c) { return c.x > 0 && c.x < 2.5; }, 1e-15},
              {"lngamma: 2.5 <= x < 10", [](const One& c) { return c.x > 0 && c.x < 10; }, 1e-15},
              {"lngamma: 10 <= x", [](const One& c) { return c.x > 0; }, 1e-15},
              // ln |gamma| has zeros between the negative integers: absolute there.
              {"lngamma: x < 0 (error / max(1, |exact|))", any, 4e-15, 1.0}});
}

TEST(GammaF64Accuracy, StirlingCorrection) {
  check<One>(kCorrection, [](const One& c) { return log_gamma_correction_f64(c.x); }, describe_x,
             {{"lngamma correction: x >= 10", any, 1e-15}});
}

TEST(GammaF64Accuracy, LogGammaOfOnePlus) {
  check<One>(kLog1pGamma, [](const One& c) { return log1p_gamma_f64(c.x); },
             [](const One& c) { return "a = " + text(c.x); },
             {{"lngamma(1 + a): |a| <= 1/2", [](const One& c) { return std::fabs(c.x) <= 0.5; }, 1e-15},
              {"lngamma(1 + a): through the zero at a = 1", [](const One& c) { return c.x <= 1.5; }, 1e-15},
              // 1 + a rounded: about one ulp of 1 + a times |psi(1 + a)| / |lngamma|.
              {"lngamma(1 + a): a > 3/2", any, 2e-15}});
}

// One value to measure: the arguments as text, the result, the exact value.
struct Measured {
  std::string where;
  double got, hi, lo;
};

// The largest error per region of a list of measured values.
void check_measured(const std::vector<std::pair<std::size_t, Measured>>& cases,
                    const std::vector<std::pair<const char*, double>>& regions) {
  std::vector<double> worst(regions.size(), 0.0);
  std::vector<std::string> where(regions.size());
  std::vector<int> counts(regions.size(), 0);
  for (const auto& [r, m] : cases) {
    ++counts[r];
    const double error = error_of(m.got, m.hi, m.lo, 0.0);
    if (!(error <= worst[r])) {
      worst[r] = error;
      where[r] = m.where + " gives " + text(m.got) + ", exact " + text(m.hi);
    }
  }
  const bool print = std::getenv("VRAX_PRINT_ACCURACY") != nullptr;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    EXPECT_GT(counts[r], 0) << regions[r].first << ": no case";
    EXPECT_LE(worst[r], regions[r].second) << regions[r].first << ": " << where[r];
    if (print) std::printf("%-52s %5d cases %10.3g  %s\n", regions[r].first, counts[r], worst[r], where[r].c_str());
  }
}

// P and Q, each relative to itself, by region of (a, x).  Away from the
// mean the error grows with the exponent a (lambda - 1 - ln lambda) of the
// prefactor: a few ulps of it, which is hundreds in size where the smaller
// tail is below 10^-100.
TEST(GammaF64Accuracy, IncompleteGamma) {
  const std::vector<std::pair<const char*, double>> regions = {
      {"P, Q: a < 1, x < 3/4", 4e-15},
      {"P, Q: a < 20", 8e-15},
      {"P, Q: 20 <= a <= 1e5, |x - a| <= 4 sqrt(a)", 1.5e-14},
      {"P, Q: 1e5 < a <= 1e10, |x - a| <= 30 sqrt(a)", 5e-14},
      {"P, Q: a >= 20 elsewhere", 1e-13},
      {"P, Q: the smaller tail below 1e-100", 4e-13},
  };
  std::vector<std::pair<std::size_t, Measured>> cases;
  for (const PQ& c : kIncompleteGamma) {
    std::size_t r;
    if (std::fmin(c.p_hi, c.q_hi) < 1e-100) r = 5;
    else if (c.a < 1 && c.x < 0.75) r = 0;
    else if (c.a < 20) r = 1;
    else if (c.a <= 1e5 && std::fabs(c.x - c.a) <= 4 * std::sqrt(c.a)) r = 2;
    else if (c.a > 1e5) r = 3;
    else r = 4;
    double p, q;
    incomplete_gamma_f64(c.a, c.x, p, q);
    const std::string where = "(a, x) = (" + text(c.a) + ", " + text(c.x) + ")";
    if (c.p_hi >= 0x1p-1022) cases.push_back({r, {where + ": P", p, c.p_hi, c.p_lo}});
    if (c.q_hi >= 0x1p-1022) cases.push_back({r, {where + ": Q", q, c.q_hi, c.q_lo}});
  }
  check_measured(cases, regions);
}

// The inverses, given the smaller tail exactly.  For small a the inverse is
// ill-conditioned by itself: d ln x = d ln P / a, so one ulp of P moves x by
// 1/a ulps, and the bound there is in those terms.
TEST(GammaF64Accuracy, InverseIncompleteGamma) {
  const std::vector<std::pair<const char*, double>> regions = {
      {"P^-1, Q^-1: a < 1 (error times a)", 5e-15},
      {"P^-1, Q^-1: 1 <= a", 2e-15},
  };
  std::vector<std::pair<std::size_t, Measured>> cases;
  for (const Inverse& c : kInverse) {
    const bool lower = c.p_given == 1.0;
    const double got = lower ? gamma_p_inverse_f64(c.a, c.p) : gamma_q_inverse_f64(c.a, c.q);
    const std::string where = std::string(lower ? "P" : "Q") + "^-1(a = " + text(c.a) + ", " +
                              text(lower ? c.p : c.q) + ")";
    if (c.a < 1.0) {
      // Scale the error by a: the measured value is exact + a (got - exact).
      const double scaled = c.hi + c.a * ((got - c.hi) - c.lo);
      cases.push_back({0, {where, scaled, c.hi, 0.0}});
    } else {
      cases.push_back({1, {where, got, c.hi, c.lo}});
    }
  }
  check_measured(cases, regions);
}

// The chi-square quantiles of both tails at the confidence levels 50 % ...
// 99.999999 %, df from 1 to 2^31 - 2.
TEST(GammaF64Accuracy, ChiSquareQuantile) {
  const std::vector<std::pair<const char*, double>> regions = {
      {"chi-square quantile: df <= 100", 1e-14},
      {"chi-square quantile: df > 100", 2e-15},
  };
  std::vector<std::pair<std::size_t, Measured>> cases;
  for (const ChiSquare& c : kChiSquare) {
    const bool upper = c.upper == 1.0;
    const double got = upper ? chi_square_upper_quantile_f64(c.tail, c.df) : chi_square_quantile_f64(c.tail, c.df);
    const std::string where =
        std::string(upper ? "upper" : "lower") + " quantile(" + text(c.tail) + ", df = " + text(c.df) + ")";
    cases.push_back({c.df <= 100 ? 0u : 1u, {where, got, c.hi, c.lo}});
  }
  check_measured(cases, regions);
}

TEST(GammaF64, SpecialValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(log_gamma_f64(0.0), kInf);
  EXPECT_EQ(log_gamma_f64(-0.0), kInf);
  EXPECT_EQ(log_gamma_f64(-3.0), kInf);
  EXPECT_EQ(log_gamma_f64(-0x1p60), kInf);
  EXPECT_EQ(log_gamma_f64(kInf), kInf);
  EXPECT_EQ(log_gamma_f64(1e306), kInf);
  EXPECT_TRUE(std::isnan(log_gamma_f64(nan)));
  EXPECT_EQ(log_gamma_f64(1.0), 0.0);
  EXPECT_EQ(log_gamma_f64(2.0), 0.0);
  EXPECT_TRUE(std::isnan(log_gamma_correction_f64(0.0)));
  EXPECT_TRUE(std::isnan(log_gamma_correction_f64(-1.0)));
  EXPECT_EQ(log_gamma_correction_f64(kInf), 0.0);
  EXPECT_EQ(log1p_gamma_f64(0.0), 0.0);
  EXPECT_EQ(log1p_gamma_f64(1.0), 0.0);
  EXPECT_EQ(log1p_gamma_f64(-1.0), kInf);
}

}  // namespace
}  // namespace vrax::special
