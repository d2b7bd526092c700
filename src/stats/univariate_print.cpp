// Plain tables of the univariate statistics: one row per statistic, one
// column per variable, four variables to a block, each value in the
// seven-digit E form of the error reports.
#include "stats/univariate_print.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "errors/message_format.h"
#include "platform/platform.h"
#include "stats/statistics_rows.h"

namespace vrax::detail {
namespace {

// A full line is 19 + 4 * 15 = 79 characters wide; changing any of these three constants changes
// that.
constexpr std::int32_t kVariablesPerBlock = 4;
constexpr std::size_t kLabelWidth = 19;
constexpr std::size_t kValueWidth = 15;

struct Line {
  int row;  // STAT row, from 0
  const char* label;
};

// The running values after IDO 1 and 2 calls: the variance's row holds the
// sum of squared deviations until the last call.
constexpr std::array<Line, 5> kIntermediateLines{{{stat_row::kMean, "Mean"},
                                                  {stat_row::kVariance, "Sum Sq. Deviations"},
                                                  {stat_row::kMinimum, "Minimum"},
                                                  {stat_row::kMaximum, "Maximum"},
                                                  {stat_row::kCount, "Count"}}};

// Right-aligns by adding blanks in front. Text already wider than the field is returned whole and
// pushes the rest of its line to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The resize both pads and cuts. The longest label, "Sum Sq. Deviations", has 18 characters and
// fills the field exactly with its leading blank; a longer one would lose its end.
std::string label_field(const char* label) {
  std::string text = " ";
  text += label;
  text.resize(kLabelWidth, ' ');
  return text;
}

float value_at(const float* stat, std::int32_t ldstat, int row, std::int32_t j) {
  return stat[static_cast<std::ptrdiff_t>(static_cast<std::int64_t>(j - 1) * ldstat + row)];
}

// Prints the title once, then a block of at most four variables at a time, each repeating the
// heading and all the given lines.
void print_table(const char* title, const std::vector<Line>& lines, std::int32_t nvar,
                 const float* stat, std::int32_t ldstat) {
  std::int32_t unit = 0;
  UMACH(2, unit);
  platform::write_record(unit, "");
  platform::write_record(unit, std::string(" ") + title);
  for (std::int32_t first = 1; first <= nvar; first += kVariablesPerBlock) {
    // The last block may be shorter: with 6 variables the first covers 1 to 4, and the second
    // starts at 5 and ends at 6.
    const std::int32_t last = nvar - first < kVariablesPerBlock ? nvar : first + kVariablesPerBlock - 1;
    // The heading is built from the same field widths as the values, which keeps the numbers under
    // their variable.
    std::string heads = label_field("Variable");
    for (std::int32_t j = first; j <= last; ++j) heads += padded(message::render_integer(j), kValueWidth);
    platform::write_record(unit, "");
    platform::write_record(unit, heads);
    for (const Line& line : lines) {
      std::string text = label_field(line.label);
      for (std::int32_t j = first; j <= last; ++j)
        text += padded(message::render_real(value_at(stat, ldstat, line.row, j)), kValueWidth);
      platform::write_record(unit, text);
    }
  }
}

}  // namespace

void print_univariate_statistics(std::int32_t nvar, const float* stat, std::int32_t ldstat,
                                 FinalRows rows) {
  std::vector<Line> lines;
  for (const stat_row::RowInfo& info : stat_row::kRows) {
    const int row = info.row;
    const bool mean_limit = row == stat_row::kMeanLower || row == stat_row::kMeanUpper;
    const bool variance_limit = row == stat_row::kVarianceLower || row == stat_row::kVarianceUpper;
    if ((mean_limit && !rows.mean_limits) || (variance_limit && !rows.variance_limits) ||
        (row == stat_row::kWeightSum && !rows.weight_sum))
      continue;
    lines.push_back({row, info.label});
  }
  print_table("Univariate Statistics from UVSTA", lines, nvar, stat, ldstat);
}

void print_intermediate_statistics(std::int32_t nvar, const float* stat, std::int32_t ldstat) {
  // No row is optional here, so the array is passed on complete, as the vector that print_table
  // expects.
  print_table("Intermediate Statistics from UVSTA", {kIntermediateLines.begin(), kIntermediateLines.end()},
              nvar, stat, ldstat);
}

}  // namespace vrax::detail
