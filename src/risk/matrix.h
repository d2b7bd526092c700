// Dense linear algebra of the risk toolkit, on d x d symmetric matrices and
// tall n x m panels held column by column (element (i, j) at a[i + j n]):
// the cyclic Jacobi eigendecomposition, the Cholesky factorisation with
// diagonal pivoting for semidefinite matrices, and Householder QR.
#pragma once

#include <cstdint>
#include <vector>

namespace vrax::risk {

// A d x d matrix, element (i, j) at a[i + j d].
struct Square {
  int d = 0;
  std::vector<double> a;
  explicit Square(int size = 0) : d(size), a(static_cast<std::size_t>(size) * size, 0.0) {}
  double& operator()(int i, int j) { return a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * d]; }
  double operator()(int i, int j) const {
    return a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * d];
  }
};

// The eigenvalues w and eigenvectors (the columns of v) of the symmetric a,
// by the cyclic Jacobi method with the rotations of Rutishauser (Golub and
// Van Loan, section 8.5): sweeps over every pair (p, q) until no
// off-diagonal element is significant beside its diagonal ones.  Each sweep
// costs about 4 d^3 multiplications and a matrix takes 6 to 10 sweeps.
void jacobi_eigen(const Square& a, std::vector<double>& w, Square& v);

// The smallest eigenvalue of the symmetric a.
double smallest_eigenvalue(const Square& a);

// The Cholesky factorisation with diagonal pivoting of a symmetric positive
// semidefinite a (Higham, Accuracy and Stability, section 10.3): a = f f^T,
// f lower trapezoidal after the pivot order.  Pivots below tol max a_ii end
// the factorisation (the rank); the remaining columns of f are zero.  The
// result is false where a pivot is below -tol max a_ii (a is not
// semidefinite).
bool pivoted_cholesky(const Square& a, double tol, Square& f, int& rank);

// The plain Cholesky factor l (lower, a = l l^T); false unless every pivot
// is above tol max a_ii.
bool cholesky(const Square& a, double tol, Square& l);

// Least squares by Householder QR (Golub and Van Loan, section 5.2): the n x m
// panel x (m <= n, column j at x[j n], overwritten by the factorisation),
// the right-hand side y (overwritten by Q^T y).  Gives the coefficients b,
// the residual sum of squares, and the diagonal of (X^T X)^{-1}.  False
// where a diagonal element of R is below tol times its column's norm (a
// rank-deficient panel).
bool householder_least_squares(std::int64_t n, int m, std::vector<double>& x, std::vector<double>& y,
                               double tol, std::vector<double>& b, double& rss,
                               std::vector<double>& inverse_diagonal);

}  // namespace vrax::risk
