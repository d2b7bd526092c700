// Accuracy of the double-precision incomplete beta function, its inverse and
// Student's t distribution function and quantile against mpmath
// (tools/gen_beta_f64_tables.py): in every region of each table the largest
// relative error must stay within 1e-13 (with the two exceptions below).
// An exact value below 1e-300 must be met by a result below 1e-300.
// VRAX_PRINT_ACCURACY=1 prints the table of largest errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "special/incomplete_beta_f64.h"
#include "special/student_t_f64.h"

namespace vrax::special {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kBound = 1e-13;
// The far tails of a and b both large (30 standard deviations out, values
// below 1e-190): the exponent of the front factor is several hundred, and
// its roundings leave some 1e-13.
constexpr double kFarTailBound = 2e-13;

struct BetaCase {
  const char* region;
  double a, b, x, value, complement;
};
const BetaCase kBeta[] = {
#include "special/data/beta_f64.inc"
};

struct InverseCase {
  const char* region;
  double a, b, p;
  int lower;
  double x;
};
const InverseCase kInverse[] = {
#include "special/data/inverse_beta_f64.inc"
};

struct TCdfCase {
  const char* region;
  double df, t, p;
};
const TCdfCase kTCdf[] = {
#include "special/data/t_cdf_f64.inc"
};

struct TQuantileCase {
  const char* region;
  double df, p, t;
};
const TQuantileCase kTQuantile[] = {
#include "special/data/t_quantile_f64.inc"
};

// The relative error, or for an exact value below 1e-300 (the subnormals
// and below) 0 if the result is below 1e-300 too.
double relative(double got, double exact) {
  if (std::fabs(exact) < 1e-300) return std::fabs(got) < 1e-300 ? 0.0 : kInf;
  return std::fabs(got - exact) / std::fabs(exact);
}

// The largest error of each region, and where it occurs.
class Worst {
 public:
  explicit Worst(const char* table) : table_(table) {}
  void add(const std::string& region, double error, const std::string& where) {
    Entry& e = regions_[region];
    ++e.count;
    if (!(error <= e.error)) {
      e.error = error;
      e.where = where;
    }
  }
  void check() const {
    const bool print = std::getenv("VRAX_PRINT_ACCURACY") != nullptr;
    for (const auto& [region, e] : regions_) {
      const double bound = region == "a, b large, tails" ? kFarTailBound : kBound;
      EXPECT_LE(e.error, bound) << table_ << ", " << region << ": " << e.where;
      if (print) std::printf("%-22s %-28s %4d cases  max rel %.2e\n", table_, region.c_str(), e.count, e.error);
    }
  }

 private:
  struct Entry {
    int count = 0;
    double error = 0.0;
    std::string where;
  };
  const char* table_;
  std::map<std::string, Entry> regions_;
};

std::string args(std::initializer_list<double> values) {
  std::string s;
  char buffer[32];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, s.empty() ? "%.17g" : ", %.17g", v);
    s += buffer;
  }
  return s;
}

TEST(BetaF64, IncompleteBetaAndItsComplementInEveryRegion) {
  Worst worst("incomplete beta");
  for (const BetaCase& c : kBeta) {
    const BetaRatio r = incomplete_beta_ratio_f64(c.a, c.b, c.x, 0.5 - c.x + 0.5);
    const std::string where = args({c.a, c.b, c.x});
    worst.add(c.region, relative(r.value, c.value), where + " value");
    worst.add(c.region, relative(r.complement, c.complement), where + " complement");
    EXPECT_EQ(incomplete_beta_f64(c.a, c.b, c.x), r.value) << where;
    EXPECT_EQ(incomplete_beta_complement_f64(c.a, c.b, c.x), r.complement) << where;
  }
  worst.check();
}

// The inverse's error in units of its condition, max(1, |d ln x / d ln p|):
// for a small a, I_x(a, b) is close to a multiple of x^a, and a relative
// error e of p is one of e / a in x (1000 e at a = 0.001).
TEST(BetaF64, InverseInEveryRegion) {
  Worst worst("inverse beta");
  for (const InverseCase& c : kInverse) {
    const double x = c.lower ? inverse_incomplete_beta_f64(c.p, c.a, c.b)
                             : inverse_incomplete_beta_complement_f64(c.p, c.a, c.b);
    // d p / d ln x = x^a y^b / B(a, b) / y, at the exact root.
    const double y = 0.5 - c.x + 0.5;
    const double condition = c.p * y / beta_front_factor_f64(c.a, c.b, c.x, y);
    worst.add(c.region, relative(x, c.x) / std::max(1.0, condition),
              args({c.a, c.b, c.p}) + (c.lower ? " lower" : " upper"));
  }
  worst.check();
}

