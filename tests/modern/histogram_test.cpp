// vrax_histogram and vrax_histogram_f64: the classes of VRAXHIST (x <= lo,
// k - 2 classes open on the left, x > hi) with exact 64-bit counts.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class HistogramTest : public LibraryTest {};

template <class T>
std::vector<std::int64_t> counts_of(const std::vector<T>& x, std::int32_t k, T lo, T hi) {
  std::vector<std::int64_t> counts(static_cast<std::size_t>(k), -1);
  std::int32_t status;
  if constexpr (sizeof(T) == 4)
    status = vrax_histogram(static_cast<std::int64_t>(x.size()), x.data(), k, lo, hi, counts.data());
  else
    status = vrax_histogram_f64(static_cast<std::int64_t>(x.size()), x.data(), k, lo, hi, counts.data());
  EXPECT_EQ(status, VRAX_OK) << error_text();
  return counts;
}

TEST_F(HistogramTest, ClassesAndTheirEdges) {
  using Counts = std::vector<std::int64_t>;
  const struct {
    const char* name;
    std::vector<float> x;
    std::int32_t k;
    float lo, hi;
    Counts expected;
  } cases[] = {
      // x <= 0, (0, 2], (2, 4], (4, 6], (6, 8], (8, 10], x > 10.
      {"edges belong to the class below", {0, 2, 4, 6, 8, 10}, 7, 0, 10, {1, 1, 1, 1, 1, 1, 0}},
      {"just above an edge", {1e-30f, 2.0000002f, 10.000001f}, 7, 0, 10, {0, 1, 1, 0, 0, 0, 1}},
      {"the open classes", {-1, -kInf, 11, kInf, 1e30f}, 7, 0, 10, {2, 0, 0, 0, 0, 0, 3}},
      {"three classes", {-1, 0, 0.5f, 1, 1.5f}, 3, 0, 1, {2, 2, 1}},
      {"negative limits", {-7, -6.5f, -5, -4.25f, -3}, 4, -6, -4, {2, 1, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(counts_of(c.x, c.k, c.lo, c.hi), c.expected) << c.name;
}

// W = 1/49 rounds so that 49 W < 1: a value at or below hi above 49 W
// still belongs to the last middle class.
TEST_F(HistogramTest, AValueAtOrBelowHiIsInTheLastMiddleClass) {
  const double w = 1.0 / 49.0;
  ASSERT_LT(49.0 * w, 1.0);
  const std::vector<std::int64_t> counts = counts_of(std::vector<double>{1.0, 49.0 * w}, 51, 0.0, 1.0);
  EXPECT_EQ(counts[49], 2);
  EXPECT_EQ(counts[50], 0);
}

// Values on a grid of 2^-10, so that the export's float differences are
// exact too: the same classes, counted exactly.
TEST_F(HistogramTest, CountsAreThoseOfTheExport) {
  std::mt19937 engine(11);
  std::uniform_int_distribution<int> grid(-5 * 1024, 15 * 1024);
  std::vector<float> x(32767);
  for (float& v : x) v = static_cast<float>(grid(engine)) / 1024.0f;
  for (std::int16_t k : {3, 18, 50, 3000}) {
    const std::vector<std::int64_t> counts = counts_of(x, k, -3.0f, 13.0f);
    std::vector<float> div(k), tally(k);
    const std::int16_t n = 32767;
    const float lo = -3.0f, hi = 13.0f;
    VRAXHIST(&n, x.data(), &lo, &hi, &k, div.data(), tally.data());
    for (int j = 0; j < k; ++j) EXPECT_EQ(counts[j], static_cast<std::int64_t>(tally[j])) << "k " << k << ", class " << j + 1;
  }
}

// Off the grid the classes can differ.  With W = 0.001, 805 W is 0.805000067
// in single precision, above 0.805000007 (the float nearest 0.805), and
// 0.805 in double, below it: the export counts that value in class 806,
// vrax_histogram in class 807.
TEST_F(HistogramTest, TheExportClassesInSinglePrecision) {
  const std::int16_t k = 1002, n = 1;
  const float lo = 0.0f, hi = 1.0f, x = 0.805f;
  const std::vector<std::int64_t> counts = counts_of(std::vector<float>{x}, k, lo, hi);
  std::vector<float> div(k), tally(k);
  VRAXHIST(&n, &x, &lo, &hi, &k, div.data(), tally.data());
  EXPECT_EQ(tally[805], 1.0f);
  EXPECT_EQ(counts[806], 1);
}

// Each value is in the class whose defining comparisons it passes, found
// here by testing every class, for many classes and odd limits.
TEST_F(HistogramTest, EveryValueIsInTheClassThatHoldsIt) {
  std::mt19937_64 engine(5);
  std::uniform_real_distribution<double> u(-1.0, 2.0);
  std::vector<double> x(3000);
  for (double& v : x) v = u(engine);
  for (std::int32_t k : {5, 1000, 4099}) {
    const double lo = -0.3, hi = 1.7;
    const std::vector<std::int64_t> counts = counts_of(x, k, lo, hi);
    std::vector<std::int64_t> expected(static_cast<std::size_t>(k), 0);
    const double w = (hi - lo) / (k - 2);
    for (double v : x) {
      std::int32_t j = k;  // x > hi
      if (!(v > lo)) {
        j = 1;
      } else if (!(v > hi)) {
        j = k - 1;  // the last middle class, also for D above (k - 2) W
        for (std::int32_t c = 2; c < k - 1; ++c)
          if ((c - 2) * w < v - lo && v - lo <= (c - 1) * w) j = c;
      }
      ++expected[j - 1];
    }
    EXPECT_EQ(counts, expected) << "k " << k;
  }
}

// Finite limits whose difference overflows a double: the classes of the
// values, and the same counts as for the data and limits scaled by 2^-4
// (exact), whose difference does not overflow.
TEST_F(HistogramTest, LimitsWhoseDifferenceOverflows) {
  constexpr double kMax = std::numeric_limits<double>::max();
  using Counts = std::vector<std::int64_t>;
  const struct {
    const char* name;
    std::vector<double> x;
    std::int32_t k;
    double lo, hi;
    Counts expected;
  } cases[] = {
      {"one value in each middle class", {-1e308, 0, 1e308}, 5, -1.7e308, 1.7e308, {0, 1, 1, 1, 0}},
      {"the limits and beyond", {-kMax, -1.7e308, 1.7e308, kMax, 0}, 5, -1.7e308, 1.7e308, {2, 0, 1, 1, 1}},
      {"the whole range, edge at 0", {-kMax, -1e-300, 0, 1e308, kMax}, 4, -kMax, kMax, {1, 2, 2, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(counts_of(c.x, c.k, c.lo, c.hi), c.expected) << c.name;

  std::mt19937_64 engine(8);
  std::uniform_real_distribution<double> u(-kMax, kMax);
  std::vector<double> x(3001), scaled(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = u(engine);
    scaled[i] = x[i] * 0x1p-4;
  }
  for (std::int32_t k : {5, 1000, 4099}) {
    const double lo = -0.9 * kMax, hi = 0.8 * kMax;
    EXPECT_EQ(counts_of(x, k, lo, hi), counts_of(scaled, k, lo * 0x1p-4, hi * 0x1p-4)) << "k " << k;
  }
}

TEST_F(HistogramTest, FloatAndDoubleDataGiveTheSameCounts) {
  std::mt19937 engine(3);
  std::normal_distribution<float> normal(0.0f, 3.0f);
  std::vector<float> x(20000);
  for (float& v : x) v = normal(engine);
  const std::vector<double> xd(x.begin(), x.end());
  EXPECT_EQ(counts_of(x, 77, -4.0f, 5.5f), counts_of(xd, 77, -4.0, 5.5));
}

// Beyond 2^24, where a float tally stops counting.
TEST_F(HistogramTest, CountsAreExactBeyondTwoToTheTwentyFour) {
  const std::vector<float> x((std::size_t{1} << 24) + 3, 0.5f);
  EXPECT_EQ(counts_of(x, 3, 0.0f, 1.0f), (std::vector<std::int64_t>{0, (std::int64_t{1} << 24) + 3, 0}));
}

}  // namespace
}  // namespace vrax::testing
