#include "random/beta.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "random/goodness_of_fit.h"
#include "random/uniform.h"
#include "support/library_test.h"

namespace vrax {
namespace {


class BetaTest : public testing::LibraryTest {};

TEST_F(BetaTest, SeededDeviatesOfEachMethod) {
  // The library's output from seed 1; the first deviates of (2, 3) and (1, 3)
  // are also in tests/data/seeded_deviates.csv, which derives the inversion's.
  const struct {
    float pin, qin;
    const char* method;
    float expected[3];
  } cases[] = {
      {2, 3, "Cheng, first attempt rejected", {0.58260226f, 0.42078853f, 0.085101202f}},
      {5, 5, "Cheng", {0.62358326f, 0.51467073f, 0.58313388f}},
      {0.5f, 0.5f, "Johnk", {5.9604645e-8f, 0.73075628f, 0.85549903f}},
      {0.3f, 0.3f, "Johnk, both below 0.5", {5.9604645e-8f, 0.8407883f, 0.95092094f}},
      {0.5f, 2, "switching", {5.9604645e-8f, 0.40676445f, 0.18392886f}},
      {2, 0.5f, "switching, complemented", {0.99999988f, 0.59323555f, 0.81607115f}},
      {1, 3, "inversion", {0.98014575f, 0.49143067f, 0.089181885f}},
      {3, 1, "inversion", {0.019854246f, 0.5085693f, 0.9108181f}},
  };
  for (const auto& c : cases) {
    R1SEED(1);
    for (int i = 0; i < 3; ++i) {
      float r;
      RNBET(1, c.pin, c.qin, &r);
      EXPECT_EQ(r, c.expected[i]) << c.method << " (" << c.pin << ", " << c.qin << ") #" << i + 1;
    }
  }
}

TEST_F(BetaTest, UniformsPerDeviate) {
  const struct {
    std::int32_t nr;
    float pin, qin;
    std::int64_t uniforms;
  } cases[] = {{1, 2, 3, 4}, {7, 1, 3, 7}, {7, 0.25f, 1, 7}, {3, 1, 1, 3}};
  for (const auto& c : cases) {
    R1SEED(1);
    std::vector<float> r(c.nr);
    RNBET(c.nr, c.pin, c.qin, r.data());
    EXPECT_EQ(testing::uniforms_since(1), c.uniforms) << c.pin << ", " << c.qin;
  }
  // PIN = QIN = 1: the uniforms themselves.
  float r[3];
  R1SEED(1);
  RNBET(3, 1, 1, r);
  EXPECT_EQ(r[0], 7.826368e-6f);
  EXPECT_EQ(r[2], 0.7556053f);
}

TEST_F(BetaTest, FollowsTheBetaLawByEveryMethod) {
  const struct {
    float pin, qin;
    std::int32_t nr;  // deviates per call: Cheng up to 4, B4PE from 5
    const char* method;
  } cases[] = {
      {0.5f, 0.5f, 1000, "Johnk"},
      {0.7f, 0.2f, 1000, "Johnk"},
      {0.3f, 0.3f, 1000, "Johnk, both below 0.5"},
      {0.2f, 0.45f, 1000, "Johnk, both below 0.5"},
      {0.4f, 1, 1000, "inversion"},
      {1, 3, 1000, "inversion"},
      {0.5f, 2, 1000, "switching"},
      {2, 0.5f, 1000, "switching, complemented"},
      {0.2f, 5, 1000, "switching"},
      {3, 0.7f, 1000, "switching, complemented"},
      {2, 3, 4, "Cheng"},
      {1.5f, 1.5f, 1, "Cheng"},
      {10, 400, 4, "Cheng"},
      {2, 3, 1000, "B4PE"},
      {5, 5, 1000, "B4PE"},
      {1.5f, 10, 1000, "B4PE"},
      {50, 2, 1000, "B4PE"},
      {11, 1.5f, 1000, "B4PE"},
      {2, 1.5f, 1000, "B4PE, inflection at 0"},
      {1.2f, 1.3f, 1000, "B4PE, no inflection points"},
      {1000, 1000, 1000, "B4PE"},
  };
  for (const auto& c : cases) {
    std::vector<float> sample(1000000);
    R1SEED(2718281);
    for (std::size_t i = 0; i < sample.size(); i += c.nr) RNBET(c.nr, c.pin, c.qin, sample.data() + i);
    for (float x : sample) ASSERT_TRUE(x >= 0x1p-24f && x < 1.0f) << c.method << ": " << x;
    const double a = c.pin, b = c.qin;
    auto cdf = [&](double x) { return testing::incomplete_beta(a, b, x); };
    // Deviates within 10^-6 of 0 or 1 are rounded to REAL and clamped.
    const auto chi = testing::continuous_chi_square(sample, cdf, 0.0, 1.0, 200, 1e-6, 1.0 - 1e-6);
    EXPECT_TRUE(chi.passes()) << c.method << " (" << c.pin << ", " << c.qin << "): " << chi.statistic
                              << " on " << chi.df << " df";
  }
}

// Cells for Johnk's method with both parameters below 0.5: {PIN, QIN, edge,
// probability that a deviate lies below the edge}, under the exact beta law
// rounded to REAL and clamped (tools/gen_beta_bins.py).
struct BetaCellEdge {
  float pin, qin, edge;
  double below;
};
constexpr BetaCellEdge kBetaCells[] = {
#include "random/data/beta_bins.inc"
};

TEST_F(BetaTest, BothParametersBelowHalfFollowTheExactLaw) {
  // The lower clamp value is a cell of its own, the rest of the law is cut
  // into cells of equal probability, the last from the upper clamp value up:
  // at (0.05, 0.05) about 22 % of the deviates sit on each clamp value.
  const float cases[][2] = {{0.05f, 0.05f}, {0.1f, 0.4f}, {0.3f, 0.3f}, {0.45f, 0.2f}, {0.49f, 0.49f}};
  constexpr int kDeviates = 1000000;
  for (const auto& c : cases) {
    const float pin = c[0], qin = c[1];
    std::vector<double> edges, expected;
    double below = 0.0;
    for (const auto& e : kBetaCells) {
      if (e.pin != pin || e.qin != qin) continue;
      edges.push_back(e.edge);
      expected.push_back(kDeviates * (e.below - below));
      below = e.below;
    }
    ASSERT_FALSE(edges.empty()) << pin << ", " << qin;
    expected.push_back(kDeviates * (1.0 - below));
    std::vector<double> observed(expected.size(), 0.0);
    double sum = 0.0;
    R1SEED(2718281);
    for (int i = 0; i < kDeviates; ++i) {
      float r;
      RNBET(1, pin, qin, &r);
      ASSERT_TRUE(r >= 0x1p-24f && r < 1.0f) << pin << ", " << qin << ": " << r;
      observed[std::upper_bound(edges.begin(), edges.end(), double(r)) - edges.begin()] += 1.0;
      sum += r;
    }
    const auto chi = testing::pearson(observed, expected);
    EXPECT_GT(chi.p_value(), 1e-6) << "(" << pin << ", " << qin << "): chi-square " << chi.statistic
                                   << " on " << chi.df << " df, mean " << sum / kDeviates
                                   << " (exact " << double(pin) / (double(pin) + qin) << ")";
  }
}

TEST_F(BetaTest, B4peDeviatesFromSeedOne) {
  // The same on every build: the arithmetic in double, rounded to REAL.
  R1SEED(1);
  float r[6];
  RNBET(6, 2, 3, r);
  const float expected[6] = {0.333344847f, 0.526652396f, 0.486216724f,
                             0.402474076f, 0.77346307f,  0.344857395f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], expected[i]) << i;
}

TEST_F(BetaTest, TinyAndSubnormalParametersGiveClampedDeviates) {
  // As both parameters tend to 0 the law puts QIN/(PIN + QIN) on 0 and the
  // rest on 1.  Below about 2.9e-39, 1/PIN overflows REAL and every power of
  // a uniform underflows; the deviates still follow that split.
  constexpr float kMin = std::numeric_limits<float>::denorm_min();
  const struct {
    float pin, qin;
    double at_lowest;  // the share of deviates on the lower clamp value
  } cases[] = {
      {1e-4f, 1e-4f, 0.5},   {1e-39f, 1e-39f, 0.5}, {kMin, kMin, 0.5},     {1e-39f, 3e-39f, 0.75},
      {1e-38f, 1e-45f, 0.0}, {kMin, 0.3f, 1.0},     {0.3f, kMin, 0.0},     {0.7f, 1e-40f, 0.0},
      {1e-40f, 0.7f, 1.0},   {0x1p-126f, 0.49f, 1.0},
  };
  constexpr int kDeviates = 10000;
  for (const auto& c : cases) {
    R1SEED(12345);
    int lowest = 0;
    for (int i = 0; i < kDeviates; ++i) {
      float r;
      RNBET(1, c.pin, c.qin, &r);
      ASSERT_TRUE(r >= 0x1p-24f && r < 1.0f) << c.pin << ", " << c.qin << ": " << r;
      lowest += r == 0x1p-24f;
    }
    EXPECT_NEAR(double(lowest) / kDeviates, c.at_lowest, 0.03) << c.pin << ", " << c.qin;
  }
}

TEST_F(BetaTest, PastTheOverflowOfTheShapeSumEveryCountGivesTheLimit) {
  // Both parameters above 1 with a sum beyond the largest REAL: the point
  // P/(P + Q), one uniform per deviate, for the counts of Cheng's BB
  // (up to 4) and of B4PE (5 or more) alike.
  constexpr float kMax = std::numeric_limits<float>::max(), kInf = std::numeric_limits<float>::infinity();
  const struct {
    std::int32_t nr;
    float pin, qin, value;
  } cases[] = {
      {1, kMax, kMax, 0.5f},        {4, kInf, 2, 1.0f - 0x1p-23f}, {6, kMax, kMax, 0.5f},
      {7, 0x1.8p126f, 0x1.8p127f, 1.0f / 3.0f}, {9, 2, kInf, 0x1p-24f}, {5, kInf, kInf, 0.5f},
  };
  for (const auto& c : cases) {
    R1SEED(1);
    std::vector<float> r(c.nr, -1.0f);
    RNBET(c.nr, c.pin, c.qin, r.data());
    EXPECT_EQ(testing::uniforms_since(1), c.nr) << c.nr << " of " << c.pin << ", " << c.qin;
    for (float x : r) EXPECT_EQ(x, c.value) << c.nr << " of " << c.pin << ", " << c.qin;
  }
}

TEST_F(BetaTest, ArgumentErrorsDrawNothing) {
  const struct {
    const char* name;
    std::int32_t nr;
    float pin, qin;
    std::string report;
  } cases[] = {
      {"PIN = 0", 1, 0.0f, 2.0f,
       testing::records({"", " *** TERMINAL ERROR 2 from RNBET.  PIN = 0.000000E+00.  PIN must be positive.",
                         "Stop - Program terminated."})},
      {"QIN = -1", 1, 2.0f, -1.0f,
       testing::records({"", " *** TERMINAL ERROR 3 from RNBET.  QIN = -1.000000E+00.  QIN must be positive.",
                         "Stop - Program terminated."})},
      {"all three", 0, 0.0f, -1.0f,
       testing::records({"", " *** TERMINAL ERROR 1 from RNBET.  NR = 0.  NR must be greater than or equal",
                         " ***          to 1.", "",
                         " *** TERMINAL ERROR 2 from RNBET.  PIN = 0.000000E+00.  PIN must be positive.", "",
                         " *** TERMINAL ERROR 3 from RNBET.  QIN = -1.000000E+00.  QIN must be positive.",
                         "Stop - Program terminated."})},
      {"NaN", 1, 2.0f, std::nanf(""),
       testing::records({"", " *** TERMINAL ERROR 3 from RNBET.  QIN = NaN.  QIN must be positive.",
                         "Stop - Program terminated."})},
  };
  for (const auto& c : cases) {
    float r[1] = {-1.0f};
    const std::string text = expect_process_end([&] { RNBET(c.nr, c.pin, c.qin, r); });
    EXPECT_EQ(text, c.report) << c.name;
    EXPECT_EQ(r[0], -1.0f) << c.name;
  }
}

}  // namespace
}  // namespace vrax
