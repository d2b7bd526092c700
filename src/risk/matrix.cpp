#include "risk/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vrax::risk {

void jacobi_eigen(const Square& in, std::vector<double>& w, Square& v) {
  const int d = in.d;
  Square a = in;
  v = Square(d);
  for (int i = 0; i < d; ++i) v(i, i) = 1.0;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int q = 1; q < d; ++q)
      for (int p = 0; p < q; ++p) off += a(p, q) * a(p, q);
    if (off == 0.0) break;
    bool rotated = false;
    for (int p = 0; p < d - 1; ++p) {
      for (int q = p + 1; q < d; ++q) {
        const double apq = a(p, q);
        if (apq == 0.0) continue;
        const double app = a(p, p), aqq = a(q, q);
        // Negligible beside both diagonal elements: set to zero.
        if (std::fabs(apq) <= 0x1p-60 * std::fabs(app) && std::fabs(apq) <= 0x1p-60 * std::fabs(aqq) &&
            sweep > 3) {
          a(p, q) = 0.0;
          a(q, p) = 0.0;
          continue;
        }
        const double theta = (aqq - app) / (2.0 * apq);
        const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        if (t == 0.0) continue;
        rotated = true;
        for (int k = 0; k < d; ++k) {
          const double akp = a(k, p), akq = a(k, q);
          a(k, p) = c * akp - s * akq;
          a(k, q) = s * akp + c * akq;
        }
        for (int k = 0; k < d; ++k) {
          const double apk = a(p, k), aqk = a(q, k);
          a(p, k) = c * apk - s * aqk;
          a(q, k) = s * apk + c * aqk;
        }
        a(p, q) = 0.0;
        a(q, p) = 0.0;
        for (int k = 0; k < d; ++k) {
          const double vkp = v(k, p), vkq = v(k, q);
          v(k, p) = c * vkp - s * vkq;
          v(k, q) = s * vkp + c * vkq;
        }
      }
    }
    if (!rotated) break;
  }
  w.assign(static_cast<std::size_t>(d), 0.0);
  for (int i = 0; i < d; ++i) w[static_cast<std::size_t>(i)] = a(i, i);
}

double smallest_eigenvalue(const Square& a) {
  std::vector<double> w;
  Square v;
  jacobi_eigen(a, w, v);
  return w.empty() ? 0.0 : *std::min_element(w.begin(), w.end());
}

bool pivoted_cholesky(const Square& in, double tol, Square& f, int& rank) {
  const int d = in.d;
  Square a = in;
  f = Square(d);
  std::vector<int> order(static_cast<std::size_t>(d));
  for (int i = 0; i < d; ++i) order[static_cast<std::size_t>(i)] = i;
  double scale = 0.0;
  for (int i = 0; i < d; ++i) scale = std::max(scale, a(i, i));
  const double limit = tol * scale;
  rank = 0;
  // l holds the factor in the pivot order; f = P l at the end.
  Square l(d);
  for (int k = 0; k < d; ++k) {
    int best = k;
    for (int i = k + 1; i < d; ++i)
      if (a(i, i) > a(best, best)) best = i;
    if (best != k) {
      for (int j = 0; j < d; ++j) std::swap(a(k, j), a(best, j));
      for (int i = 0; i < d; ++i) std::swap(a(i, k), a(i, best));
      for (int j = 0; j < k; ++j) std::swap(l(k, j), l(best, j));
      std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(best)]);
    }
    const double pivot = a(k, k);
    if (pivot <= limit) {
      // What is left must be negligible: every remaining diagonal element
      // bounds its row, and a negative one beyond the tolerance is fatal.
      for (int i = k; i < d; ++i)
        if (a(i, i) < -limit) return false;
      break;
    }
    const double root = std::sqrt(pivot);
    l(k, k) = root;
    for (int i = k + 1; i < d; ++i) l(i, k) = a(i, k) / root;
    for (int j = k + 1; j < d; ++j)
      for (int i = k + 1; i < d; ++i) a(i, j) -= l(i, k) * l(j, k);
    ++rank;
  }
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < rank; ++j) f(order[static_cast<std::size_t>(i)], j) = l(i, j);
  return true;
}

