/*
 * Runs the sort, quantile and histogram exports on small worked samples, a sort of the largest
 * size, bad arguments and refused storage. Most output arrays are prefilled with guards, so a
 * write outside the requested elements shows up as a changed value. Error cases collect the report
 * through expect_process_end and then check that the outputs still hold their guards. After every
 * test the fixture checks that no work array is outstanding, which covers the calls that ended the
 * process too.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax {
namespace {

using testing::alike;
using testing::fake_platform;
using testing::records;

constexpr float kGuard = -777.0f;
constexpr std::int16_t kShortGuard = -7;

class SortQuantileHistogramExportsTest : public testing::LibraryTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(fake_platform().blocks_outstanding, 0) << "a work array was not released";
    LibraryTest::TearDown();
  }
};

TEST_F(SortQuantileHistogramExportsTest, SortByAbsoluteValueWithThePermutation) {
  struct Case {
    std::vector<float> ra, rb;
    std::vector<std::int16_t> iperm;
  };
  // IPERM holds 1-based positions in RA, so rb[i] = ra[iperm[i] - 1] with the sign kept. Equal
  // magnitudes need not stay in input order: in the third case the values of magnitude 1 come from
  // positions 2, 5 and 3.
  const Case cases[] = {
      {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
      {{-3, 1, 2}, {1, 2, -3}, {2, 3, 1}},
      {{2, -1, 1, -2, 1}, {-1, 1, 1, -2, 2}, {2, 5, 3, 4, 1}},
  };
  for (const Case& c : cases) {
    const auto n = static_cast<std::int16_t>(c.ra.size());
    // One guard before and one after the n elements; the export is given the address of the second
    // element.
    std::vector<float> rb(n + 2, kGuard);
    std::vector<std::int16_t> iperm(n + 2, kShortGuard);
    VRAXSORT(&n, c.ra.data(), rb.data() + 1, iperm.data() + 1);
    std::vector<float> expected_rb = c.rb;
    expected_rb.insert(expected_rb.begin(), kGuard);
    expected_rb.push_back(kGuard);
    std::vector<std::int16_t> expected_iperm = c.iperm;
    expected_iperm.insert(expected_iperm.begin(), kShortGuard);
    expected_iperm.push_back(kShortGuard);
    EXPECT_EQ(rb, expected_rb);
    EXPECT_EQ(iperm, expected_iperm);
  }
}

TEST_F(SortQuantileHistogramExportsTest, SortOfTheLargestSample) {
  const std::int16_t n = 32767;
  std::vector<float> ra(n);
  for (int i = 0; i < n; ++i) ra[i] = static_cast<float>(n - i);  // descending
  std::vector<float> rb(n);
  std::vector<std::int16_t> iperm(n);
  VRAXSORT(&n, ra.data(), rb.data(), iperm.data());
  // The smallest value, 1, sits last in RA, so iperm[0] is 32767. ASSERT stops at the first
  // mismatch instead of reporting thousands.
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(iperm[i], n - i);
    ASSERT_EQ(rb[i], static_cast<float>(i + 1));
  }
}

TEST_F(SortQuantileHistogramExportsTest, QuantilesWriteOnlyTheRequestedElements) {
  const std::int16_t nobs = 10, nqprop = 4;
  const float x[] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const float qprop[] = {0.1f, 0.25f, 0.75f, 0.9f};
  float q[6] = {kGuard, kGuard, kGuard, kGuard, kGuard, kGuard};
  VRAXQTIL(&nobs, x, &nqprop, qprop, q + 1);
  EXPECT_TRUE(alike(q[0], kGuard));
  // The quantile at p lies at position (10 + 1) * p of the sorted sample: 11 * 0.25 = 2.75 falls
  // three quarters of the way from 2 to 3. X itself is given in descending order.
  EXPECT_EQ(q[1], 1.1f);
  EXPECT_EQ(q[2], 2.75f);
  EXPECT_EQ(q[3], 8.25f);
  EXPECT_EQ(q[4], 9.9f);
  EXPECT_TRUE(alike(q[5], kGuard));
  EXPECT_EQ(output(), "");
}

TEST_F(SortQuantileHistogramExportsTest, HistogramWithOpenEndedClasses) {
  const std::int16_t nobs = 6, k = 7;
  const float x[] = {0, 4, 10, 10.5f, -3, 1};
  const float xlo = 0, xhi = 10;
  std::vector<float> div(k + 2, kGuard), tally(k + 2, kGuard);
  VRAXHIST(&nobs, x, &xlo, &xhi, &k, div.data() + 1, tally.data() + 1);
  // Five inner classes of width 2 cover 0 to 10, and the open class at either end is labelled one
  // width further out.
  EXPECT_EQ(div, (std::vector<float>{kGuard, -1, 1, 3, 5, 7, 9, 11, kGuard}));
  // A value on a boundary counts in the class below it: 0 joins -3 in the first class, 4 falls in
  // the class around 3 and 10 in the one around 9, while 10.5 goes to the last.
  EXPECT_EQ(tally, (std::vector<float>{kGuard, 2, 1, 1, 0, 0, 1, 1, kGuard}));
}

TEST_F(SortQuantileHistogramExportsTest, ArgumentErrorsOfTheRoutinesEndTheProcess) {
  const std::int16_t zero = 0, one = 1, two = 2;
  const float x[] = {1, std::numeric_limits<float>::quiet_NaN()};
  const float xlo = 0, xhi = 10, qprop = 0.5f;
  float out[4] = {kGuard, kGuard, kGuard, kGuard};
  std::int16_t iperm = kShortGuard;
  EXPECT_EQ(expect_process_end([&] { VRAXSORT(&zero, x, out, &iperm); }),
            records({"", " *** TERMINAL ERROR 1 from SVRBP.  The length of vectors RA, RB, and IPERM",
                     " ***          must be greater than or equal to one.  On input the length, N, ",
                     " ***          is given as 0.", "Stop - Program terminated."}));
  // Both errors are expected in one report: K is below three and the second observation is NaN.
  // The class marks and the tallies share out, two elements each.
  EXPECT_EQ(expect_process_end([&] { VRAXHIST(&two, x, &xlo, &xhi, &two, out, out + 2); }),
            records({"", " *** TERMINAL ERROR 5 from OWFRQ.  K = 2.  Since IOPT = 1, there must be at",
                     " ***          least three intervals.", "",
                     " *** TERMINAL ERROR 8 from OWFRQ.  X contains missing values.  Missing values",
                     " ***          are not allowed.", "Stop - Program terminated."}));
  EXPECT_EQ(expect_process_end([&] { VRAXQTIL(&zero, x, &one, &qprop, out); }),
            records({"", " *** TERMINAL ERROR 4 from EQTIL.  NOBS = 0.  There must be at least one",
                     " ***          observation.", "Stop - Program terminated."}));
  for (float v : out) EXPECT_TRUE(alike(v, kGuard));
  EXPECT_EQ(iperm, kShortGuard);
}

// A work array the platform refuses is a TERMINAL error of the routine the
// export calls, before anything is written.
TEST_F(SortQuantileHistogramExportsTest, RefusedWorkArrayEndsTheProcessWithAReport) {
  fake_platform().refuse_storage = true;
  const std::int16_t three = 3, two = 2;
  const float x[] = {3, 1, 2}, qprop[] = {0.25f, 0.5f};
  float out[3] = {kGuard, kGuard, kGuard};
  std::int16_t iperm[3] = {kShortGuard, kShortGuard, kShortGuard};
  EXPECT_EQ(expect_process_end([&] { VRAXSORT(&three, x, out, iperm); }),
            records({"", " *** TERMINAL ERROR 2 from SVRBP.  The required storage cannot be allocated. ",
                     " ***          The workspace requirement is based on N = 3", "Stop - Program terminated."}));
  EXPECT_EQ(expect_process_end([&] { VRAXQTIL(&three, x, &two, qprop, out); }),
            records({"", " *** TERMINAL ERROR 2 from EQTIL.  The required storage cannot be allocated. ",
                     " ***          The workspace requirement is based on NQPROP = 2",
                     "Stop - Program terminated."}));
  for (float v : out) EXPECT_TRUE(alike(v, kGuard));
  for (std::int16_t v : iperm) EXPECT_EQ(v, kShortGuard);
}

}  // namespace
}  // namespace vrax
