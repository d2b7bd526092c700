// Accuracy against high-precision reference values (tools/gen_special_tables.py):
// for each routine and each region of its domain, the largest error in units
// in the last place of float must stay within the region's bound.  Most
// bounds are those of a correctly computed single-precision method: a few
// ulps.  Where the method itself is approximate (Hill's algorithm near 2
// degrees of freedom, the cut-off of the chi-square series at 10 float
// epsilons, the Wilson-Hilferty approximation above 65 degrees of freedom,
// the float pi of the reflection formula, the float argument of erfc in the
// normal distribution), the bound says how far the method is from the exact
// function, and the comment next to it gives the reason.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "special/error_functions.h"
#include "special/gamma.h"
#include "special/inverse_distributions.h"
#include "special/normal_distribution.h"
#include "support/library_test.h"

namespace vrax {
namespace {

struct One {
  float x;
  double exact;
};
struct Two {
  float p, df;
  double exact;
};
struct Three {
  float p, a, b;
  double exact;
};

const One kErfc[] = {
#include "special/data/erfc.inc"
};
const One kErfce[] = {
#include "special/data/erfce.inc"
};
const One kErfci[] = {
#include "special/data/erfci.inc"
};
const One kAnordf[] = {
#include "special/data/anordf.inc"
};
const One kAnorin[] = {
#include "special/data/anorin.inc"
};
const One kGamma[] = {
#include "special/data/gamma.inc"
};
const Two kTin[] = {
#include "special/data/tin.inc"
};
const Two kChiin[] = {
#include "special/data/chiin.inc"
};
const Two kChidf[] = {
#include "special/data/chidf.inc"
};
const Three kBetin[] = {
#include "special/data/betin.inc"
};

// The error of `got` in ulps of float at max(|exact|, floor): with floor 0
// a relative measure, with floor 0.5 the absolute error in units of 2^-24.
double ulps(float got, double exact, double floor = 0.0) {
  const double scale = std::fmax(std::fabs(exact), floor);
  int exponent = 0;
  std::frexp(scale, &exponent);
  const double ulp = std::ldexp(1.0, std::max(exponent - 24, -149));
  return std::fabs(double(got) - exact) / ulp;
}

// Cases of a region that are checked elsewhere (a defined 0, 1 or 2 in
// place of the function value) take this bound and are not measured.
constexpr double kNotMeasured = -1.0;

// A region of a routine's domain, its bound and the measure's floor.
template <class Case>
struct Region {
  const char* name;
  std::function<bool(const Case&)> contains;
  double bound;
  double floor = 0.0;
};

class AccuracyTest : public testing::LibraryTest {
 protected:
  // Each case is measured in the first region that contains it.
  template <class Case, std::size_t N>
  void check(const Case (&cases)[N], const std::function<float(const Case&)>& routine,
             const std::vector<Region<Case>>& regions) {
    std::vector<double> worst(regions.size(), 0.0);
    std::vector<std::string> where(regions.size());
    std::vector<int> counts(regions.size(), 0);
    for (const Case& c : cases) {
      std::size_t r = 0;
      while (r < regions.size() && !regions[r].contains(c)) ++r;
      ASSERT_LT(r, regions.size()) << describe(c) << " is in no region";
      ++counts[r];
      if (regions[r].bound == kNotMeasured) continue;
      const float got = routine(c);
      const double error = ulps(got, c.exact, regions[r].floor);
      if (!(error <= worst[r])) {
        worst[r] = error;
        where[r] = describe(c) + " gives " + text(got) + ", exact " + text(c.exact);
      }
    }
    const bool print = std::getenv("VRAX_PRINT_ACCURACY") != nullptr;
    for (std::size_t r = 0; r < regions.size(); ++r) {
      EXPECT_GT(counts[r], 0) << regions[r].name << ": no case";
      if (regions[r].bound == kNotMeasured) continue;
      EXPECT_LE(worst[r], regions[r].bound) << regions[r].name << ": " << where[r];
      if (print) std::printf("%-44s %5d cases %12.2f ulps  %s\n", regions[r].name, counts[r], worst[r], where[r].c_str());
    }
  }

