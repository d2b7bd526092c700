/*
 * Tests OWFRQ, which counts observations into K classes laid out in one of four ways: equal
 * classes over the sample's range (IOPT 0), equal classes between XLO and XHI with an open class
 * at each end (1), given cut points (2), or marks with a half width (3). Valid calls go through
 * frequencies(), which puts guards around the output arrays and strips them from the result. The
 * counts are compared with worked tables and, on random samples, with a slow count that tries the
 * classes one by one. The last test checks the error reports and that a rejected call writes
 * nothing.
 */
#include "stats/frequency_table.h"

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
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kGuard = -777.0f;

class FrequencyTableTest : public testing::LibraryTest {};

struct Table {
  std::vector<float> div, tally;
};

// The brace lists in the tests depend on this member order. XLO and XHI serve IOPT 1 and HALFW
// serves IOPT 3, so a case with cut points has to write 0, 0, 0 before its list.
struct Request {
  std::vector<float> x;
  std::int32_t k;
  std::int32_t iopt;
  float xlo = 0, xhi = 0, halfw = 0;
  std::vector<float> div = {};  // IOPT 2 and 3: the cut points or marks
};

// OWFRQ with a guard element on each side of DIV and TALLY (and DIV(K)
// itself a guard for IOPT 2, which must neither read nor write it).
Table frequencies(const Request& r) {
  std::vector<float> div(r.k + 2, kGuard), tally(r.k + 2, kGuard);
  // The list may be shorter than K, which leaves guards in the unused elements, but not longer:
  // element K + 1 would overwrite the end guard.
  std::copy(r.div.begin(), r.div.end(), div.begin() + 1);
  const std::vector<float> div_in = div;
  OWFRQ(static_cast<std::int32_t>(r.x.size()), r.x.data(), r.k, r.iopt, r.xlo, r.xhi, r.halfw, div.data() + 1,
        tally.data() + 1);
  EXPECT_TRUE(alike(div.front(), kGuard) && alike(div.back(), kGuard));
  EXPECT_TRUE(alike(tally.front(), kGuard) && alike(tally.back(), kGuard));
  // For IOPT 0 and 1 DIV is an output, the class marks; for 2 and 3 it is input. The comparison
  // uses alike because DIV may hold a NaN, which is not equal to itself.
  if (r.iopt >= 2) {
    EXPECT_TRUE(std::equal(div.begin(), div.end(), div_in.begin(), alike)) << "DIV was changed";
  }
  return {{div.begin() + 1, div.end() - 1}, {tally.begin() + 1, tally.end() - 1}};
}

TEST_F(FrequencyTableTest, WorkedExamples) {
  struct Case {
    const char* name;
    Request request;
    std::vector<float> tally, div;  // div empty: not checked
  };
  // In the first case W = (10 - 0) / (7 - 2) = 2, so class 2 is (0, 2], class 6 is (8, 10] and the
  // marks run from 0 - W/2 = -1 to 10 + W/2 = 11. Class 2 gets 1, 2 and 0.001; class 1 gets 0 and
  // -3.
  const Case cases[] = {
      {"open ends: x = XLO in the first class, 4 in the third, 10 in the sixth",
       {{0, 4, 10, 10.5f, -3, 1, 2, 9, 0.001f}, 7, 1, 0, 10},
       {2, 3, 1, 0, 0, 2, 1},
       {-1, 1, 3, 5, 7, 9, 11}},
      // W = 10/3 rounds down, so 3 W < 10: x = XHI still counts in class K - 1.
      {"open ends: XHI beyond the rounded classes", {{10, 9.999999f, 3.3333333f, 0.5f}, 5, 1, 0, 10}, {0, 2, 0, 2, 0}, {}},
      {"sample range: all equal", {{2.5f, 2.5f, 2.5f}, 4, 0}, {3, 0, 0, 0}, {2.5f, 2.5f, 2.5f, 2.5f}},
      {"sample range: one class", {{1, 4, 2}, 1, 0}, {3}, {2.5f}},
      // W = 1 and TOL = 10 W 2^-23: 2 + 2^-21 and 2 + TOL count below 2, but
      // lie in the next class as well, which must not be chosen.
      {"sample range: the tolerance above a boundary", {{0, 2 + 0x1p-21f, 0x1.00000ap+1f, 2 + 0x1p-19f, 4}, 4, 0},
       {1, 2, 1, 1}, {0.5f, 1.5f, 2.5f, 3.5f}},
      {"cut points: equal to a cut goes below it", {{1, 1.5f, 2, 3, 3.5f, -9}, 4, 2, 0, 0, 0, {1, 2, 3}}, {2, 2, 1, 1}, {}},
      {"cut points: two classes", {{1, 1.5f, 2}, 2, 2, 0, 0, 0, {1.5f}}, {2, 1}, {}},
      {"cut points: DIV(1) is not checked with K = 2, and a NaN there matches no class",
       {{1, 2}, 2, 2, 0, 0, 0, {kNaN}}, {0, 0}, {}},
      // -inf - DIV(1) is NaN for DIV(1) = -inf.
      {"marks: infinite observations", {{-kInf, kInf}, 3, 3, 0, 0, kInf, {-kInf, 0, 1}}, {1, 1, 0}, {}},
      {"marks: first mark within HALFW wins, none within is not counted",
       {{1.5f, 0.5f, 3.1f, 9, 2}, 3, 3, 0, 0, 0.5f, {1, 2, 3}}, {2, 1, 1}, {}},
  };
  for (const Case& c : cases) {
    const Table t = frequencies(c.request);
    EXPECT_EQ(t.tally, c.tally) << c.name;
    if (!c.div.empty()) {
      EXPECT_EQ(t.div, c.div) << c.name;
    }
  }
  EXPECT_EQ(output(), "");
}

