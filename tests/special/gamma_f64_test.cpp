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
