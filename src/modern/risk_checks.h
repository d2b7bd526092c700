// The checks and reports shared by the risk toolkit's entry points: the
// dimensions, a matrix that must be a correlation matrix, data that must be
// finite, and the warning of a repaired matrix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "risk/matrix.h"
#include "vrax.h"

namespace vrax::modern {

// VRAX_EARG with a report naming element (i, j) of `name` where it is NaN,
// not symmetric, off the unit diagonal or outside [-1, 1]; the d x d matrix
// read into `out`.
std::int32_t check_correlation_matrix(std::string_view routine, std::string_view name, std::int32_t d,
                                      const double* c, risk::Square& out);
// VRAX_EARG where ldx < n (with more than one column).
std::int32_t check_leading_dimension(std::string_view routine, std::int64_t n, std::int32_t d,
                                     std::int64_t ldx);
// VRAX_EARG at the first value that is not finite of the n x d panel.
std::int32_t check_finite_panel(std::string_view routine, std::string_view name, std::int64_t n,
                                std::int32_t d, const double* x, std::int64_t ldx);
// A WARNING report of `routine`, kept as the thread's text.
void warn(std::string_view routine, std::string_view text);
// The text of a repair by `change` in the Frobenius norm.
std::string repair_text(std::string_view what, double change);

}  // namespace vrax::modern
