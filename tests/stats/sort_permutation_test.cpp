/*
 * Checks two sorts of float vectors: SVRBP, which orders by absolute value and carries a
 * permutation along, and SVRGN, which orders algebraically. Small cases with known answers come
 * first, then in-place calls, then seeded random vectors whose results are checked by properties
 * and against the standard library. Most SVRBP calls go through one helper that surrounds the
 * outputs with guard elements and returns only the part between them. The last test passes lengths
 * below one and compares the text written before the process ends.
 */
#include "stats/sort_permutation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;
using testing::records;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Neither guard value occurs in the test data or as an index, so a write just outside an output
// shows as a changed guard.
constexpr float kGuard = -777.0f;
constexpr std::int32_t kGuardIndex = -777;

class SortPermutationTest : public testing::LibraryTest {};

// RB and IPERM of SVRBP for RA with the identity permutation, with a guard
// element on each side of both outputs.
struct Sorted {
  std::vector<float> rb;
  std::vector<std::int32_t> iperm;
};
// The outputs have n + 2 elements and SVRBP gets pointers to their second one, so its element 1
// sits at index 1 here. The returned vectors are cut back to n elements.
Sorted sort_by_absolute_value(const std::vector<float>& ra) {
  const auto n = static_cast<std::int32_t>(ra.size());
  std::vector<float> rb(n + 2, kGuard);
  std::vector<std::int32_t> iperm(n + 2, kGuardIndex);
  // SVRBP rearranges the indices it is given, so IPERM has to hold 1 to n beforehand for the
  // result to name positions in RA.
  std::iota(iperm.begin() + 1, iperm.end() - 1, 1);
  SVRBP(n, ra.data(), rb.data() + 1, iperm.data() + 1);
  EXPECT_TRUE(alike(rb.front(), kGuard) && alike(rb.back(), kGuard));
  EXPECT_EQ(iperm.front(), kGuardIndex);
  EXPECT_EQ(iperm.back(), kGuardIndex);
  return {{rb.begin() + 1, rb.end() - 1}, {iperm.begin() + 1, iperm.end() - 1}};
}

// Comparing the vectors with == would reject any list holding a NaN, which is unequal to itself,
// and would accept 0 where -0 is expected.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), alike);
}

