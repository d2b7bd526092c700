// Multivariate normal rows, mean + L z, for a d x d covariance C = L L^T
// and z standard normals (keyed/normal.h).  L comes from the Cholesky
// factorization with complete (diagonal) pivoting (Higham, "Accuracy and
// Stability of Numerical Algorithms", 2002, section 10.3): at each step the largest remaining diagonal is the pivot, and the
// factorization stops where it is no larger than the tolerance
//   tol = 1e-10 d max_i C_ii,
// which takes positive semidefinite (singular) covariances, of rank r: a
// row then uses r normals.  The covariance is refused when an entry
// differs from its transpose by more than tol, or when what remains after
// the r steps has a diagonal below -tol or an entry beyond tol in
// magnitude (not positive semidefinite within the tolerance).  The factor
// takes 8 d^2 bytes and about d^3 / 3 multiplications, once per call; a row
// takes d r.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "keyed/blocks.h"
#include "keyed/normal.h"

namespace vrax::keyed {

class CovarianceFactor {
 public:
  // cov: d x d, row-major, finite.  ok() is false for a covariance outside
  // the tolerance.
  CovarianceFactor(const double* cov, std::int32_t d)
      : d_(static_cast<std::size_t>(d)), a_(d_ * d_), order_(d_) {
    double largest = 0.0;
    for (std::size_t i = 0; i < d_; ++i) largest = std::max(largest, cov[i * d_ + i]);
    const double tol = 1e-10 * static_cast<double>(d_) * largest;
    for (std::size_t i = 0; i < d_; ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (!(std::fabs(cov[i * d_ + j] - cov[j * d_ + i]) <= tol)) return;
    // The lower triangle, worked in place: column k of L below the
    // diagonal replaces column k of what remains.
    for (std::size_t i = 0; i < d_; ++i) {
      order_[i] = i;
      for (std::size_t j = 0; j <= i; ++j) at(i, j) = cov[i * d_ + j];
    }
    std::size_t k = 0;
    for (; k < d_; ++k) {
      std::size_t p = k;
      for (std::size_t i = k + 1; i < d_; ++i)
        if (at(i, i) > at(p, p)) p = i;
      if (!(at(p, p) > tol)) break;
      if (p != k) swap_symmetric(k, p);
      const double pivot = std::sqrt(at(k, k));
      at(k, k) = pivot;
      for (std::size_t i = k + 1; i < d_; ++i) at(i, k) /= pivot;
      for (std::size_t i = k + 1; i < d_; ++i) {
        const double lik = at(i, k);
        for (std::size_t j = k + 1; j <= i; ++j) at(i, j) -= lik * at(j, k);
      }
    }
    rank_ = k;
    for (std::size_t j = k; j < d_; ++j) {
      if (!(at(j, j) >= -tol)) return;
      for (std::size_t i = j + 1; i < d_; ++i)
        if (!(std::fabs(at(i, j)) <= tol)) return;
    }
    ok_ = true;
  }

  bool ok() const { return ok_; }
  std::size_t rank() const { return rank_; }

  // One row: r normals z, then out[order[i]] = mean[order[i]] + sum_k L_ik z_k.
  void row(Draws& draws, const double* mean, double* out, std::vector<double>& z) const {
    for (std::size_t k = 0; k < rank_; ++k) z[k] = standard_normal(draws);
    for (std::size_t i = 0; i < d_; ++i) {
      const double* l = &a_[i * d_];
      const std::size_t terms = std::min(i + 1, rank_);
      double sum = 0.0;
      for (std::size_t k = 0; k < terms; ++k) sum += l[k] * z[k];
      out[order_[i]] = mean[order_[i]] + sum;
    }
  }

 private:
  double& at(std::size_t i, std::size_t j) { return a_[i * d_ + j]; }

  // Rows and columns k < p of the symmetric remainder exchanged, in its
  // lower triangle, with the rows of the columns of L already made.
  void swap_symmetric(std::size_t k, std::size_t p) {
    for (std::size_t j = 0; j < k; ++j) std::swap(at(k, j), at(p, j));
    std::swap(at(k, k), at(p, p));
    for (std::size_t i = k + 1; i < p; ++i) std::swap(at(i, k), at(p, i));
    for (std::size_t i = p + 1; i < d_; ++i) std::swap(at(i, k), at(i, p));
    std::swap(order_[k], order_[p]);
  }

  std::size_t d_;
  std::vector<double> a_;
  std::vector<std::size_t> order_;
  std::size_t rank_ = 0;
  bool ok_ = false;
};

}  // namespace vrax::keyed
