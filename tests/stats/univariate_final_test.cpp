// The final statistics: the worked examples, every warning that data can
// raise with its exact report and traceback, and the guarded quotient of the
// coefficient of variation.
#include <cfloat>
#include <cmath>
#include <functional>

#include "errors/machine.h"
#include "support/library_state.h"
#include "stats/univariate_final.h"
#include "stats/univariate_support.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;
using testing::at;
using testing::call_uvsta;
using testing::finish_uvsta;
using testing::Matrix;
using testing::Options;
using testing::records;
using testing::u2sta_traceback;

// An expected value that must be NaN is compared through alike, since NaN is unequal to itself
// under ==.
const float kNaN = std::nanf("");
const float kInf = INFINITY;

class UnivariateFinalTest : public testing::LibraryTest {};

// The fifteen rows of one variable; a tolerance of 0 asks for the exact
// float (NaN equal to NaN), else a relative tolerance.
struct Column {
  // Element row - 1 holds row `row`. Elements left out of an initializer are 0, so a tolerance of
  // {} asks for exact equality in all fifteen rows.
  float value[15];
};

// Each row picks its own check, because one column mixes exact values, rounded quantiles, NaN and
// elements the call must not write. A row expecting NaN needs tolerance 0: EXPECT_NEAR fails on
// NaN. An expected 0 with a nonzero tolerance would also demand equality, as the tolerance is
// multiplied by the expected value.
void expect_column(std::vector<float>& stat, const Column& expected, const Column& tolerance, int j = 1) {
  for (int row = 1; row <= 15; ++row) {
    const float e = expected.value[row - 1], tol = tolerance.value[row - 1];
    if (tol == 0)
      EXPECT_TRUE(alike(at(stat, row, j), e)) << "row " << row << ": " << at(stat, row, j) << " vs " << e;
    else
      EXPECT_NEAR(at(stat, row, j), e, tol * std::fabs(e)) << "row " << row;
  }
}