// The class-by-class tests as stated, every class for every observation,
// with an observation counted nowhere under IOPT 1 going to class K - 1.
std::vector<float> tally_by_testing_every_class(const Request& r) {
  const std::int32_t k = r.k;
  std::vector<float> tally(k, 0.0f);
  // j counts from 1 as in OWFRQ, the vector from 0.
  auto count = [&](std::int32_t j) { tally[j - 1] += 1.0f; };
  if (r.iopt == 0) {
    const float x_min = *std::min_element(r.x.begin(), r.x.end());
    const float x_max = *std::max_element(r.x.begin(), r.x.end());
    // The width is rounded to float and then used in double. Keeping it unrounded would shift the
    // boundaries j w, and observations lying on them would change class.
    const double w = static_cast<float>((static_cast<double>(x_max) - x_min) / k);
    const double tol = static_cast<float>(0x1p-23 * w * 10.0);
    for (float x : r.x) {
      const double d = static_cast<float>(static_cast<double>(x) - x_min);
      // Class 1 has no lower bound, and class j reaches up to j w + tol. The scan stops at the
      // first class that accepts d; whatever classes 1 to K - 1 refuse falls to K untested. If all
      // observations are equal, w, tol and d are 0 and class 1 takes them.
      std::int32_t j = 1;
      while (j <= k - 1 && !(j == 1 ? d - w <= tol : (j - 1) * w < d && d - j * w <= tol)) ++j;
      count(j);
    }
  } else if (r.iopt == 1) {
    // Two of the K classes are the open ends, so K must be at least 3 here.
    const double w = static_cast<float>((static_cast<double>(r.xhi) - r.xlo) / (k - 2));
    for (float x : r.x) {
      // x = XLO belongs to the open class below, while x = XHI still belongs to the last closed
      // class.
      if (!(x > r.xlo)) {
        count(1);
      } else if (x > r.xhi) {
        count(k);
      } else {
        const double d = static_cast<float>(static_cast<double>(x) - r.xlo);
        bool counted = false;
        for (std::int32_t j = 2; j <= k - 1; ++j)
          if ((j - 2) * w < d && d <= (j - 1) * w) {
            count(j);
            counted = true;
          }
        // Reached when the rounded width falls short. For 0 to 10 with K = 5, w = 3.33333325 and 3
        // w = 9.99999975, so d = 10 lies above the top boundary although x is not above XHI.
        if (!counted) count(k - 1);
      }
    }
  } else if (r.iopt == 2) {
    for (std::int32_t j = 1; j <= k - 1; ++j) {
      for (float x : r.x) {
        // The first pass also handles the open class K, so with K = 2 it does all the work. A NaN
        // cut point fails both comparisons and nothing is counted.
        if (j == 1) {
          if (x <= r.div[0]) count(1);
          if (x > r.div[k - 2]) count(k);
        } else if (r.div[j - 2] < x && x <= r.div[j - 1]) {
          count(j);
        }
      }
    }
  } else {
    for (float x : r.x)
      for (std::int32_t j = 1; j <= k; ++j)
        if (std::fabs(static_cast<double>(x) - r.div[j - 1]) <= r.halfw) {
          // Marks may overlap and the first match wins: 1.5 is within 0.5 of both 1 and 2 but
          // counts for mark 1 only.
          count(j);
          break;
        }
  }
  return tally;
}

