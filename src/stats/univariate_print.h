// Plain labelled tables of the univariate statistics, written to the
// standard output unit: the final statistics, and the running values of a
// sequence between its calls.
#pragma once

#include <cstdint>

namespace vrax::detail {

// Which of the optional rows were formed and are printed.
struct FinalRows {
  bool mean_limits;      // rows 11 and 12
  bool variance_limits;  // rows 13 and 14
  bool weight_sum;       // row 15
};

void print_univariate_statistics(std::int32_t nvar, const float* stat, std::int32_t ldstat,
                                 FinalRows rows);
// Mean, M2, minimum, maximum and count of each variable.
void print_intermediate_statistics(std::int32_t nvar, const float* stat, std::int32_t ldstat);

}  // namespace vrax::detail
