/*
 * Tests EQTIL, which finds quantiles of a sample by interpolating between neighbouring ordered
 * observations, and U1MVV, which moves missing values (NaN) to the end. EQTIL uses a sample in
 * place when it is already in order and otherwise needs a work array, so the tests cover both
 * routes and check that they agree. Most valid calls go through quantiles(), which guards the
 * outputs and checks that X is unchanged. fake_platform() can refuse storage, and its count of
 * outstanding blocks shows whether work arrays were given back.
 */
#include "stats/quantiles.h"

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
using testing::fake_platform;
using testing::records;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kGuard = -777.0f;

class QuantilesTest : public testing::LibraryTest {};

// One element of each vector per proportion, guards already removed. MISCNT starts at -1, which no
// count can be, so a value never set shows up.
struct Quantiles {
  std::vector<float> q, xlo, xhi;
  std::int32_t miscnt = -1;
};

// Runs in steps of 1 with both ends included, and downwards when first exceeds last: ascending(18,
// 1) gives 18, 17, ..., 1.
std::vector<float> ascending(float first, float last) {
  std::vector<float> x;
  for (float v = first; first <= last ? v <= last : v >= last; v += first <= last ? 1.0f : -1.0f)
    x.push_back(v);
  return x;
}

// EQTIL with a guard element on each side of each output array; checks
// that X and the guards are left alone.
Quantiles quantiles(const std::vector<float>& x, const std::vector<float>& qprop) {
  const auto n = static_cast<std::int32_t>(qprop.size());
  std::vector<float> q(n + 2, kGuard), xlo(n + 2, kGuard), xhi(n + 2, kGuard);
  const std::vector<float> before = x;
  Quantiles r;
  EQTIL(static_cast<std::int32_t>(x.size()), x.data(), n, qprop.data(), q.data() + 1, xlo.data() + 1,
        xhi.data() + 1, r.miscnt);
  // X may contain NaN, which == would report as a difference.
  EXPECT_TRUE(std::equal(x.begin(), x.end(), before.begin(), alike)) << "X was changed";
  for (std::vector<float>* v : {&q, &xlo, &xhi}) {
    EXPECT_TRUE(alike(v->front(), kGuard) && alike(v->back(), kGuard)) << "written outside 1..NQPROP";
    // Dropped after the check, so that element 0 of the result belongs to the first proportion.
    v->erase(v->begin());
    v->pop_back();
  }
  r.q = q;
  r.xlo = xlo;
  r.xhi = xhi;
  return r;
}