// Observations on, just beside and between the class boundaries, for each
// option and for few and many classes: the counts equal those of testing
// every class in turn.
TEST_F(FrequencyTableTest, DirectClassesAgreeWithTestingEveryClass) {
  std::mt19937 engine(29);
  // Returns v itself half of the time, otherwise the float just below or just above it.
  auto near = [&](float v) {
    switch (engine() % 4) {
      case 0: return std::nextafter(v, -kInf);
      case 1: return std::nextafter(v, kInf);
      default: return v;
    }
  };
  for (std::int32_t k : {1, 2, 3, 5, 7, 30, 1000}) {
    for (int trial = 0; trial < 4; ++trial) {
      const float xlo = static_cast<float>(engine() % 100) / 30.0f - 1.0f;
      const float xhi = xlo + static_cast<float>(1 + engine() % 97) / 13.0f;
      std::vector<float> cuts(k);
      float c = xlo;
      // Each step is at least 1/64, so the cuts increase strictly, as OWFRQ requires of DIV.
      for (float& v : cuts) v = c += static_cast<float>(1 + engine() % 50) / 64.0f;
      // Ranges from 0, where only an exact hit counts, to 79/128, wide enough for neighbouring
      // marks to overlap.
      const float halfw = static_cast<float>(engine() % 80) / 128.0f;
      // The maximum avoids a division by zero for K = 2; w serves only to place observations on
      // the boundaries of IOPT 1.
      const double w = (static_cast<double>(xhi) - xlo) / std::max(k - 2, 1);
      std::vector<float> x(3000);
      for (float& v : x) {
        // One fifth each: class boundaries of IOPT 1, cut points, edges of the marks' intervals,
        // XHI with an occasional infinity, and an even spread from XLO - 2 to XHI + 2.
        switch (engine() % 5) {
          case 0: v = near(static_cast<float>(xlo + static_cast<double>(engine() % (k + 2)) * w)); break;
          case 1: v = near(cuts[engine() % k]); break;
          case 2: v = near(cuts[engine() % k] + (engine() % 2 ? halfw : -halfw)); break;
          case 3: v = engine() % 50 == 0 ? (engine() % 2 ? kInf : -kInf) : near(xhi); break;
          default: v = xlo - 2.0f + static_cast<float>(engine() % 100000) * (xhi - xlo + 4.0f) / 1e5f;
        }
      }
      // IOPT 0 takes its width from the sample's range, which an infinity would make infinite, so
      // that option also gets a sample without them.
      std::vector<float> finite = x;
      std::replace_if(finite.begin(), finite.end(), [](float v) { return std::isinf(v); }, xhi);
      const Request requests[] = {
          {finite, k, 0}, {x, k, 0}, {x, k, 1, xlo, xhi}, {x, k, 2, 0, 0, 0, cuts}, {x, k, 3, 0, 0, halfw, cuts},
      };
      for (const Request& r : requests) {
        // OWFRQ ends the process for these combinations (its errors 5 and 6).
        if ((r.iopt == 1 && k < 3) || (r.iopt == 2 && k < 2)) continue;
        ASSERT_EQ(frequencies(r).tally, tally_by_testing_every_class(r)) << "IOPT " << r.iopt << " K " << k;
      }
    }
  }
  EXPECT_EQ(output(), "");
}

