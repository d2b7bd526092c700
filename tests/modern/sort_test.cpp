// vrax_sort and vrax_sort_f64: increasing absolute value, signs kept, a
// stable order for equal magnitudes, NaN last, and the 0-based permutation
// with sorted[i] = x[perm[i]].
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

// Puts the sort through hand-worked permutations, a std::stable_sort reference on 100000 values,
// output written over its own input, and the older VRAXSORT entry point. The helper sort() runs
// the float call and returns values and permutation together; the double and in-place calls go
// straight to the library. Sorted values of the worked cases are compared by their bits, since ==
// takes -0 for 0 and refuses NaN against NaN.
constexpr float kInf = std::numeric_limits<float>::infinity();

class SortTest : public LibraryTest {};

struct Sorted {
  std::vector<float> values;
  std::vector<std::int64_t> perm;
};

Sorted sort(const std::vector<float>& x) {
  // No valid 0-based index is -1, so an entry left unwritten shows up in the comparison.
  Sorted s{std::vector<float>(x.size()), std::vector<std::int64_t>(x.size(), -1)};
  EXPECT_EQ(vrax_sort(static_cast<std::int64_t>(x.size()), x.data(), s.values.data(), s.perm.data()), VRAX_OK)
      << error_text();
  return s;
}

TEST_F(SortTest, MagnitudeOrderWithItsPermutation) {
  // Two NaNs with different bits, so that the result tells which of them came first.
  const float nan_a = std::bit_cast<float>(0x7FC00001u), nan_b = std::bit_cast<float>(0xFFC00002u);
  const struct {
    const char* name;
    std::vector<float> x;
    std::vector<std::int64_t> perm;
  } cases[] = {
      {"ascending", {3, 1, 2}, {1, 2, 0}},
      {"signs kept", {-3, 1, 2}, {1, 2, 0}},
      {"equal magnitudes keep their order", {2, -1, 1, -2, 1}, {1, 2, 4, 0, 3}},
      {"zeros of both signs keep their order", {0.0f, -0.0f, 0.0f, -0.0f}, {0, 1, 2, 3}},
      {"NaN last, in their order", {nan_a, 1, nan_b, -0.5f}, {3, 1, 0, 2}},
      {"infinities before NaN", {kInf, nan_a, -kInf, 5}, {3, 0, 2, 1}},
      {"one value", {-7}, {0}},
  };
  for (const auto& c : cases) {
    const Sorted s = sort(c.x);
    EXPECT_EQ(s.perm, c.perm) << c.name;
    // The values are checked through the expected permutation: {nan_a, 1, nan_b, -0.5} with {3, 1,
    // 0, 2} must read -0.5, 1, nan_a, nan_b.
    for (std::size_t i = 0; i < c.x.size(); ++i)
      EXPECT_EQ(bits(s.values[i]), bits(c.x[static_cast<std::size_t>(c.perm[i])])) << c.name << ", " << i;
  }
}

// A stable sort by absolute value, NaN after every number.
TEST_F(SortTest, IsTheStableOrderOfLargeSamples) {
  std::mt19937 engine(17);
  std::uniform_int_distribution<int> small(-50, 50);
  std::vector<float> x(100000);
  // The first draw makes about one value in 101 a NaN; otherwise a second draw gives a quarter
  // from -12.5 to 12.5. That leaves only 51 magnitudes, so nearly every comparison of the order
  // rests on stability.
  for (float& v : x) v = small(engine) == 0 ? std::numeric_limits<float>::quiet_NaN() : small(engine) / 4.0f;
  std::vector<std::int64_t> expected(x.size());
  std::iota(expected.begin(), expected.end(), 0);
  // A NaN needs a number as its key: compared directly it would break the strict weak ordering
  // that std::stable_sort requires.
  auto key = [&](std::int64_t i) { return std::isnan(x[i]) ? kInf : std::fabs(x[i]); };
  std::stable_sort(expected.begin(), expected.end(), [&](std::int64_t a, std::int64_t b) {
    // The second clause separates a true infinity from a NaN, whose keys are equal.
    return key(a) < key(b) || (!std::isnan(x[a]) && std::isnan(x[b]));
  });
  EXPECT_EQ(sort(x).perm, expected);
  const std::vector<double> xd(x.begin(), x.end());
  std::vector<double> sd(x.size());
  std::vector<std::int64_t> pd(x.size());
  ASSERT_EQ(vrax_sort_f64(static_cast<std::int64_t>(xd.size()), xd.data(), sd.data(), pd.data()), VRAX_OK);
  EXPECT_EQ(pd, expected);
}

TEST_F(SortTest, SortsInPlace) {
  std::vector<float> x = {-4, 3, -2, 1, 0};
  // The call overwrites x, and the double run needs the unsorted values again.
  const std::vector<float> before = x;
  std::vector<std::int64_t> perm(x.size());
  ASSERT_EQ(vrax_sort(5, x.data(), x.data(), perm.data()), VRAX_OK);
  EXPECT_EQ(x, (std::vector<float>{0, 1, -2, 3, -4}));
  EXPECT_EQ(perm, (std::vector<std::int64_t>{4, 3, 2, 1, 0}));
  std::vector<double> xd(before.begin(), before.end());
  ASSERT_EQ(vrax_sort_f64(5, xd.data(), xd.data(), perm.data()), VRAX_OK);
  EXPECT_EQ(xd, (std::vector<double>{0, 1, -2, 3, -4}));
}

// With distinct magnitudes there is one order: the export's, counted from 1.
TEST_F(SortTest, AgreesWithTheExport) {
  std::mt19937 engine(23);
  // The largest count an int16 holds; the magnitudes 1 to 32767 are distinct and exact in float.
  std::vector<float> x(32767);
  std::iota(x.begin(), x.end(), 1.0f);
  std::shuffle(x.begin(), x.end(), engine);
  for (std::size_t i = 0; i < x.size(); i += 3) x[i] = -x[i];
  const Sorted s = sort(x);
  std::vector<float> rb(x.size());
  std::vector<std::int16_t> iperm(x.size());
  const std::int16_t n = 32767;
  VRAXSORT(&n, x.data(), rb.data(), iperm.data());
  EXPECT_EQ(s.values, rb);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(s.perm[i] + 1, iperm[i]) << i;
}

// Equal magnitudes: the modern sort keeps their input order, the export's
// sort is not stable and may not.
TEST_F(SortTest, OnlyTheModernSortKeepsEqualMagnitudesInOrder) {
  const std::vector<float> x = {2, -1, 1, -2, 1};
  const Sorted s = sort(x);
  EXPECT_EQ(s.values, (std::vector<float>{-1, 1, 1, 2, -2}));
  EXPECT_EQ(s.perm, (std::vector<std::int64_t>{1, 2, 4, 0, 3}));
  std::vector<float> rb(x.size());
  std::vector<std::int16_t> iperm(x.size());
  const std::int16_t n = 5;
  VRAXSORT(&n, x.data(), rb.data(), iperm.data());
  EXPECT_EQ(rb, (std::vector<float>{-1, 1, 1, -2, 2}));
  EXPECT_EQ(iperm, (std::vector<std::int16_t>{2, 5, 3, 4, 1}));
}

}  // namespace
}  // namespace vrax::testing
