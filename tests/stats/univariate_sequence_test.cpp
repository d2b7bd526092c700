// The running values of UVSTA: rows added and removed over a sequence of
// calls, missing values under both MISOPT modes, frequencies and weights.
#include <algorithm>
#include <cmath>
#include <random>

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

const float kNaN = std::nanf("");

class UnivariateSequenceTest : public testing::LibraryTest {
 protected:
  // Holds the running values between the calls of a sequence, so a test must pass the same array
  // from the first call to the last.
  std::vector<float> stat;
  std::int32_t nmrows = 0;
};

// Running mean, M2, M3, M4, minimum, maximum and count of variable 1.
struct Running {
  // These are rows 1, 2, 4, 5, 6, 7 and 10 of the array, in that order. M2, M3 and M4 are sums of
  // powers of the deviations, not yet divided by a count.
  float mean, m2, m3, m4, min, max, count;
};

// The mean must match to the bit, the moments only closely. The tolerance for M3 has an added 1
// because M3 is 0 for symmetric data, where a purely relative tolerance would leave no room for
// rounding.
void expect_running(std::vector<float>& stat, const Running& r, int j = 1) {
  EXPECT_SAME_BITS(at(stat, 1, j), r.mean);
  EXPECT_NEAR(at(stat, 2, j), r.m2, 1e-5f * std::fabs(r.m2));
  EXPECT_NEAR(at(stat, 4, j), r.m3, 1e-5f * (1 + std::fabs(r.m3)));
  EXPECT_NEAR(at(stat, 5, j), r.m4, 1e-5f * std::fabs(r.m4));
  EXPECT_TRUE(alike(at(stat, 6, j), r.min)) << at(stat, 6, j);
  EXPECT_TRUE(alike(at(stat, 7, j), r.max)) << at(stat, 7, j);
  EXPECT_EQ(at(stat, 10, j), r.count);
}

// The values 1 and 3 give mean 2, M2 = 1 + 1 and M4 = 1 + 1. With 5 added the mean is 3, M2 = 4 +
// 0 + 4 = 8 and M4 = 16 + 0 + 16 = 32. Taking 5 out again must lead back to the first state, apart
// from the maximum.
TEST_F(UnivariateSequenceTest, RowsAddedAndRemovedOverASequence) {
  struct Step {
    std::int32_t ido;
    std::vector<float> rows;
    bool remove;
    Running after;
  };
  const Step steps[] = {
      {1, {1, 3}, false, {2, 2, 0, 2, 1, 3, 2}},
      {2, {5}, false, {3, 8, 0, 32, 1, 5, 3}},
      {2, {5}, true, {2, 2, 0, 2, 1, 5, 2}},  // the extremes keep the removed row
      {2, {}, false, {2, 2, 0, 2, 1, 5, 2}},  // no rows: nothing changes
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++step);
    call_uvsta(s.ido, Matrix::column(s.rows), 1, stat, nmrows, {}, s.remove);
    expect_running(stat, s.after);
    // During a sequence rows 3 and 9 are held at 0, while rows 8 and 15 are not written at all.
    EXPECT_EQ(at(stat, 3), 0.0f);
    EXPECT_EQ(at(stat, 9), 0.0f);
    EXPECT_EQ(at(stat, 8), testing::kUntouched);
    EXPECT_EQ(at(stat, 15), testing::kUntouched);
  }
  finish_uvsta(1, stat, nmrows);
  // Row 2 changes its meaning with the last call, from the sum of squares to the variance, here 2
  // / (2 - 1).
  EXPECT_NEAR(at(stat, 2), 2.0f, 1e-5f);
  // The range is 5 - 1, although 5 was removed: it is formed from the extremes as kept.
  EXPECT_EQ(at(stat, 8), 4.0f);
  EXPECT_EQ(output(), "");
}