 private:
  static std::string text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
  }
  static std::string describe(const One& c) { return "x = " + text(c.x); }
  // "(v1, v2, ...)", each value as text writes it, appended in place.
  template <class... V>
  static std::string tuple_text(V... v) {
    std::string s;
    ((s += s.empty() ? "(" : ", ", s += text(v)), ...);
    s += ')';
    return s;
  }
  static std::string describe(const Two& c) { return tuple_text(c.p, c.df); }
  static std::string describe(const Three& c) { return tuple_text(c.p, c.a, c.b); }
};

bool any(const One&) { return true; }
bool any2(const Two&) { return true; }

TEST_F(AccuracyTest, Erfc) {
  check<One>(kErfc, [](const One& c) { return ERFC(c.x); },
             {{"erfc: x > XUNDER (0, with an alert)", [](const One& c) { return c.x > 9.1849f; }, kNotMeasured},
              {"erfc: |x| <= 1", [](const One& c) { return std::fabs(c.x) <= 1.0f; }, 1.0},
              {"erfc: 1 < |x| <= 2", [](const One& c) { return std::fabs(c.x) <= 2.0f; }, 1.0},
              {"erfc: |x| > 2", any, 1.0}});
}

TEST_F(AccuracyTest, ScaledErfc) {
  check<One>(kErfce, [](const One& c) { return ERFCE(c.x); },
             {{"erfce: x > XUNDER (0, with an alert)", [](const One& c) { return c.x > 4.7e37f; }, kNotMeasured},
              {"erfce: x <= XLOW", [](const One& c) { return c.x <= -4.0079f; }, 1.0},
              {"erfce: |x| <= 1", [](const One& c) { return std::fabs(c.x) <= 1.0f; }, 1.0},
              {"erfce: 1 < |x| <= 2", [](const One& c) { return std::fabs(c.x) <= 2.0f; }, 1.0},
              {"erfce: |x| > 2", any, 1.0}});
}

TEST_F(AccuracyTest, InverseErfc) {
  check<One>(kErfci, [](const One& c) { return ERFCI(c.x); },
             {{"erfci: |1 - x| < 0.75", [](const One& c) { return std::fabs(1.0 - c.x) < 0.75; }, 1.0},
              {"erfci: x <= 0.25", [](const One& c) { return c.x <= 0.25f; }, 1.0},
              {"erfci: x >= 1.75", any, 1.0}});
}

TEST_F(AccuracyTest, NormalDistribution) {
  check<One>(kAnordf, [](const One& c) { return ANORDF(c.x); },
             {{"anordf: x < -12.98 (0 near and below -12.99)", [](const One& c) { return c.x < -12.98f; }, kNotMeasured},
              {"anordf: x >= -1.414", [](const One& c) { return c.x >= -1.414f; }, 2.0},
              // erfc takes a float argument: its rounding, and that of 1/sqrt(2), costs
              // about x^2 ulps, as d ln erfc(y)/dy = -2y near y = -x/sqrt(2).
              {"anordf: -5.668 <= x < -1.414", [](const One& c) { return c.x >= -5.668f; }, 35.0},
              {"anordf: x < -5.668", any, 130.0}});
}

TEST_F(AccuracyTest, InverseNormalDistribution) {
  check<One>(kAnorin, [](const One& c) { return ANORIN(c.x); },
             {{"anorin: 0.125 < p < 0.875", [](const One& c) { return c.x > 0.125f && c.x < 0.875f; }, 1.0},
              {"anorin: tails", any, 1.5}});
}

TEST_F(AccuracyTest, Gamma) {
  check<One>(kGamma, [](const One& c) { return GAMMA(c.x); },
             {{"gamma: 0 < x <= 10", [](const One& c) { return c.x > 0.0f && c.x <= 10.0f; }, 1.0},
              {"gamma: x > 10", [](const One& c) { return c.x > 10.0f; }, 1.0},
              {"gamma: -10 <= x < 0", [](const One& c) { return c.x >= -10.0f; }, 1.0},
              // The reflection formula takes sin(pi y) with pi as a float: about
              // 1.5 y |cot(pi y)| ulps, largest beside the excluded negative integers.
              {"gamma: x < -10", any, 320.0}});
}

TEST_F(AccuracyTest, InverseT) {
  auto df_in = [](float lo, float hi) { return [lo, hi](const Two& c) { return c.df >= lo && c.df <= hi; }; };
  check<Two>(kTin, [](const Two& c) { return TIN(c.p, c.df); },
             {{"tin: df = 1", df_in(1.0f, 1.0f), 2.0},
              // Within float epsilon of 1 (and of 2) the closed form for 1 (2) is used.
              {"tin: df within eps of 1", df_in(1.0f, 1.0000002f), 16.0},
              {"tin: 1 < df < 2", df_in(1.0000002f, 1.9999998f), 6.0},
              {"tin: df = 2 (within eps)", df_in(1.9999998f, 2.0000001f), 5.0},
              // Hill's algorithm is made for integer df and is poor just above 2:
              // 1e-3 relative at 2.01, 3e-5 at 2.5, 7e-6 at 3 (the same values
              // come out of the formula in exact arithmetic).
              {"tin: 2 < df <= 2.01", df_in(2.0f, 2.01f), 15000.0},
              {"tin: 2.01 < df < 3", df_in(2.01f, 2.99f), 420.0},
              {"tin: 3 <= df < 5", df_in(3.0f, 4.99f), 75.0},
              {"tin: 5 <= df < 10", df_in(5.0f, 9.99f), 5.0},
              {"tin: df >= 10", any2, 4.0}});
}

TEST_F(AccuracyTest, InverseChiSquare) {
  auto df_in = [](float lo, float hi) { return [lo, hi](const Two& c) { return c.df >= lo && c.df <= hi; }; };
  check<Two>(kChiin, [](const Two& c) { return CHIIN(c.p, c.df); },
             // The search is as good as the distribution function it inverts (below):
             // its error over the density, largest in the upper tail, and the
             // Wilson-Hilferty approximation above 65 degrees of freedom.
             {{"chiin: df <= 65, p <= 0.99", [](const Two& c) { return c.df <= 65.0f && c.p <= 0.99f; }, 820.0},
              {"chiin: df <= 65, p > 0.99", df_in(0.0f, 65.0f), 2600.0},
              {"chiin: df > 65", any2, 16500.0}});
}

TEST_F(AccuracyTest, ChiSquareDistribution) {
  check<Two>(kChidf, [](const Two& c) { return CHIDF(c.p, c.df); },
             {{"chidf: df > 25, chsq < 2 (0)", [](const Two& c) { return c.df > 25.0f && c.p < 2.0f; }, kNotMeasured},
              {"chidf: chsq > 200, df <= 65 (1)", [](const Two& c) { return c.df <= 65.0f && c.p > 200.0f; }, kNotMeasured},
              // Both series stop at a term below 10 float epsilons of the sum: up to
              // about 1.6e-6 relative.  The complement series gives 1 - Q, so its
              // error is absolute.  Above 65 degrees of freedom the Wilson-Hilferty
              // approximation is about 1e-4 from the exact function.
              {"chidf: df <= 65, power series", [](const Two& c) { return c.df <= 65.0f && c.p / 2 < std::max(c.df / 4, 13.0f); }, 35.0},
              {"chidf: df <= 65, complement series (absolute)", [](const Two& c) { return c.df <= 65.0f; }, 20.0, 0.5},
              {"chidf: df > 65 (absolute)", any2, 2000.0, 0.5}});
}

TEST_F(AccuracyTest, InverseBeta) {
  check<Three>(kBetin, [](const Three& c) { return BETIN(c.p, c.a, c.b); },
               // The incomplete beta function stops its continued fraction at 3e-7.
               {{"betin", [](const Three&) { return true; }, 40.0}});
}

// Every result over all the reference arguments, as one checksum of bit
// patterns: the native build and the 32-bit Windows build must agree bit
// for bit.
TEST_F(AccuracyTest, ResultsAreTheSameOnEveryBuild) {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&](float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
  };
  for (const One& c : kErfc) add(ERFC(c.x));
  for (const One& c : kErfce) add(ERFCE(c.x));
  for (const One& c : kErfci) add(ERFCI(c.x));
  for (const One& c : kAnordf) add(ANORDF(c.x));
  for (const One& c : kAnorin) add(ANORIN(c.x));
  for (const One& c : kGamma) add(GAMMA(c.x));
  for (const Two& c : kTin) add(TIN(c.p, c.df));
  for (const Two& c : kChiin) add(CHIIN(c.p, c.df));
  for (const Two& c : kChidf) add(CHIDF(c.p, c.df));
  for (const Three& c : kBetin) add(BETIN(c.p, c.a, c.b));
  EXPECT_EQ(hash, 0xa402ce9232c6eb3bull) << std::hex << hash;
}

}  // namespace
}  // namespace vrax
