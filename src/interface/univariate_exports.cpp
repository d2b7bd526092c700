// The statistics export of one or more variables: one univariate statistics
// call with every row in it, no frequency or weight column, rows with a
// missing value left out, 95 % confidence limits and nothing printed.
#include "math/fp_environment.h"
#include "stats/statistics_rows.h"
#include "stats/univariate_statistics.h"
#include "vraxdll.h"

extern "C" {

VRAX_API void VRAX_CALL VRAXSTAT(const int16_t* NROW, const int16_t* NVAR, const float* X,
                                 const int16_t* LDX, float* STAT) {
  vrax::math::DefaultFloatingPointScope::run([=] {
    std::int32_t nmrows = 0;  // the number of rows left out is not returned
    vrax::UVSTA(0, *NROW, *NVAR, X, *LDX, 0, 0, 0, 95.0f, 95.0f, 0, STAT, vrax::stat_row::kRowCount,
               nmrows);
  });
}

}  // extern "C"
