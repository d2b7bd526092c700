#include "risk/nearest_correlation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "risk/matrix.h"

namespace vrax::risk {
namespace {

double frobenius_distance(const Square& a, const Square& b) {
  double s = 0.0;
  for (std::size_t k = 0; k < a.a.size(); ++k) {
    const double e = a.a[k] - b.a[k];
    s += e * e;
  }
  return std::sqrt(s);
}

double frobenius_norm(const Square& a) {
  double s = 0.0;
  for (const double e : a.a) s += e * e;
  return std::sqrt(s);
}

// The projection onto the semidefinite cone: V max(W, 0) V^T, symmetric.
Square semidefinite_part(const Square& r) {
  const int d = r.d;
  std::vector<double> w;
  Square v;
  jacobi_eigen(r, w, v);
  Square x(d);
  for (int k = 0; k < d; ++k) {
    const double lambda = w[static_cast<std::size_t>(k)];
    if (!(lambda > 0.0)) continue;
    for (int j = 0; j < d; ++j) {
      const double vj = lambda * v(j, k);
      for (int i = j; i < d; ++i) x(i, j) += v(i, k) * vj;
    }
  }
  for (int j = 0; j < d; ++j)
    for (int i = j + 1; i < d; ++i) x(j, i) = x(i, j);
  return x;
}

}  // namespace

MatrixFault matrix_fault(const Square& a, int& i, int& j) {
  const int d = a.d;
  for (j = 0; j < d; ++j)
    for (i = 0; i < d; ++i)
      if (std::isnan(a(i, j))) return MatrixFault::kNaN;
  for (j = 0; j < d; ++j)
    for (i = j + 1; i < d; ++i)
      if (a(i, j) != a(j, i)) return MatrixFault::kNotSymmetric;
  for (i = 0; i < d; ++i) {
    j = i;
    if (a(i, i) != 1.0) return MatrixFault::kDiagonal;
  }
  for (j = 0; j < d; ++j)
    for (i = 0; i < d; ++i)
      if (!(a(i, j) >= -1.0 && a(i, j) <= 1.0)) return MatrixFault::kRange;
  return MatrixFault::kNone;
}

bool is_semidefinite(const Square& a) {
  return smallest_eigenvalue(a) >= -16.0 * a.d * 0x1p-52;
}

NearestCorrelation nearest_correlation(const Square& a) {
  NearestCorrelation result;
  result.x = a;
  if (is_semidefinite(a)) return result;
  const int d = a.d;
  Square y = a, correction(d);
  bool converged = false;
  for (int iteration = 0; iteration < 20000 && !converged; ++iteration) {
    Square r = y;
    for (std::size_t k = 0; k < r.a.size(); ++k) r.a[k] -= correction.a[k];
    const Square x = semidefinite_part(r);
    for (std::size_t k = 0; k < r.a.size(); ++k) correction.a[k] = x.a[k] - r.a[k];
    Square next = x;
    for (int i = 0; i < d; ++i) next(i, i) = 1.0;
    const double norm = frobenius_norm(next);
    converged = frobenius_distance(next, x) <= 1e-13 * norm && frobenius_distance(next, y) <= 1e-13 * norm;
    y = next;
  }
  // The unit-diagonal iterate may keep eigenvalues a rounding below 0.
  const double lambda = smallest_eigenvalue(y);
  if (lambda < 0.0) {
    for (int j = 0; j < d; ++j)
      for (int i = 0; i < d; ++i) y(i, j) = i == j ? 1.0 : y(i, j) / (1.0 - lambda);
  }
  for (double& e : y.a) e = std::clamp(e, -1.0, 1.0);
  result.x = y;
  result.change = frobenius_distance(a, y);
  result.repaired = true;
  result.converged = converged;
  return result;
}

}  // namespace vrax::risk
