#include "risk/sensitivity.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "risk/matrix.h"
#include "risk/ranks.h"

namespace vrax::risk {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Midranks less their mean (n + 1) / 2, exact (twice a midrank is an
// integer below 2^33).
std::vector<double> centred_ranks(std::int64_t n, const double* x) {
  std::vector<std::uint32_t> order;
  std::vector<double> rank;
  sort_order(n, x, order);
  midranks(n, x, order, rank);
  const double mean = 0.5 * static_cast<double>(n + 1);
  for (double& r : rank) r -= mean;
  return rank;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

}  // namespace

void sensitivity(std::int64_t n, int d, const double* x, std::int64_t ldx, const double* y,
                 double* table) {
  const auto un = static_cast<std::size_t>(n);
  const auto ud = static_cast<std::size_t>(d);
  std::vector<double> ry = centred_ranks(n, y);
  const double syy = dot(ry, ry);
  std::vector<double> panel(un * ud);
  std::vector<double> rho(ud), sxx(ud);
  double sum_squares = 0.0;
  for (std::size_t j = 0; j < ud; ++j) {
    std::vector<double> rx = centred_ranks(n, x + j * static_cast<std::size_t>(ldx));
    sxx[j] = dot(rx, rx);
    rho[j] = sxx[j] > 0.0 && syy > 0.0 ? dot(rx, ry) / std::sqrt(sxx[j] * syy) : kNaN;
    if (!std::isnan(rho[j])) sum_squares += rho[j] * rho[j];
    std::copy(rx.begin(), rx.end(), panel.begin() + static_cast<std::ptrdiff_t>(j * un));
  }
  for (std::size_t j = 0; j < ud; ++j) {
    table[4 * j + 0] = rho[j];
    table[4 * j + 3] = sum_squares > 0.0 ? rho[j] * std::fabs(rho[j]) / sum_squares : kNaN;
    table[4 * j + 1] = kNaN;
    table[4 * j + 2] = kNaN;
  }
  table[4 * ud] = kNaN;
  if (n <= static_cast<std::int64_t>(d) + 1 || !(syy > 0.0)) return;

  std::vector<double> b, inverse_diagonal;
  double rss = 0.0;
  std::vector<double> qty = ry;
  if (!householder_least_squares(n, d, panel, qty, 1e-10, b, rss, inverse_diagonal)) return;
  const double df = static_cast<double>(n - d - 1);
  const double sigma2 = rss / df;
  for (std::size_t j = 0; j < ud; ++j) {
    table[4 * j + 1] = b[j] * std::sqrt(sxx[j] / syy);
    if (rss > 0.0) {
      const double tj = b[j] / std::sqrt(sigma2 * inverse_diagonal[j]);
      table[4 * j + 2] = tj / std::sqrt(tj * tj + df);
    } else {
      table[4 * j + 2] = b[j] > 0.0 ? 1.0 : b[j] < 0.0 ? -1.0 : kNaN;
    }
  }
  table[4 * ud] = 1.0 - rss / syy;
}

}  // namespace vrax::risk