// The running values after a sequence are those of one call over the same
// rows, bit for bit: the same updates run in the same order.
TEST_F(UnivariateSequenceTest, ASequenceGivesTheSameStatisticsAsOneCall) {
  // The fixed seed makes a failure repeatable. The checks compare two runs over the same data and
  // do not depend on the values drawn.
  std::mt19937 engine(2024);
  std::uniform_real_distribution<float> value(-5.0f, 20.0f);
  // Columns: variable, frequency, variable, weight, variable.
  const int rows = 60;
  Matrix all;
  all.rows = rows;
  all.columns = 5;
  for (int c = 0; c < 5; ++c)
    for (int i = 0; i < rows; ++i) {
      // A number is drawn for every cell, also where it is replaced below, so that changing one
      // column's rule leaves the others as they are.
      float v = value(engine);
      // Frequencies run through 1, 2, 3 and weights through 0 to 1 in steps of 0.25, so rows of
      // weight 0 are among the data.
      if (c == 1) v = static_cast<float>(1 + i % 3);
      if (c == 3) v = 0.25f * (i % 5);
      if (c == 2 && i % 7 == 3) v = kNaN;
      all.x.push_back(v);
    }
  // Cuts out rows first to first + count - 1. The matrix is stored column by column, so the rows
  // must be gathered from each column in turn and not copied as one stretch.
  auto part = [&](int first, int count) {
    Matrix m;
    m.rows = count;
    m.columns = 5;
    for (int c = 0; c < 5; ++c)
      for (int i = first; i < first + count; ++i) m.x.push_back(all.x[c * rows + i]);
    return m;
  };
  for (const Options& o : {Options{}, Options{.ifrq = 2, .iwt = 4}, Options{.ifrq = 2, .iwt = 4, .misopt = 1}}) {
    SCOPED_TRACE(o.misopt * 10 + o.iwt);
    // With a frequency and a weight column three of the five columns are variables; these two lie
    // between the variables, so the columns to skip are exercised too.
    const int nvar = o.ifrq > 0 ? 3 : 5;
    std::vector<float> one, seq;
    std::int32_t nm_one = 0, nm_seq = 0;
    call_uvsta(0, all, nvar, one, nm_one, o);
    call_uvsta(1, part(0, 25), nvar, seq, nm_seq, o);
    call_uvsta(2, part(25, 20), nvar, seq, nm_seq, o);
    // The parts 25 + 20 + 15 cover the 60 rows once and in order. IDO 3 adds its rows and then
    // forms the final statistics, which makes the result comparable with that of IDO 0.
    call_uvsta(3, part(45, 15), nvar, seq, nm_seq, o);
    for (std::size_t k = 0; k < one.size(); ++k) EXPECT_TRUE(alike(one[k], seq[k])) << "element " << k;
    EXPECT_EQ(nm_one, nm_seq);
    EXPECT_EQ(nm_one, 9);  // rows 4, 11, ..., 60 hold a NaN
  }
}

// MISOPT 0 drops rows 2 and 4 whole, so variable 1 keeps 1 and 3. MISOPT 1 drops only the missing
// elements, so variable 1 keeps 1, 2 and 3. The mean is 2 either way and the count tells the modes
// apart. The value -1 acts like 0.
TEST_F(UnivariateSequenceTest, MissingValuesLeaveOutTheRowOrOnlyTheElement) {
  const Matrix m{{1, 10}, {2, kNaN}, {3, 30}, {kNaN, kNaN}};
  struct Case {
    std::int32_t misopt;
    float count1, mean1, count2;
  };
  for (const Case& c : {Case{0, 2, 2, 2}, Case{1, 3, 2, 2}, Case{-1, 2, 2, 2}}) {
    SCOPED_TRACE(c.misopt);
    std::vector<float> s;
    std::int32_t nm = 0;
    Options o;
    o.misopt = c.misopt;
    call_uvsta(1, m, 2, s, nm, o);
    EXPECT_EQ(at(s, 10, 1), c.count1);
    EXPECT_EQ(at(s, 1, 1), c.mean1);
    EXPECT_EQ(at(s, 10, 2), c.count2);
    EXPECT_EQ(at(s, 1, 2), 20.0f);
    EXPECT_EQ(nm, 2);  // each row with a missing value counts once
    call_uvsta(2, m, 2, s, nm, o, true);  // removing the rows counts them back
    EXPECT_EQ(nm, 0);
    EXPECT_EQ(at(s, 10, 1), 0.0f);
    finish_uvsta(2, s, nm);
    // The sequence ends with no observations left, and what that reports is not the subject here.
    clear_output();
  }
}

