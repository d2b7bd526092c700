// Correlation matrices: the checks of an input, and the nearest correlation
// matrix in the Frobenius norm.
#pragma once

#include "risk/matrix.h"

namespace vrax::risk {

// The largest dimension of the toolkit's matrices (Jacobi's d^3 sweeps).
constexpr int kMaxDimension = 100;

enum class MatrixFault { kNone, kNaN, kNotSymmetric, kDiagonal, kRange };

// The first fault of a (NaN, then symmetry, a diagonal element other than
// 1, an element outside [-1, 1]) with its element (i, j).
MatrixFault matrix_fault(const Square& a, int& i, int& j);

// Semidefinite within the rounding of its eigenvalues: the smallest Jacobi
// eigenvalue at least -16 d 2^-52.
bool is_semidefinite(const Square& a);

struct NearestCorrelation {
  Square x;
  double change = 0.0;  // ||a - x||_F
  bool repaired = false;
  bool converged = true;
};

// For a with no fault: a itself where it is semidefinite, otherwise the
// nearest correlation matrix by Higham's alternating projections with
// Dykstra's correction (IMA J. Numer. Anal. 22, 2002), alternately onto the
// semidefinite cone (eigenvalues below 0 set to 0) and onto the matrices
// of unit diagonal, until the two iterates agree to 1e-13 relatively; the
// last iterate, shifted by its smallest eigenvalue where that is negative
// and rescaled to unit diagonal, is semidefinite as well.
NearestCorrelation nearest_correlation(const Square& a);

}  // namespace vrax::risk