TEST_F(UnivariateFinalTest, WorkedExamples) {
  // Row 15 expects this marker in all three cases because none of them has a weight column, so no
  // sum of weights may be written.
  const float u = testing::kUntouched;
  struct Case {
    const char* name;
    std::vector<float> values;
    Column expected, tolerance;
    std::string report;
  };
  // The limits come from the t and chi-square quantiles; the examples give
  // them to five digits.
  const Case cases[] = {
      {"two values",
       {1, 3},
       {{2, 2, 1.4142135f, 0, -2, 1, 3, 2, 0.70710677f, 2, -10.706f, 14.706f, 0.3981f, 2036.5f, u}},
       {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5e-5f, 5e-5f, 2e-4f, 5e-5f, 0}},
       ""},
      {"constant values",
       {4, 4, 4},
       {{4, 0, 0, 0, 0, 4, 4, 0, 0, 3, 4, 4, 0, 0, u}},
       {},
       records({"", " *** WARNING  ERROR 2 from U2STA.  The observations on variable 1 are",
                " ***          constant."}) + u2sta_traceback(6, 2)},
      {"one value",
       {5},
       {{5, kNaN, kNaN, kNaN, kNaN, 5, 5, 0, kNaN, 1, kNaN, kNaN, kNaN, kNaN, u}},
       {},
       records({"", " *** WARNING  ERROR 1 from U2STA.  Fewer than two valid observations are",
                " ***          present.  The corresponding statistics are set to NaN (not a ",
                " ***          number), (except for the mean, which is not correct if no valid ",
                " ***          observations are present, or is correct if one observation is ",
                " ***          present)."}) + u2sta_traceback(6, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case compares the whole output, so it has to start with fresh library state and no text
    // left from the case before.
    detail::reset_library_state();
    clear_output();
    std::vector<float> stat;
    std::int32_t nmrows = 0;
    call_uvsta(0, Matrix::column(c.values), 1, stat, nmrows);
    expect_column(stat, c.expected, c.tolerance);
    EXPECT_EQ(output(), c.report);
  }
}

// Each warning that data can raise, with the running values edited where
// only inconsistent sums reach it.  The reports are printed when raised,
// with the traceback the stack then holds.
TEST_F(UnivariateFinalTest, WarningsWithTheirReports) {
  using Edit = std::function<void(std::vector<float>&)>;
  // A case holds the data, the options and everything that must come of them: the full text of the
  // report in the order of the warnings, and a choice of elements of the result.
  struct Case {
    const char* name;
    Matrix data;
    int nvar;
    Options options;
    Edit edit;  // of the running values before the last call, or none
    std::string report;
    // For example 102 is row 2 of variable 2: 102 % 100 = 2 and 102 / 100 + 1 = 2. Keys below 100
    // belong to variable 1. The coding is unambiguous because rows end at 15.
    std::vector<std::pair<int, float>> checks;  // (row + 100 * (variable - 1), value)
  };
  // Shared by the zero mean and the three underflow cases. In the underflow cases the values
  // themselves are tiny, so the mean is tiny too and this warning comes last in the report.
  const std::string coefficient_of_variation =
      records({"", " *** WARNING  ERROR 5 from U2STA.  The coefficient of variation is set to NaN",
               " ***          (not a number) for variable 1.  This is due to the value of the ",
               " ***          mean, standard deviation, or both."}) + u2sta_traceback(6, 5);
  // Used alone when only the fourth power underflows, and after warning 13 when the cube does as
  // well.
  const std::string fourth_moment =
      records({"", " *** WARNING  ERROR 14 from U2STA.  Since the range of variable 1 is very",
               " ***          small, the fourth order moment for this variable underflows.  ",
               " ***          Therefore, the kurtosis is set to NaN (not a number)."}) +
      u2sta_traceback(6, 14);
  // The ranges in the underflow cases are picked against the smallest normal float, about
  // 1.18e-38. A range of 1e-20 has the square 1e-40, already too small. For 1e-14 the square 1e-28
  // fits but the cube 1e-42 does not. For 1e-11 the cube 1e-33 fits and only the fourth power
  // 1e-44 is lost, so the skewness is still formed. In the last case variable 1 is valid only in
  // the two rows of weight 0, while variable 2 also has the rows of weight 1 and gets the mean (7
  // + 8) / 2 = 7.5.
  const Case cases[] = {
      {"a variable without valid values", {{kNaN, 1}, {kNaN, 2}, {kNaN, 4}, {kNaN, 8}, {kNaN, 16}}, 2,
       {.misopt = 1}, nullptr,
       records({"", " *** WARNING  ERROR 1 from U2STA.  Fewer than two valid observations are",
                " ***          present for variable 1.  The corresponding statistics are set ",
                " ***          to NaN (not a number), (except for the mean, which is not ",
                " ***          correct if no valid observations are present, or is correct if ",
                " ***          one observation is present)."}) + u2sta_traceback(6, 1),
       {{1, 0}, {8, 0}, {10, 0}, {2, kNaN}, {101, 6.2f}, {102, 37.2f}, {110, 5}}},
      {"a negative sum of squares", Matrix::column({1, 2}), 1, {}, [](auto& s) { at(s, 2) = -1; },
       records({"", " *** WARNING  ERROR 3 from U2STA.  The variance and standard deviation are",
                " ***          negative for variable 1."}) + u2sta_traceback(6, 3) +
           records({"", " *** WARNING  ERROR 7 from U2STA.  The standard deviation is negative for",
                    " ***          variable 1.  The corresponding confidence limits for the mean ",
                    " ***          are set to NaN (not a number)."}) + u2sta_traceback(6, 7) +
           records({"", " *** WARNING  ERROR 9 from U2STA.  The variance is negative for variable 1. ",
                    " ***          The corresponding confidence limits for the variance are set to ",
                    " ***          NaN (not a number)."}) + u2sta_traceback(6, 9),
       {{2, -1}, {3, -1}, {9, -1 / 1.5f}, {11, kNaN}, {14, kNaN}}},
      {"maximum below minimum", Matrix::column({1, 2}), 1, {}, [](auto& s) { at(s, 6) = 3; },
       records({"", " *** WARNING  ERROR 4 from U2STA.  The maximum value is less than the minimum",
                " ***          value.  The corresponding statistics are  set to NaN (not a ",
                " ***          number)."}) + u2sta_traceback(6, 4),
       {{1, 1.5f}, {2, kNaN}, {8, kNaN}, {9, kNaN}, {11, kNaN}, {14, kNaN}}},
      {"maximum below minimum for one variable", {{1, 1}, {2, 2}}, 2, {}, [](auto& s) { at(s, 6, 2) = 3; },
       records({"", " *** WARNING  ERROR 4 from U2STA.  The maximum value is less than the minimum",
                " ***          value for variable 2.  The corresponding statistics are  set to ",
                " ***          NaN (not a number)."}) + u2sta_traceback(6, 4),
       {{2, 0.5f}, {8, 1}, {102, kNaN}, {108, kNaN}, {113, kNaN}}},
      {"a zero mean", Matrix::column({-1, 1}), 1, {}, nullptr, coefficient_of_variation,
       {{2, 2}, {9, kNaN}}},
      {"a range whose square underflows", Matrix::column({1e-20f, 2e-20f}), 1, {}, nullptr,
       records({"", " *** WARNING  ERROR 12 from U2STA.  Since the range of variable 1 is very",
                " ***          small, the variance for this variable underflows.  Therefore, ",
                " ***          the variance and standard deviation are set to 0, and the ",
                " ***          skewness and kurtosis are set to NaN (not a number)."}) +
           u2sta_traceback(6, 12) + coefficient_of_variation,
       {{2, 0}, {3, 0}, {4, kNaN}, {5, kNaN}, {11, 1.5e-20f}, {13, 0}}},
      {"a range whose cube underflows", Matrix::column({1e-14f, 2e-14f}), 1, {}, nullptr,
       records({"", " *** WARNING  ERROR 13 from U2STA.  Since the range of variable 1 is very",
                " ***          small, the higher order moments for this variable underflow.  ",
                " ***          Therefore, the skewness and kurtosis are set to NaN (not a ",
                " ***          number)."}) + u2sta_traceback(6, 13) + fourth_moment +
           coefficient_of_variation,
       {{3, 7.0710675e-15f}, {4, kNaN}, {5, kNaN}}},
      {"a range whose fourth power underflows", Matrix::column({1e-11f, 2e-11f}), 1, {}, nullptr,
       fourth_moment + coefficient_of_variation, {{4, 0}, {5, kNaN}}},
      {"every weight zero", {{1, 0}, {2, 0}}, 1, {.iwt = 2}, nullptr,
       records({"", " *** WARNING  ERROR 15 from U2STA.  The sum of the weights is zero. The",
                " ***          statistics, except for the minima, maxima, ranges and counts, ",
                " ***          are set to NaN (not a number)."}) + u2sta_traceback(6, 15),
       {{1, kNaN}, {5, kNaN}, {6, 1}, {7, 2}, {8, 1}, {9, kNaN}, {10, 2}, {12, kNaN}, {15, 0}}},
      {"every weight of one variable zero",
       {{1, 5, 0}, {2, 6, 0}, {kNaN, 7, 1}, {kNaN, 8, 1}}, 2, {.iwt = 3, .misopt = 1}, nullptr,
       records({"", " *** WARNING  ERROR 15 from U2STA.  The sum of the weights for variable 1 is",
                " ***          zero. The statistics, except for the minima, maxima, ranges and ",
                " ***          counts, are set to NaN (not a number)."}) + u2sta_traceback(6, 15),
       {{1, kNaN}, {8, 1}, {11, kNaN}, {13, kNaN}, {101, 7.5f}, {110, 4}, {115, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detail::reset_library_state();
    clear_output();
    std::vector<float> stat;
    std::int32_t nmrows = 0;
    // An edit needs a moment when the running values are in stat but not yet turned into final
    // statistics. IDO 1 stops there, while IDO 0 goes through in one call.
    if (c.edit) {
      call_uvsta(1, c.data, c.nvar, stat, nmrows, c.options);
      // With the values 1 and 2, a sum of squares set to -1 gives the variance -1 / (2 - 1) = -1,
      // and the warnings 3, 7 and 9 follow from that one change. Setting the minimum to 3 puts it
      // above the maximum of 2.
      c.edit(stat);
      finish_uvsta(c.nvar, stat, nmrows, c.options);
    } else {
      call_uvsta(0, c.data, c.nvar, stat, nmrows, c.options);
    }
    // Comparing the full text also proves that no further warning was raised and that the order is
    // right.
    EXPECT_EQ(output(), c.report);
    for (const auto& [where, value] : c.checks) {
      const float actual = at(stat, where % 100, where / 100 + 1);
      // alike has to come first: for an expected NaN the difference is NaN and the second test is
      // false. For an expected 0 the second test leaves no room, as its tolerance is relative.
      EXPECT_TRUE(alike(actual, value) || std::fabs(actual - value) <= 1e-6f * std::fabs(value))
          << "row " << where % 100 << " of variable " << where / 100 + 1 << ": " << actual;
    }
  }
}

// The two levels act independently: conprm governs rows 11 and 12, conprv rows 13 and 14. Both 0
// and negative levels must switch their pair off without touching the other one.
TEST_F(UnivariateFinalTest, ALevelOfZeroOrLessLeavesItsLimitsUnwritten) {
  struct Case {
    float conprm, conprv;
    bool mean_limits, variance_limits;
  };
  for (const Case& c : {Case{0, 95, false, true}, Case{95, -5, true, false}, Case{-1, 0, false, false}}) {
    // A new array for each case, so that limits written by an earlier case cannot pass for limits
    // of this one.
    std::vector<float> stat;
    std::int32_t nmrows = 0;
    call_uvsta(0, Matrix::column({1, 2, 4}), 1, stat, nmrows, {.conprm = c.conprm, .conprv = c.conprv});
    // Comparing with a bool checks both directions: limits that are asked for must be written, and
    // the others must be left as they were.
    EXPECT_EQ(at(stat, 11) != testing::kUntouched, c.mean_limits);
    EXPECT_EQ(at(stat, 12) != testing::kUntouched, c.mean_limits);
    EXPECT_EQ(at(stat, 13) != testing::kUntouched, c.variance_limits);
    EXPECT_EQ(at(stat, 14) != testing::kUntouched, c.variance_limits);
  }
}

// The range is formed even when the stage ends before its usual place, so
// row 8 never keeps what the caller had there.
TEST_F(UnivariateFinalTest, TheRangeIsFormedWhenTheStageEndsEarly) {
  std::vector<float> stat;
  std::int32_t nmrows = 0;
  // One value ends the work early for want of a second observation, and the range is still 5 - 5 =
  // 0.
  call_uvsta(0, Matrix::column({5}), 1, stat, nmrows);
  EXPECT_EQ(at(stat, 8), 0.0f);
  // Emptied so that nothing of the one-value call is carried into the next one, which ends early
  // for another reason: its weights sum to 0. The range there is 4 - 1 = 3.
  stat.clear();
  call_uvsta(0, Matrix{{1, 0}, {4, 0}}, 1, stat, nmrows, {.iwt = 2});
  EXPECT_EQ(at(stat, 8), 3.0f);
}

// The limits are compared with ==, so the stored constants must be the very doubles that these
// expressions give. A change to a constant or to its formula has to be made on both sides.
TEST_F(UnivariateFinalTest, UnderflowLimitsAreTheirFormulas) {
  // Held as double so that the roots, powers and the logarithm below are computed in double
  // precision.
  const double tiny = AMACH(1), eps = AMACH(4);
  const auto& k = detail::kUnderflowLimits;
  EXPECT_EQ(k.zero_weight, 10.0 * eps);
  EXPECT_EQ(k.variance, std::sqrt(tiny));
  // The exponent is the float nearest to 1/3 widened to double, about 0.33333334327, not the
  // double 1.0 / 3. The small difference changes the result, so an exact comparison would fail
  // with the other exponent.
  EXPECT_EQ(k.third_moment, std::pow(tiny, static_cast<double>(0.33333334f)));
  EXPECT_EQ(k.fourth_moment, std::pow(tiny, 0.25));
  EXPECT_EQ(k.log_tiny, std::log(tiny));
  EXPECT_EQ(k.mean, eps);
}

TEST_F(UnivariateFinalTest, GuardedQuotient) {
  const float tiny = 0x1p-126f, huge = 0x1.fffffep127f;
  struct Case {
    float p, q, quotient;
  };
  const Case cases[] = {
      {3, 2, 1.5f},          {-3, 0.5f, -6},         {kNaN, 2, kNaN},      {1, kNaN, kNaN},
      {tiny, 4, 0},          {tiny, 0.5f, 2 * tiny}, {0, 0, kNaN},         {1, 0, kInf},
      {-1, 0, -kInf},        {1, -0.0f, -kInf},      {huge, 0.5f, kInf},   {-huge, 0.5f, -kInf},
      {0, 0.25f, 0},         {huge, 2, huge / 2},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(alike(detail::guarded_quotient(c.p, c.q), c.quotient)) << c.p << " / " << c.q;

  // The double quotient of vrax_statistics, at the double thresholds.
  const double dtiny = DBL_MIN, dhuge = DBL_MAX, dinf = INFINITY, dnan = std::nan("");
  struct DoubleCase {
    double p, q, quotient;
  };
  const DoubleCase double_cases[] = {
      {3, 2, 1.5},    {tiny, 4, tiny / 4.0}, {dtiny, 4, 0},          {dtiny, 0.5, 2 * dtiny}, {0, 0, dnan},
      {-1, 0, -dinf}, {dhuge, 0.5, dinf},    {dhuge, 2, dhuge / 2}, {dnan, 1, dnan},
  };
  for (const DoubleCase& c : double_cases) {
    const double quotient = detail::guarded_quotient(c.p, c.q);
    EXPECT_TRUE(std::isnan(c.quotient) ? std::isnan(quotient)
                                       : quotient == c.quotient && std::signbit(quotient) == std::signbit(c.quotient))
        << c.p << " / " << c.q << " = " << quotient;
  }
}

}  // namespace
}  // namespace vrax