bool cholesky(const Square& a, double tol, Square& l) {
  const int d = a.d;
  l = Square(d);
  double scale = 0.0;
  for (int i = 0; i < d; ++i) scale = std::max(scale, a(i, i));
  for (int j = 0; j < d; ++j) {
    double s = a(j, j);
    for (int k = 0; k < j; ++k) s -= l(j, k) * l(j, k);
    if (!(s > tol * scale)) return false;
    const double root = std::sqrt(s);
    l(j, j) = root;
    for (int i = j + 1; i < d; ++i) {
      double t = a(i, j);
      for (int k = 0; k < j; ++k) t -= l(i, k) * l(j, k);
      l(i, j) = t / root;
    }
  }
  return true;
}

bool householder_least_squares(std::int64_t n, int m, std::vector<double>& x, std::vector<double>& y,
                               double tol, std::vector<double>& b, double& rss,
                               std::vector<double>& inverse_diagonal) {
  const auto un = static_cast<std::size_t>(n);
  auto col = [&](int j) { return x.data() + static_cast<std::size_t>(j) * un; };
  std::vector<double> r(static_cast<std::size_t>(m) * m, 0.0);  // R, column-major m x m
  for (int k = 0; k < m; ++k) {
    double* xk = col(k);
    double norm2 = 0.0;
    for (std::size_t i = static_cast<std::size_t>(k); i < un; ++i) norm2 += xk[i] * xk[i];
    double column2 = norm2;
    for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i) column2 += xk[i] * xk[i];
    const double norm = std::sqrt(norm2);
    if (!(norm > tol * std::sqrt(column2))) return false;
    const double alpha = xk[k] > 0.0 ? -norm : norm;
    // v = x_k(k:) - alpha e_1, stored in place; H = I - 2 v v^T / (v^T v).
    const double v0 = xk[k] - alpha;
    const double vv = norm2 - xk[k] * xk[k] + v0 * v0;
    xk[k] = v0;
    auto reflect = [&](double* z) {
      double s = 0.0;
      for (std::size_t i = static_cast<std::size_t>(k); i < un; ++i) s += xk[i] * z[i];
      const double f = 2.0 * s / vv;
      for (std::size_t i = static_cast<std::size_t>(k); i < un; ++i) z[i] -= f * xk[i];
    };
    for (int j = k + 1; j < m; ++j) reflect(col(j));
    reflect(y.data());
    r[static_cast<std::size_t>(k) + static_cast<std::size_t>(k) * m] = alpha;
    for (int j = k + 1; j < m; ++j) r[static_cast<std::size_t>(k) + static_cast<std::size_t>(j) * m] = col(j)[k];
  }
  auto R = [&](int i, int j) { return r[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m]; };
  b.assign(static_cast<std::size_t>(m), 0.0);
  for (int i = m - 1; i >= 0; --i) {
    double s = y[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < m; ++j) s -= R(i, j) * b[static_cast<std::size_t>(j)];
    b[static_cast<std::size_t>(i)] = s / R(i, i);
  }
  rss = 0.0;
  for (std::size_t i = static_cast<std::size_t>(m); i < un; ++i) rss += y[i] * y[i];
  // (X^T X)^{-1} = R^{-1} R^{-T}: its diagonal is the squared norms of the
  // rows of R^{-1}, formed column by column by back substitution.
  std::vector<double> rinv(static_cast<std::size_t>(m) * m, 0.0);
  for (int j = 0; j < m; ++j) {
    for (int i = j; i >= 0; --i) {
      double s = i == j ? 1.0 : 0.0;
      for (int k = i + 1; k <= j; ++k) s -= R(i, k) * rinv[static_cast<std::size_t>(k) + static_cast<std::size_t>(j) * m];
      rinv[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m] = s / R(i, i);
    }
  }
  inverse_diagonal.assign(static_cast<std::size_t>(m), 0.0);
  for (int i = 0; i < m; ++i) {
    double s = 0.0;
    for (int j = i; j < m; ++j) {
      const double e = rinv[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m];
      s += e * e;
    }
    inverse_diagonal[static_cast<std::size_t>(i)] = s;
  }
  return true;
}

}  // namespace vrax::risk