TEST_F(UnivariateSequenceTest, FrequenciesAndWeightsOfEachRow) {
  // Columns: value, frequency, weight.
  struct Case {
    const char* name;
    Matrix m;
    float mean, count, weights, min, max;
    std::int32_t nmrows;
  };
  // In the last case the products of frequency and weight are 2 * 0.5 = 1 and 1 * 3 = 3, so the
  // mean is (1 * 1 + 3 * 4) / 4 = 3.25. The count adds frequencies only, 2 + 1 = 3. A row of
  // weight 0 still enters the count and the extremes, hence the maximum 100.
  const Case cases[] = {
      {"a zero frequency skips the row silently", {{1, 1, 1}, {100, 0, 1}, {3, 1, 1}}, 2, 2, 2, 1, 3, 0},
      {"a missing frequency skips and counts the row", {{1, 1, 1}, {100, kNaN, 1}, {3, 1, 1}}, 2, 2, 2, 1, 3, 1},
      {"a missing weight skips and counts the row", {{1, 1, 1}, {100, 1, kNaN}, {3, 1, 1}}, 2, 2, 2, 1, 3, 1},
      {"both missing count the row once", {{1, 1, 1}, {100, kNaN, kNaN}, {3, 1, 1}}, 2, 2, 2, 1, 3, 1},
      {"a zero weight counts the row but leaves the mean", {{1, 1, 1}, {100, 1, 0}, {3, 1, 1}}, 2, 3, 2, 1, 100, 0},
      {"a frequency repeats the row", {{1, 3, 1}, {5, 1, 1}}, 2, 4, 4, 1, 5, 0},
      {"weights times frequencies", {{1, 2, 0.5f}, {4, 1, 3}}, 3.25f, 3, 4, 1, 4, 0},
  };
  // With a single variable, leaving out a row and leaving out an element come to the same, so both
  // modes must give the same results.
  for (std::int32_t misopt : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (misopt ? ", MISOPT 1" : ", MISOPT 0"));
      std::vector<float> s;
      // Starts at a wrong value on purpose: the first call must set the count of rows with missing
      // values, not add to it.
      std::int32_t nm = -5;
      call_uvsta(1, c.m, 1, s, nm, {.ifrq = 2, .iwt = 3, .misopt = misopt});
      EXPECT_SAME_BITS(at(s, 1), c.mean);
      EXPECT_EQ(at(s, 10), c.count);
      EXPECT_EQ(at(s, 15), c.weights);
      EXPECT_EQ(at(s, 6), c.min);
      EXPECT_EQ(at(s, 7), c.max);
      EXPECT_EQ(nm, c.nmrows);
      finish_uvsta(1, s, nm);
      clear_output();
    }
  }
}

// Weighted moments against a direct computation: sum w f (x - mean)^k.
TEST_F(UnivariateSequenceTest, WeightedMomentsAreSumsOverWeightTimesFrequency) {
  const Matrix m{{2, 1, 0.5f}, {7, 2, 1.5f}, {-1, 1, 2}, {4, 3, 0.25f}};
  double sw = 0, swx = 0;
  for (int i = 0; i < 4; ++i) {
    // Columns follow one another with four rows each: the frequency of row i is at 4 + i and its
    // weight at 8 + i. The products 0.5, 3, 2 and 0.75 sum to 6.25, which a float holds exactly.
    const double c = double(m.x[4 + i]) * m.x[8 + i];
    sw += c;
    swx += c * m.x[i];
  }
  const double mean = swx / sw;
  double mk[5] = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 2; k <= 4; ++k) mk[k] += double(m.x[4 + i]) * m.x[8 + i] * std::pow(m.x[i] - mean, k);
  for (std::int32_t misopt : {0, 1}) {
    std::vector<float> s;
    std::int32_t nm = 0;
    call_uvsta(1, m, 1, s, nm, {.ifrq = 2, .iwt = 3, .misopt = misopt});
    EXPECT_NEAR(at(s, 1), mean, 1e-6 * std::fabs(mean));
    EXPECT_NEAR(at(s, 2), mk[2], 1e-6 * mk[2]);
    // The tolerance is taken from the fourth moment because the third is negative here, about -98,
    // and would give a negative tolerance that no result can meet.
    EXPECT_NEAR(at(s, 4), mk[3], 1e-6 * mk[4]);
    EXPECT_NEAR(at(s, 5), mk[4], 1e-6 * mk[4]);
    EXPECT_EQ(at(s, 10), 7.0f);
    EXPECT_SAME_BITS(at(s, 15), sw);
    finish_uvsta(1, s, nm);
  }
}

// Removing rows is the inverse of adding them, up to rounding.
TEST_F(UnivariateSequenceTest, RemovingRowsGivesBackTheRunningValuesOfTheRest) {
  const Matrix kept{{1.5f, 2, 1}, {4, 1, 2}, {-2, 1, 0.5f}, {8, 2, 1}};
  const Matrix extra{{30, 1, 1}, {-7, 3, 0.25f}, {2, 1, 4}};
  for (std::int32_t misopt : {0, 1}) {
    SCOPED_TRACE(misopt);
    const Options o{.ifrq = 2, .iwt = 3, .misopt = misopt};
    std::vector<float> reference, s;
    std::int32_t nm = 0;
    call_uvsta(1, kept, 1, reference, nm, o);
    // Copied before the sequence is finished, since the last call overwrites the running values
    // with the final statistics.
    const std::vector<float> running = reference;
    finish_uvsta(1, reference, nm);
    call_uvsta(1, extra, 1, s, nm, o);
    call_uvsta(2, kept, 1, s, nm, o);
    const std::vector<float> peak = s;
    call_uvsta(2, extra, 1, s, nm, o, true);
    // What is left after a removal is exact up to a few units in the last
    // place of the largest value held on the way.
    for (int row : {1, 2, 4, 5, 10, 15}) {
      // Rounding errors made while the value 30 was included have the size of the larger sums and
      // stay after the subtraction, so a scale from the remaining rows alone would be too strict.
      const float scale = std::max(std::fabs(peak[row - 1]), std::fabs(running[row - 1]));
      EXPECT_NEAR(at(s, row), running[row - 1], 8 * 0x1p-24f * scale) << "row " << row;
    }
    EXPECT_EQ(at(s, 6), -7.0f);
    EXPECT_EQ(at(s, 7), 30.0f);
    finish_uvsta(1, s, nm);
  }
}

