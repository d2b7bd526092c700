// Rank-based sensitivity measures of an output to its inputs.
#pragma once

#include <cstdint>

namespace vrax::risk {

// The rows of one input in the table of vrax_sensitivity.
constexpr int kSensitivityRows = 4;

// For the n x d inputs x (column j at x[j ldx]) and the output y, all
// finite: table[4 j + 0] Spearman's rho of input j with y (midranks),
// table[4 j + 1] the standardised rank regression coefficient, table[4 j +
// 2] the partial rank correlation coefficient, table[4 j + 3] the
// contribution to variance rho_j |rho_j| / sum rho^2, and table[4 d] the R^2
// of the rank regression.  The regression is least squares of the output's
// midranks on the inputs' midranks with an intercept, by Householder QR of
// the centred ranks; the partial coefficient is t_j / sqrt(t_j^2 + n - d -
// 1) from the regression's t statistics.  With n <= d + 1, or inputs whose
// ranks are collinear (a constant input), the regression measures and R^2
// are NaN; a constant input or output has a NaN rho and contribution.
void sensitivity(std::int64_t n, int d, const double* x, std::int64_t ldx, const double* y,
                 double* table);

}  // namespace vrax::risk