TEST_F(FrequencyTableTest, OpenEndedCountsAddUpToTheObservations) {
  std::mt19937 engine(8);
  for (int trial = 0; trial < 200; ++trial) {
    const auto k = static_cast<std::int32_t>(3 + engine() % 60);
    const float xlo = static_cast<float>(engine() % 1000) / 7.0f;
    const float xhi = xlo + static_cast<float>(1 + engine() % 1000) / 9.0f;
    // The four observations most easily lost or counted twice through rounding: both bounds and
    // their inner neighbours. A total of 4 shows that none was.
    std::vector<float> x = {xlo, xhi, std::nextafter(xhi, 0.0f), std::nextafter(xlo, kInf)};
    const Table t = frequencies({x, k, 1, xlo, xhi});
    ASSERT_EQ(std::accumulate(t.tally.begin(), t.tally.end(), 0.0f), 4.0f) << xlo << " " << xhi << " " << k;
  }
}

TEST_F(FrequencyTableTest, EveryFailedCheckIsReportedAndNothingIsWritten) {
  struct Case {
    Request request;
    std::string report;
  };
  const Case cases[] = {
      {{{}, 3, 0},
       records({"", " *** TERMINAL ERROR 1 from OWFRQ.  NOBS = 0.  There must be at least one",
                " ***          observation."})},
      {{{1, 2}, 0, 5},
       records({"", " *** TERMINAL ERROR 2 from OWFRQ.  IOPT = 5.  IOPT must be greater than or",
                " ***          equal to 0 and less than or equal to 3.", "",
                " *** TERMINAL ERROR 7 from OWFRQ.  K = 0.  There must be at least one",
                " ***          interval."})},
      {{{1, 2}, 2, 1, 1, 1},
       records({"", " *** TERMINAL ERROR 3 from OWFRQ.  XLO = 1.000000E+00 and XHI = 1.000000E+00.",
                " ***          The lower bound must be less than the upper bound.", "",
                " *** TERMINAL ERROR 5 from OWFRQ.  K = 2.  Since IOPT = 1, there must be at",
                " ***          least three intervals."})},
      {{{1, 2}, 1, 2},
       records({"", " *** TERMINAL ERROR 6 from OWFRQ.  K = 1.  Since IOPT = 2, there must be at",
                " ***          least two intervals."})},
      // IOPT 2 checks DIV(1..K-1) only; each offending pair is reported.
      {{{1, 2}, 4, 2, 0, 0, 0, {3, 3, 1, kNaN}},
       records({"", " *** TERMINAL ERROR 4 from OWFRQ.  DIV(2) = 3.000000E+00 and DIV(1) =",
                " ***          3.000000E+00.  The elements of DIV must be  monotonically ",
                " ***          increasing.", "",
                " *** TERMINAL ERROR 4 from OWFRQ.  DIV(3) = 1.000000E+00 and DIV(2) =",
                " ***          3.000000E+00.  The elements of DIV must be  monotonically ",
                " ***          increasing."})},
      {{{1, kNaN}, 2, 3, 0, 0, 1, {1, kNaN}},
       records({"", " *** TERMINAL ERROR 4 from OWFRQ.  DIV(2) = NaN and DIV(1) = 1.000000E+00. ",
                " ***          The elements of DIV must be  monotonically increasing.", "",
                " *** TERMINAL ERROR 8 from OWFRQ.  X contains missing values.  Missing values",
                " ***          are not allowed."})},
  };
  for (const Case& c : cases) {
    const Request& r = c.request;
    // One element is kept even for K = 0, so that there is a guard to inspect after the call.
    std::vector<float> div(std::max(r.k, 1), kGuard), tally(std::max(r.k, 1), kGuard);
    std::copy(r.div.begin(), r.div.end(), div.begin());
    const std::vector<float> div_in = div;
    // Every failed check has its own report, but the closing line comes once, after the last of
    // them.
    EXPECT_EQ(expect_process_end([&] {
                OWFRQ(static_cast<std::int32_t>(r.x.size()), r.x.data(), r.k, r.iopt, r.xlo, r.xhi, r.halfw,
                      div.data(), tally.data());
              }),
              c.report + "Stop - Program terminated.\n");
    EXPECT_TRUE(std::equal(div.begin(), div.end(), div_in.begin(), alike));
    EXPECT_TRUE(std::all_of(tally.begin(), tally.end(), [](float v) { return alike(v, kGuard); }));
  }
}

}  // namespace
}  // namespace vrax