TEST_F(SortPermutationTest, WorkedExamplesByAbsoluteValue) {
  struct Case {
    std::vector<float> ra, rb;
    std::vector<std::int32_t> iperm;
  };
  // IPERM is one-based: for RA = {-3, 1, 2} the magnitudes are 3, 1, 2, so RB is {1, 2, -3} and
  // IPERM {2, 3, 1}, meaning RB(1) came from RA(2).
  const Case cases[] = {
      {{4.5f}, {4.5f}, {1}},
      {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
      {{-3, 1, 2}, {1, 2, -3}, {2, 3, 1}},
      // Equal absolute values keep the order the partition leaves them in.
      {{2, -1, 1, -2, 1}, {-1, 1, 1, -2, 2}, {2, 5, 3, 4, 1}},
      {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      // -0 is not negative: it keeps its sign and its index is never negated.
      {{-0.0f, -1, 0.0f}, {-0.0f, 0.0f, -1}, {1, 3, 2}},
      // NaN goes after every number, whatever its position or sign.
      {{kNaN, 2, -kNaN, -1, kNaN}, {-1, 2, kNaN, -kNaN, kNaN}, {4, 2, 1, 3, 5}},
      {{kNaN, kNaN}, {kNaN, kNaN}, {1, 2}},
  };
  for (const Case& c : cases) {
    const Sorted s = sort_by_absolute_value(c.ra);
    EXPECT_TRUE(same_bits(s.rb, c.rb)) << ::testing::PrintToString(s.rb);
    EXPECT_EQ(s.iperm, c.iperm);
  }
  EXPECT_EQ(output(), "");
}

TEST_F(SortPermutationTest, AlgebraicOrderAndInPlaceUse) {
  // Already in algebraic order, whereas SVRBP would move -3 to the end, so this input tells the
  // two orderings apart.
  std::vector<float> ra = {-3, 1, 2}, rb(3);
  SVRGN(3, ra.data(), rb.data());
  EXPECT_EQ(rb, (std::vector<float>{-3, 1, 2}));

  std::vector<float> v = {kNaN, 9, -4, kNaN, 0.5f, -4};
  // Input and output are the same array here, and the NaNs at positions 1 and 4 must still end up
  // last.
  SVRGN(6, v.data(), v.data());
  EXPECT_TRUE(same_bits(v, {-4, -4, 0.5f, 9, kNaN, kNaN}));

  std::vector<float> w = {-3, 1, 2};
  std::vector<std::int32_t> iperm = {1, 2, 3};
  SVRBP(3, w.data(), w.data(), iperm.data());
  EXPECT_EQ(w, (std::vector<float>{1, 2, -3}));
  EXPECT_EQ(iperm, (std::vector<std::int32_t>{2, 3, 1}));
}

// Many ties, every segment length from insertion size to several
// partitions, with NaNs sprinkled in: the output is ordered, and it is RA
// permuted by IPERM, bit for bit.
TEST_F(SortPermutationTest, OutputIsThePermutedInputInOrder) {
  std::mt19937 engine(5);
  const float levels[] = {-2.5f, -1, -0.0f, 0, 1, 2.5f, 7, kNaN};
  for (std::int32_t n : {2, 11, 12, 13, 40, 257, 1000, 4099}) {
    for (int trial = 0; trial < 3; ++trial) {
      std::vector<float> ra(n);
      for (float& v : ra) {
        const auto pick = engine() % 16;
        // Half of the draws pick one of the eight levels, which makes ties, signed zeros and NaNs
        // frequent. The others are multiples of 1/8 from -62.5 to 62.375, which float holds
        // exactly.
        v = pick < 8 ? levels[pick] : std::ldexp(static_cast<float>(engine() % 1000) - 500.0f, -3);
      }
      const Sorted s = sort_by_absolute_value(ra);
      std::vector<std::int32_t> seen = s.iperm;
      std::sort(seen.begin(), seen.end());
      std::vector<std::int32_t> identity(n);
      std::iota(identity.begin(), identity.end(), 1);
      // Once sorted, the indices must read 1 to n, which proves that none is missing or repeated.
      // The subscript ra[s.iperm[i] - 1] below relies on this, hence ASSERT and not EXPECT.
      ASSERT_EQ(seen, identity);
      for (std::int32_t i = 0; i < n; ++i) ASSERT_TRUE(alike(s.rb[i], ra[s.iperm[i] - 1])) << i;
      const auto numbers = std::count_if(ra.begin(), ra.end(), [](float v) { return !std::isnan(v); });
      for (std::int32_t i = 1; i < n; ++i) {
        // The first `numbers` outputs are the non-NaN values, so while i is below that count both
        // neighbours can be compared; from there on only NaN may follow.
        if (i < numbers) {
          ASSERT_LE(std::fabs(s.rb[i - 1]), std::fabs(s.rb[i])) << i;
        } else {
          ASSERT_TRUE(std::isnan(s.rb[i])) << i;
        }
      }

      std::vector<float> plain(n);
      SVRGN(n, ra.data(), plain.data());
      std::vector<float> expected = ra;
      // NaNs have to leave the range before std::sort runs, because operator< is not a valid
      // ordering when they are present.
      std::stable_partition(expected.begin(), expected.end(), [](float v) { return !std::isnan(v); });
      std::sort(expected.begin(), expected.begin() + numbers);
      // Compared with == and not bit for bit, since -0 and 0 are equal to std::sort and may come
      // out in either order.
      for (std::int32_t i = 0; i < n; ++i)
        ASSERT_TRUE(plain[i] == expected[i] || (std::isnan(plain[i]) && std::isnan(expected[i]))) << i;
    }
  }
}

TEST_F(SortPermutationTest, LengthBelowOneEndsTheProcess) {
  float a = 1.0f, b = kGuard;
  std::int32_t p = 1;
  EXPECT_EQ(expect_process_end([&] { SVRBP(0, &a, &b, &p); }),
            records({"",
                     " *** TERMINAL ERROR 1 from SVRBP.  The length of vectors RA, RB, and IPERM",
                     " ***          must be greater than or equal to one.  On input the length, N, ",
                     " ***          is given as 0.",
                     "Stop - Program terminated."}));
  EXPECT_EQ(expect_process_end([&] { SVRGN(-2, &a, &b); }),
            records({"",
                     " *** TERMINAL ERROR 1 from SVRGN.  N = -2.  The length of RA and RB, N, must",
                     " ***          be greater than or equal to one.",
                     "Stop - Program terminated."}));
  // The rejected calls must leave the output and the index as they were.
  EXPECT_TRUE(alike(b, kGuard));
  EXPECT_EQ(p, 1);
}

}  // namespace
}  // namespace vrax
