// Rank correlation of a sample to a target by Iman and Conover's method.
#pragma once

#include <cstdint>

#include "risk/matrix.h"

namespace vrax::risk {

struct RankCorrelation {
  bool repaired = false;  // the converted target was not semidefinite
  double change = 0.0;    // the Frobenius norm of its repair
  bool corrected = true;  // the scores' own correlation was taken out
  bool failed = false;    // no factor of the target (not expected)
};

// Reorders each column j of the n x d sample x (column j at x[j ldx]) in
// place, its values unchanged, so that its ranks follow those of
//   T = W F^T,
// W the van der Waerden scores Phi^{-1}(k / (n + 1)) in the order of each
// column's ranks, whitened by the Cholesky factor of their own correlation
// (Iman and Conover, Commun. Statist. B11, 1982, with the refinement S =
// P Q^{-1}), and F the pivoted Cholesky factor of the target's Pearson form
// 2 sin(pi rho / 6), repaired first to the nearest correlation matrix where
// it is not semidefinite.  The target must have no fault (matrix_fault).
RankCorrelation rank_correlate(std::int64_t n, int d, double* x, std::int64_t ldx,
                               const Square& target);

}  // namespace vrax::risk
