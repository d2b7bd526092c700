// The computations of the reductions behind their entry points, for float
// and double data, shared with the convergence measure that combines two of
// them.  Each takes arguments already checked, appends the warnings the
// library would have printed to the thread's text, and returns VRAX_OK or
// the status of a failure (its report kept).
#pragma once

#include <cstdint>

#include "modern/reduction_checks.h"

namespace vrax::modern {

// The fifteen statistics of nvar variables, the columns of x (leading
// dimension ldx, nrow rows), into stat[15 j .. 15 j + 14] for variable j.
// A row with a NaN in any variable is left out as a whole.  Writes stat
// only on success.
template <class T>
std::int32_t univariate_statistics(const Reduction& r, std::int64_t nrow, std::int32_t nvar,
                                   const T* x, std::int64_t ldx, double confidence, double* stat);

// q[i]: the quantile of the non-NaN x[0 .. n-1] for the proportion p[i],
// 0 < p[i] < 1.
template <class T>
std::int32_t empirical_quantiles(const Reduction& r, std::int64_t n, const T* x, std::int32_t nprop,
                                 const double* p, double* q);

}  // namespace vrax::modern