TEST(BetaF64, StudentTDistributionInEveryRegion) {
  Worst worst("t distribution");
  for (const TCdfCase& c : kTCdf)
    worst.add(c.region, relative(student_t_cdf_f64(c.t, c.df), c.p), args({c.df, c.t}));
  worst.check();
}

TEST(BetaF64, StudentTQuantileInEveryRegion) {
  Worst worst("t quantile");
  for (const TQuantileCase& c : kTQuantile)
    worst.add(c.region, relative(student_t_quantile_f64(c.p, c.df), c.t), args({c.df, c.p}));
  worst.check();
}

TEST(BetaF64, EndsAndArgumentsOutsideTheDomain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The ends of the interval.
  EXPECT_EQ(incomplete_beta_f64(2.0, 3.0, 0.0), 0.0);
  EXPECT_EQ(incomplete_beta_complement_f64(2.0, 3.0, 0.0), 1.0);
  EXPECT_EQ(incomplete_beta_f64(2.0, 3.0, 1.0), 1.0);
  EXPECT_EQ(inverse_incomplete_beta_f64(0.0, 2.0, 3.0), 0.0);
  EXPECT_EQ(inverse_incomplete_beta_f64(1.0, 2.0, 3.0), 1.0);
  EXPECT_EQ(inverse_incomplete_beta_complement_f64(0.0, 2.0, 3.0), 1.0);
  EXPECT_EQ(student_t_quantile_f64(0.0, 5.0), -kInf);
  EXPECT_EQ(student_t_quantile_f64(1.0, 5.0), kInf);
  EXPECT_EQ(student_t_quantile_f64(0.5, 5.0), 0.0);
  EXPECT_EQ(student_t_cdf_f64(-kInf, 5.0), 0.0);
  EXPECT_EQ(student_t_cdf_f64(kInf, 5.0), 1.0);
  // Outside the domain: NaN, never a number.
  const struct {
    double a, b, x;
  } outside[] = {{0.0, 1.0, 0.5}, {-1.0, 1.0, 0.5}, {1.0, 0.0, 0.5}, {nan, 1.0, 0.5},
                 {1.0, kInf, 0.5}, {1.0, 1.0, -0.1}, {1.0, 1.0, 1.1}, {1.0, 1.0, nan}};
  for (const auto& c : outside) {
    EXPECT_TRUE(std::isnan(incomplete_beta_f64(c.a, c.b, c.x))) << args({c.a, c.b, c.x});
    EXPECT_TRUE(std::isnan(inverse_incomplete_beta_f64(c.x, c.a, c.b))) << args({c.a, c.b, c.x});
  }
  for (double df : {0.0, -1.0, nan}) {
    EXPECT_TRUE(std::isnan(student_t_cdf_f64(1.0, df))) << df;
    EXPECT_TRUE(std::isnan(student_t_quantile_f64(0.9, df))) << df;
  }
  for (double p : {-0.1, 1.1, nan}) EXPECT_TRUE(std::isnan(student_t_quantile_f64(p, 3.0))) << p;
}

TEST(BetaF64, QuantileAndDistributionAreInverseAndSymmetric) {
  // Round trips at confidence levels beyond the single-precision routines'
  // reach, and t(q) = -t(1 - q) exactly (1 - q is exact for q >= 1/2).
  for (double df : {1.0, 2.0, 3.0, 17.0, 1e4, 2147483646.0}) {
    for (double p : {1e-12, 5e-10, 0.0005, 0.2, 0.4999}) {
      const double t = student_t_quantile_f64(p, df);
      EXPECT_LE(relative(student_t_cdf_f64(t, df), p), 1e-12) << df << ", " << p;
      const double q = 0.5 - p + 0.5;
      EXPECT_EQ(student_t_quantile_f64(q, df), -student_t_quantile_f64(0.5 - q + 0.5, df)) << df << ", " << p;
    }
  }
}

}  // namespace
}  // namespace vrax::special
