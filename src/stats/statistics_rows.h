// The fifteen rows of one column of univariate statistics, as UVSTA and
// VRAXSTAT write them into STAT and vrax_statistics into stat: each row's
// place, its printed label and what it holds.
#pragma once

#include <array>
#include <cstddef>

namespace vrax::stat_row {

// A row's index from 0 within its column; the documented row numbers count
// from 1 (row kMean + 1 = 1).
enum Row : int {
  kMean,
  kVariance,
  kStdDev,
  kSkewness,
  kKurtosis,
  kMinimum,
  kMaximum,
  kRange,
  kCoefVariation,
  kCount,
  kMeanLower,
  kMeanUpper,
  kVarianceLower,
  kVarianceUpper,
  kWeightSum,
  kRowCount
};

struct RowInfo {
  Row row;
  const char* label;    // as the printed table shows it
  const char* meaning;
};

inline constexpr std::array<RowInfo, kRowCount> kRows{{
    {kMean, "Mean", "mean"},
    {kVariance, "Variance", "variance, divisor n - 1"},
    {kStdDev, "Std. Deviation", "standard deviation, the square root of the variance"},
    {kSkewness, "Skewness", "skewness, moments with divisor n"},
    {kKurtosis, "Kurtosis", "excess kurtosis, moments with divisor n"},
    {kMinimum, "Minimum", "smallest value"},
    {kMaximum, "Maximum", "largest value"},
    {kRange, "Range", "maximum - minimum"},
    {kCoefVariation, "Coef. Variation", "standard deviation / mean"},
    {kCount, "Count", "number of valid observations"},
    {kMeanLower, "Lower CL Mean", "lower confidence limit of the mean (Student's t)"},
    {kMeanUpper, "Upper CL Mean", "upper confidence limit of the mean (Student's t)"},
    {kVarianceLower, "Lower CL Variance", "lower confidence limit of the variance (chi-square)"},
    {kVarianceUpper, "Upper CL Variance", "upper confidence limit of the variance (chi-square)"},
    {kWeightSum, "Sum of Weights", "sum of the weights"},
}};

// The table lists the rows in their order, so that kRows[row] describes row.
static_assert([] {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].row != static_cast<int>(i)) return false;
  return true;
}());

}  // namespace vrax::stat_row