TEST_F(QuantilesTest, WorkedExamples) {
  struct Case {
    const char* name;
    std::vector<float> x;
    float qprop, q, xlo, xhi;
    std::int32_t miscnt;
  };
  const std::vector<float> ten = ascending(1, 10);
  std::vector<float> shuffled = ten;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  // A proportion stands for position P = QPROP (n + 1), where n leaves out missing values. For ten
  // observations and 0.5, P = 5.5, so J = 5, FRAC = 0.5 and Q = 5 + 0.5 (6 - 5) = 5.5, with XLO =
  // 5 and XHI = 6. At 0.05, P = 0.55 lies before the first position and gives the smallest value;
  // at 0.95, P = 10.45 lies past the last and gives the largest.
  const Case cases[] = {
      {"interpolated, in order", ten, 0.5f, 5.5f, 5, 6, 0},
      {"interpolated, unordered", shuffled, 0.5f, 5.5f, 5, 6, 0},
      {"on a position", ascending(1, 9), 0.5f, 5, 5, 5, 0},
      {"descending, the head ordered up to position J + 1", ascending(18, 1), 0.16f, 3.04f, 3, 4, 0},
      {"descending, the tail ordered down to position J", ascending(18, 1), 0.84f, 15.959999f, 15, 16, 0},  // P = 0.84f * 19
      {"below the first position", shuffled, 0.05f, 1, 1, 1, 0},
      {"from the last position on", shuffled, 0.95f, 10, 10, 10, 0},
      {"missing values left out", {3, kNaN, 1, kNaN, 2}, 0.5f, 2, 2, 2, 2},
      {"missing values at the end of ordered data", {1, 2, 3, kNaN}, 0.5f, 2, 2, 2, 1},
      {"neighbours closer than 2^-24 are not interpolated", {1e-9f, 2e-9f, 3e-9f}, 0.375f, 1e-9f, 1e-9f, 2e-9f, 0},
      {"neighbours 2^-24 apart are", {0, 0x1p-24f}, 0.5f, 0x1p-25f, 0, 0x1p-24f, 0},
      // P = 1 + 2^-23, FRAC = eps J: the test for a whole position is strict
      // only when the sample is used in place.
      {"one spacing above a position, in place", {1, 2, 3}, 0x1.000002p-2f, 0x1.000002p+0f, 1, 2, 0},
      {"one spacing above a position, sorted", {3, 2, 1}, 0x1.000002p-2f, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    const Quantiles r = quantiles(c.x, {c.qprop});
    EXPECT_EQ(r.q[0], c.q) << c.name;
    EXPECT_EQ(r.xlo[0], c.xlo) << c.name;
    EXPECT_EQ(r.xhi[0], c.xhi) << c.name;
    EXPECT_EQ(r.miscnt, c.miscnt) << c.name;
  }
  EXPECT_EQ(output(), "");
}

// A sample used in place never asks for storage.
TEST_F(QuantilesTest, OrderedSampleNeedsNoWorkArray) {
  fake_platform().refuse_storage = true;
  // Equal neighbours and trailing NaNs still count as ordered. Four values remain, so the
  // positions are 0.5, 2.5 and 4.95, giving the smallest, a point between the two zeros, and the
  // largest.
  const Quantiles r = quantiles({-1, 0, 0, 4, kNaN, kNaN}, {0.1f, 0.5f, 0.99f});
  EXPECT_EQ(r.q, (std::vector<float>{-1, 0, 4}));
  EXPECT_EQ(r.miscnt, 2);
  EXPECT_EQ(output(), "");
}

// The selection of the positions read must leave at each of them the value
// that the full sort gives.  A sample with zeros of both signs is always
// sorted in full, and a zero's sign changes no comparison: the same sample
// with two zeros of one sign and with one of each must agree.
TEST_F(QuantilesTest, SelectionAgreesWithTheFullSort) {
  std::mt19937 engine(11);
  // The sets read positions near the low end only, near the high end only, at both ends, and in
  // the middle, some out of order and one with a repeated proportion.
  const std::vector<std::vector<float>> proportions = {
      {0.05f, 0.2f}, {0.2f, 0.001f, 0.13f}, {0.8f, 0.95f}, {0.999f, 0.85f, 0.8f}, {0.0001f},
      {0.1f, 0.25f, 0.75f, 0.9f}, {0.5f}, {0.9f, 0.5f, 0.1f, 0.5f}};
  for (std::int32_t n : {2, 3, 7, 50, 333, 5000}) {
    std::vector<float> x(n);
    for (float& v : x) {
      const auto pick = engine() % 10;
      // One value in ten is missing, three in ten come from 0 to 4 so that ties are frequent, and
      // the rest spread up to about 14286.
      v = pick == 0 ? kNaN : pick < 4 ? static_cast<float>(engine() % 5) : static_cast<float>(engine() % 100000) / 7.0f;
    }
    // Guarantees two values that are not missing, and two zeros whose signs can be made to differ.
    x[0] = x[1] = 0.0f;
    std::vector<float> both_signs = x;
    both_signs[0] = -0.0f;
    for (const std::vector<float>& qprop : proportions) {
      const Quantiles selected = quantiles(x, qprop);
      const Quantiles sorted = quantiles(both_signs, qprop);
      for (std::size_t i = 0; i < qprop.size(); ++i) {
        // The comparison treats 0 and -0 as equal, so the changed sign cannot itself cause a
        // failure.
        ASSERT_EQ(selected.q[i], sorted.q[i]) << "n " << n << " qprop " << qprop[i];
        ASSERT_EQ(selected.xlo[i], sorted.xlo[i]);
        ASSERT_EQ(selected.xhi[i], sorted.xhi[i]);
      }
      ASSERT_EQ(selected.miscnt, sorted.miscnt);
    }
  }
  EXPECT_EQ(fake_platform().blocks_outstanding, 0);
}

TEST_F(QuantilesTest, AllMissingWarnsAndSetsNaN) {
  // 7 is no valid proportion, yet it brings no error: with nothing left to order, EQTIL only warns
  // and returns.
  const Quantiles r = quantiles({kNaN, kNaN, kNaN}, {0.5f, 7.0f});  // proportions not examined
  for (const auto* v : {&r.q, &r.xlo, &r.xhi})
    for (float f : *v) EXPECT_TRUE(alike(f, kNaN));
  EXPECT_EQ(r.miscnt, 3);
  EXPECT_EQ(output(), records({"",
                               " *** WARNING  ERROR 1 from EQTIL.  All of the observations are missing",
                               " ***          values.  The elements of Q, XLO and XHI have been set to NaN ",
                               " ***          (not a number)."}));
}

TEST_F(QuantilesTest, ArgumentErrorsEndTheProcess) {
  // Errors found in E2TIL carry this traceback because EQTIL called it internally. An error that
  // EQTIL finds itself, such as NOBS = 0, ends with the closing line alone.
  auto traceback = [](const char* code) {
    return std::string("     Here is a traceback of subprogram calls in reverse order:\n"
                       "     Routine name                    Error type  Error code\n"
                       "     ------------                    ----------  ----------\n"
                       "     E2TIL                                5           ") +
           code +
           "    (Called internally)\n"
           "     EQTIL                                0           0\n"
           "     USER                                 0           0\n"
           "Stop - Program terminated.\n";
  };
  struct Case {
    std::vector<float> x, qprop;
    // Separate from the size of qprop so that a case can pass 0 while the array still has an
    // element.
    std::int32_t nqprop;
    std::string report;
  };
  const Case cases[] = {
      {{}, {0.5f}, 1,
       records({"", " *** TERMINAL ERROR 4 from EQTIL.  NOBS = 0.  There must be at least one",
                " ***          observation.", "Stop - Program terminated."})},
      {{3, 1}, {0.5f}, 0,
       records({"", " *** TERMINAL ERROR 2 from E2TIL.  NQPROP = 0.  There must be at least one",
                " ***          quantile to compute."}) +
           traceback("2")},
      // The first offending proportion is reported; NaN fails the test too.
      {{1, 2, 3}, {0.5f, 1.0f, 0.0f}, 3,
       records({"", " *** TERMINAL ERROR 3 from E2TIL.  QPROP(2) = 1.000000E+00.  The quantile",
                " ***          proportion must be greater than 0.0 and less than  1.0."}) +
           traceback("3")},
      {{1, 2, 3}, {kNaN}, 1,
       records({"", " *** TERMINAL ERROR 3 from E2TIL.  QPROP(1) = NaN.  The quantile proportion",
                " ***          must be greater than 0.0 and less than  1.0."}) +
           traceback("3")},
  };
  for (const Case& c : cases) {
    std::vector<float> q(3, kGuard), xlo(3, kGuard), xhi(3, kGuard);
    std::int32_t miscnt = -5;
    EXPECT_EQ(expect_process_end([&] {
                EQTIL(static_cast<std::int32_t>(c.x.size()), c.x.data(), c.nqprop, c.qprop.data(), q.data(),
                      xlo.data(), xhi.data(), miscnt);
              }),
              c.report);
    // This holds even for {0.5, 1, 0}, whose first proportion is valid: all proportions must be
    // checked before the first quantile is stored.
    EXPECT_TRUE(alike(q[0], kGuard) && alike(xlo[0], kGuard) && alike(xhi[0], kGuard));
  }
  EXPECT_EQ(fake_platform().blocks_outstanding, 0);
}

TEST_F(QuantilesTest, RefusedWorkArrayIsATerminalError) {
  fake_platform().refuse_storage = true;
  // Out of order on purpose: an ordered pair would be used in place and the refusal would never be
  // met.
  const float x[] = {2, 1};
  const float qprop = 0.5f;
  float q = kGuard, xlo = kGuard, xhi = kGuard;
  std::int32_t miscnt = 0;
  EXPECT_EQ(expect_process_end([&] { EQTIL(2, x, 1, &qprop, &q, &xlo, &xhi, miscnt); }),
            records({"",
                     " *** TERMINAL ERROR 2 from EQTIL.  The required storage cannot be allocated. ",
                     " ***          The workspace requirement is based on NOBS = 2",
                     "Stop - Program terminated."}));
  EXPECT_TRUE(alike(q, kGuard));
}

TEST_F(QuantilesTest, MissingValuesMovedToTheEnd) {
  struct Case {
    std::vector<float> v, expected;
    std::int32_t count;
  };
  // The order of the remaining values is not kept. The slot of a NaN is filled with the last value
  // still to be placed: in {NaN, NaN, 4, 5, 6} 6 goes to the first slot, 5 to the second, and 4
  // stays.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{1, kNaN, 3}, {1, 3, kNaN}, 1},
      {{kNaN, 1, kNaN, 2, kNaN}, {2, 1, kNaN, kNaN, kNaN}, 3},
      {{kNaN, kNaN, 4, 5, 6}, {6, 5, 4, kNaN, kNaN}, 2},
      {{kNaN, kNaN}, {kNaN, kNaN}, 2},
  };
  for (const Case& c : cases) {
    std::vector<float> v = c.v;
    v.push_back(kGuard);
    std::int32_t count = -1;
    U1MVV(static_cast<std::int32_t>(c.v.size()), v.data(), count);
    EXPECT_EQ(count, c.count);
    v.pop_back();
    EXPECT_TRUE(std::equal(v.begin(), v.end(), c.expected.begin(), alike)) << ::testing::PrintToString(v);
  }
  std::int32_t count = -1;
  float v = 1.0f;
  EXPECT_EQ(expect_process_end([&] { U1MVV(0, &v, count); }),
            records({"", " *** TERMINAL ERROR 1 from U1MVV.  NOBS = 0.  NOBS must be greater than 0.",
                     "Stop - Program terminated."}));
  // The count is set to 0 before the error is raised. It can be read here because
  // expect_process_end only simulates the end, so changes made inside the lambda survive.
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vrax
