// vrax_spearman and vrax_spearman_f64: Spearman's coefficient with midranks
// and the tie corrections of VRAXSPEAR, over the pairs without a NaN,
// evaluated exactly; NaN for fewer than two pairs or a constant sample.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

// Checks the rank correlation against worked values, against the same data with its NaN pairs
// removed beforehand, at a size that strains double, and against the older VRAXSPEAR. The helper
// spearman() makes the float call and returns the coefficient; the last test sets it against the
// double call bit for bit. Each random test seeds its own engine with a fixed number, so no test
// depends on another having run.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

class SpearmanTest : public LibraryTest {};

double spearman(const std::vector<float>& x, const std::vector<float>& y) {
  // Outside [-1, 1] and not a NaN, so a result that was never written fails every case.
  double rho = -777.0;
  EXPECT_EQ(vrax_spearman(static_cast<std::int64_t>(x.size()), x.data(), y.data(), &rho), VRAX_OK) << error_text();
  return rho;
}

TEST_F(SpearmanTest, KnownCoefficients) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Ties share the mean of the ranks they cover: {1, 2, 2, 3} ranks as 1, 2.5, 2.5, 4 against 1,
  // 3, 2, 4, which gives 4.5 / sqrt(4.5 * 5) = 0.94868.
  const struct {
    const char* name;
    std::vector<float> x, y;
    double expected;  // scipy.stats.spearmanr where not exact
  } cases[] = {
      {"the same order", {1, 2, 3, 4, 5}, {5, 6, 7, 8, 9}, 1.0},
      {"reversed", {1, 2, 3, 4, 5}, {9, 8, 7, 6, 5}, -1.0},
      {"midranks of ties", {1, 2, 2, 3}, {1, 3, 2, 4}, 0.9486832980505139},
      {"ties in both", {1, 1, 2, 2, 3, 3}, {2, 1, 1, 3, 3, 2}, 0.5},
      {"the same order with ties", {1, 2, 2, 3, 3, 3}, {4, 5, 5, 6, 6, 6}, 1.0},
      {"two pairs", {1, 2}, {2, 1}, -1.0},
      {"zeros of both signs are equal", {-0.0f, 0.0f, 1}, {1, 2, 3}, 0.8660254037844387},
      {"no pairs", {}, {}, kNaN},
      {"one pair", {1}, {2}, kNaN},
      {"a constant sample", {1, 1, 1}, {1, 2, 3}, kNaN},
      {"one pair without a NaN", {1, kNaNf, 3}, {kNaNf, 2, 4}, kNaN},
  };
  for (const auto& c : cases) {
    const double rho = spearman(c.x, c.y);
    // A NaN is near nothing, itself included, so it needs its own check. The tolerance for the
    // others, 2e-16, allows a single step of double just below 1.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(rho)) << c.name << ": " << rho;
    else
      EXPECT_NEAR(rho, c.expected, 2e-16) << c.name;
  }
}

TEST_F(SpearmanTest, PairsWithANaNAreLeftOut) {
  std::mt19937 engine(8);
  std::normal_distribution<float> normal;
  std::vector<float> x(500), y(500), fx, fy;
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = i % 7 == 0 ? kNaNf : normal(engine);
    // y is built from x and so is NaN wherever x is. Pairs drop out at multiples of 7 or 11: 72 +
    // 46 - 7 = 111 of the 500, leaving 389.
    y[i] = i % 11 == 0 ? kNaNf : x[i] + normal(engine);
    if (!std::isnan(x[i]) && !std::isnan(y[i])) {
      fx.push_back(x[i]);
      fy.push_back(y[i]);
    }
  }
  // Equality can be exact because both calls see the same pairs in the same order.
  EXPECT_EQ(spearman(x, y), spearman(fx, fy));
}

// A perfect agreement is exactly 1 at any size, ties or not.
TEST_F(SpearmanTest, ExactAtLargeCounts) {
  std::mt19937 engine(4);
  std::uniform_int_distribution<int> value(0, 999);
  // The cube of 300000 is 2.7e16, beyond 2^53, so rank sums of that order no longer fit a double
  // exactly.
  std::vector<float> x(300000), y(x.size()), z(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(value(engine));
    // Strictly increasing and exact in float (at most 1999), so y has the ties of x and no others;
    // z reverses the order with the same ties.
    y[i] = 2 * x[i] + 1;
    z[i] = -x[i];
  }
  EXPECT_EQ(spearman(x, y), 1.0);
  EXPECT_EQ(spearman(x, z), -1.0);
}

// The export's single-precision sums against the exact ones.
TEST_F(SpearmanTest, AgreesWithTheExport) {
  std::mt19937 engine(15);
  std::normal_distribution<float> normal;
  std::uniform_int_distribution<int> level(0, 20);
  for (std::int16_t n : {std::int16_t{3}, std::int16_t{100}, std::int16_t{32767}}) {
    std::vector<float> x(static_cast<std::size_t>(n)), y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = normal(engine);
      // Every third y is a bare level from 0 to 20 and so heavily tied; the others are shifted by
      // a share of x, which mixes tied and untied ranks.
      y[i] = static_cast<float>(level(engine)) + 0.1f * x[i] * static_cast<float>(i % 3);
    }
    const double rho = spearman(x, y);
    EXPECT_NEAR(VRAXSPEAR(&n, x.data(), y.data()), rho, 1e-6) << n;
  }
}

TEST_F(SpearmanTest, FloatAndDoubleDataGiveTheSameBits) {
  std::mt19937 engine(6);
  std::uniform_int_distribution<int> level(-30, 30);
  std::vector<float> x(5000), y(5000);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Eighths this small, and their sums, are exact in float, so widening to double changes
    // neither the order nor the ties.
    x[i] = static_cast<float>(level(engine)) / 8;
    y[i] = static_cast<float>(level(engine)) / 8 + x[i];
  }
  const std::vector<double> xd(x.begin(), x.end()), yd(y.begin(), y.end());
  double a = spearman(x, y), b = 0;
  ASSERT_EQ(vrax_spearman_f64(5000, xd.data(), yd.data(), &b), VRAX_OK);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " vs " << b;
}

}  // namespace
}  // namespace vrax::testing
