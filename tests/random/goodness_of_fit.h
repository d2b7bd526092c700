// Goodness-of-fit helpers for the sampler tests: Pearson's chi-square on the
// exact probabilities of a discrete law, on equal-probability cells of a
// continuous one, and the distribution functions the tests need.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "random/uniform.h"

namespace vrax::testing {

struct ChiSquare {
  double statistic = 0.0;
  int df = 0;
  // Wilson and Hilferty's approximation of the upper quantile at standard
  // normal deviate z; z = 3.719 is the 10^-4 level.
  double critical(double z = 3.719) const {
    const double k = df, h = 2.0 / (9.0 * k);
    return k * std::pow(1.0 - h + z * std::sqrt(h), 3.0);
  }
  bool passes() const { return statistic < critical(); }
  // The upper tail probability of the statistic, by the same approximation.
  double p_value() const {
    const double k = df, h = 2.0 / (9.0 * k);
    const double z = (std::cbrt(statistic / k) - (1.0 - h)) / std::sqrt(h);
    return 0.5 * std::erfc(z / std::sqrt(2.0));
  }
};

inline ChiSquare pearson(const std::vector<double>& observed, const std::vector<double>& expected) {
  ChiSquare c;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double d = observed[i] - expected[i];
    c.statistic += d * d / expected[i];
  }
  c.df = static_cast<int>(observed.size()) - 1;
  return c;
}

// Integer deviates against pmf(k) for k in [lo, hi], a range outside which
// the probability is negligible: consecutive values are pooled into cells of
// expected count at least 10 and at least `width` values (a short last cell
// joins the one before), and deviates outside the range count in the first
// or last cell.
inline ChiSquare discrete_chi_square(const std::vector<std::int32_t>& sample,
                                     const std::function<double(std::int64_t)>& pmf,
                                     std::int64_t lo, std::int64_t hi, std::int64_t width = 1) {
  const double n = static_cast<double>(sample.size());
  std::vector<std::int64_t> starts;  // first value of each cell
  std::vector<double> expected;
  double cell = 0.0;
  bool open = false;
  for (std::int64_t k = lo; k <= hi; ++k) {
    if (!open) {
      starts.push_back(k);
      open = true;
    }
    cell += n * pmf(k);
    if (cell >= 10.0 && k - starts.back() + 1 >= width) {
      expected.push_back(cell);
      cell = 0.0;
      open = false;
    }
  }
  if (open) {
    if (expected.empty()) {
      expected.push_back(cell);
    } else {
      expected.back() += cell;
      starts.pop_back();
    }
  }
  std::vector<double> observed(expected.size(), 0.0);
  for (std::int32_t x : sample) {
    auto it = std::upper_bound(starts.begin(), starts.end(), static_cast<std::int64_t>(x));
    observed[it == starts.begin() ? 0 : static_cast<std::size_t>(it - starts.begin() - 1)] += 1.0;
  }
  return pearson(observed, expected);
}

// Deviates against a continuous distribution function on [a, b]: `cells`
// cells of equal probability, their edges found by bisection.  Edges below
// `pool_below` or above `pool_above` are dropped, so that the extreme cells
// take in whatever the sampler rounds or clamps there.
inline ChiSquare continuous_chi_square(const std::vector<float>& sample,
                                       const std::function<double(double)>& cdf, double a, double b,
                                       int cells, double pool_below = -HUGE_VAL,
                                       double pool_above = HUGE_VAL) {
  std::vector<double> edges;  // interior edges, ascending
  for (int i = 1; i < cells; ++i) {
    const double target = static_cast<double>(i) / cells;
    double lo = a, hi = b;
    for (int step = 0; step < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++step) {
      const double mid = 0.5 * (lo + hi);
      (cdf(mid) < target ? lo : hi) = mid;
    }
    const double edge = 0.5 * (lo + hi);
    if (edge >= pool_below && edge <= pool_above) edges.push_back(edge);
  }
  const double n = static_cast<double>(sample.size());
  std::vector<double> observed(edges.size() + 1, 0.0), expected;
  double below = 0.0;
  for (double edge : edges) {
    const double f = cdf(edge);
    expected.push_back(n * (f - below));
    below = f;
  }
  expected.push_back(n * (1.0 - below));
  for (float x : sample)
    observed[std::upper_bound(edges.begin(), edges.end(), static_cast<double>(x)) - edges.begin()] += 1.0;
  return pearson(observed, expected);
}

inline double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// I_x(a, b) by Lentz's evaluation of the continued fraction, on the side of
// the mean where it converges fast.
inline double incomplete_beta(double a, double b, double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  if (x > (a + 1.0) / (a + b + 2.0)) return 1.0 - incomplete_beta(b, a, 1.0 - x);
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x)) / a;
  constexpr double kTiny = 1e-300;
  double f = 1.0, c = 1.0, d = 0.0;
  for (int i = 0; i <= 400; ++i) {
    const int m = i / 2;
    double numerator;
    if (i == 0) {
      numerator = 1.0;
    } else if (i % 2 == 0) {
      numerator = (m * (b - m) * x) / ((a + 2.0 * m - 1.0) * (a + 2.0 * m));
    } else {
      numerator = -((a + m) * (a + b + m) * x) / ((a + 2.0 * m) * (a + 2.0 * m + 1.0));
    }
    d = 1.0 + numerator * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    d = 1.0 / d;
    c = 1.0 + numerator / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    const double cd = c * d;
    f *= cd;
    if (std::fabs(1.0 - cd) < 1e-15) break;
  }
  return front * (f - 1.0);
}

// The number of uniforms drawn since the seed was `from` (at most `limit`,
// else -1).
inline std::int64_t uniforms_since(std::int32_t from, std::int64_t limit = 100000) {
  std::int32_t now = 0;
  R1SEDQ(now);
  std::uint32_t state = static_cast<std::uint32_t>(from);
  for (std::int64_t steps = 0; steps <= limit; ++steps) {
    if (state == static_cast<std::uint32_t>(now)) return steps;
    state = detail::next_state(state);
  }
  return -1;
}

// The deviate that the next draw from the stream will return.
inline float next_uniform() {
  std::int32_t seed = 0;
  R1SEDQ(seed);
  return detail::deviate_of_state(detail::next_state(static_cast<std::uint32_t>(seed)));
}

}  // namespace vrax::testing