// Variable 1 goes from {1} to {1, 3}, {3} and empty, while variable 2 ends with the 20 of the row
// whose first element is missing. That row also accounts for the count of 1 in nmrows.
TEST_F(UnivariateSequenceTest, RemovingTheLastObservationOfOneVariableRestartsItAlone) {
  const Matrix first{{1, 10}, {kNaN, 20}};
  const Matrix last{{3, 40}};
  call_uvsta(1, first, 2, stat, nmrows, {.misopt = 1});
  call_uvsta(2, last, 2, stat, nmrows, {.misopt = 1});
  call_uvsta(2, Matrix{{1, 10}}, 2, stat, nmrows, {.misopt = 1}, true);
  call_uvsta(2, last, 2, stat, nmrows, {.misopt = 1}, true);
  for (int row : {1, 2, 4, 5, 10}) EXPECT_EQ(at(stat, row, 1), 0.0f) << "row " << row;
  EXPECT_EQ(at(stat, 1, 2), 20.0f);
  EXPECT_EQ(at(stat, 10, 2), 1.0f);
  EXPECT_EQ(nmrows, 1);
  call_uvsta(2, Matrix{{5, 30}}, 2, stat, nmrows, {.misopt = 1});
  EXPECT_EQ(at(stat, 1, 1), 5.0f);  // a new first observation
  EXPECT_EQ(at(stat, 2, 1), 0.0f);
  finish_uvsta(2, stat, nmrows, {.misopt = 1});
}

// Removing the rows that carry all the weight, while rows of weight 0 stay,
// leaves no weight to divide by: the running values restart, so that rows
// added later give the statistics of the rows then present.
TEST_F(UnivariateSequenceTest, RemovingAllTheWeightRestartsTheRunningValues) {
  const Matrix weightless{{2, 0}, {3, 0}};
  const Matrix weighted{{10, 1}, {12, 1}};
  for (std::int32_t misopt : {0, 1}) {
    SCOPED_TRACE(misopt);
    const Options o{.iwt = 2, .misopt = misopt};
    std::vector<float> reference, s;
    std::int32_t nm = 0;
    call_uvsta(1, weightless, 1, reference, nm, o);
    call_uvsta(2, weighted, 1, reference, nm, o);
    const std::vector<float> running = reference;
    finish_uvsta(1, reference, nm, o);

    call_uvsta(1, Matrix{{2, 0}, {7, 2}, {3, 0}}, 1, s, nm, o);
    call_uvsta(2, Matrix{{7, 2}}, 1, s, nm, o, true);
    for (int row : {1, 2, 4, 5, 15}) EXPECT_EQ(at(s, row), 0.0f) << "row " << row;
    EXPECT_EQ(at(s, 10), 2.0f);
    call_uvsta(2, weighted, 1, s, nm, o);
    // Exact equality is possible because the restart leaves nothing of the removed row behind, not
    // even a rounding error.
    for (int row : {1, 2, 4, 5, 10, 15}) EXPECT_EQ(at(s, row), running[row - 1]) << "row " << row;
    finish_uvsta(1, s, nm, o);
    EXPECT_EQ(output(), "");
  }
}

// Here the weight disappears in the very call that also forms the final statistics. The range is 7
// - 2 = 5, since the maximum keeps the removed row.
TEST_F(UnivariateSequenceTest, AWeightlessSequenceEndsWithTheZeroWeightWarningNotInfinities) {
  call_uvsta(1, Matrix{{2, 0}, {7, 2}, {3, 0}}, 1, stat, nmrows, {.iwt = 2});
  call_uvsta(3, Matrix{{7, 2}}, 1, stat, nmrows, {.iwt = 2}, true);
  EXPECT_NE(output().find("WARNING  ERROR 15 from U2STA.  The sum of the weights is zero."), std::string::npos);
  for (int row : {1, 2, 3, 4, 5, 9, 11, 12, 13, 14}) EXPECT_TRUE(std::isnan(at(stat, row))) << "row " << row;
  EXPECT_EQ(at(stat, 8), 5.0f);
  EXPECT_EQ(at(stat, 10), 2.0f);
}

}  // namespace
}  // namespace vrax
