#include "risk/replicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "math/exact_sum.h"
#include "special/inverse_distributions.h"

namespace vrax::risk {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double exact_mean(const double* v, std::int64_t n) {
  math::ExactSum sum;
  for (std::int64_t i = 0; i < n; ++i) sum.add(v[i]);
  return sum.quotient(static_cast<std::uint32_t>(n));
}

// The value at position h = p (n + 1) of the ordered x, 1 <= h <= n.
double quantile_of_sorted(const std::vector<double>& x, double p) {
  const double n = static_cast<double>(x.size());
  const double h = std::clamp(p * (n + 1.0), 1.0, n);
  const double below = std::floor(h);
  const auto k = static_cast<std::size_t>(below) - 1;
  const double fraction = h - below;
  if (fraction == 0.0 || k + 1 >= x.size()) return x[k];
  return x[k] + fraction * (x[k + 1] - x[k]);
}

}  // namespace

void replicate_summary(std::int64_t r, std::int64_t n, const double* y, int nprop, const double* p,
                       double confidence, double* result) {
  const int statistics = 1 + nprop;
  const auto ur = static_cast<std::size_t>(r);
  std::vector<double> values(static_cast<std::size_t>(statistics) * ur);  // statistic s at values[s r]
  std::vector<double> sorted;
  for (std::size_t k = 0; k < ur; ++k) {
    const double* yk = y + k * static_cast<std::size_t>(n);
    values[k] = exact_mean(yk, n);
    if (nprop == 0) continue;
    sorted.assign(yk, yk + n);
    std::sort(sorted.begin(), sorted.end());
    for (int s = 1; s < statistics; ++s)
      values[static_cast<std::size_t>(s) * ur + k] = quantile_of_sorted(sorted, p[s - 1]);
  }
  double t = kNaN;
  if (r > 1 && confidence > 0.0 && confidence < 100.0)
    t = static_cast<double>(TIN(static_cast<float>(0.5 + confidence / 200.0), static_cast<float>(r - 1)));
  for (int s = 0; s < statistics; ++s) {
    const double* v = values.data() + static_cast<std::size_t>(s) * ur;
    double* out = result + kReplicateRows * s;
    const double mean = exact_mean(v, r);
    double sd = kNaN;
    if (r > 1) {
      double ss = 0.0;
      for (std::size_t k = 0; k < ur; ++k) ss += (v[k] - mean) * (v[k] - mean);
      sd = std::sqrt(ss / static_cast<double>(r - 1));
    }
    const double se = sd / std::sqrt(static_cast<double>(r));
    out[0] = mean;
    out[1] = sd;
    out[2] = se;
    out[3] = mean - t * se;
    out[4] = mean + t * se;
  }
}

}  // namespace vrax::risk
