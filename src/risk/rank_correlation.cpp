// The scores of column j are placed by the ranks of the column itself, so
// the method draws no deviates and a sample of independent columns keeps
// its own (random) arrangement.  Equal values of a column are ordered by a
// fixed scramble of (row, column): Philox4x32-10 of counter (row, 0,
// column, 0) under the key (0x52414E4B, 0); rows of a constant column, or
// of two tied columns, thus take unrelated orders.  Where the scores'
// correlation Q so formed is still not positive definite (two equal
// columns, or n <= d), the scores of every column take the scramble's order
// instead; where Q is singular even then (n <= d + 1), the correction is
// left out and the scores are mixed by the target's factor alone.
#include "risk/rank_correlation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "keyed/philox.h"
#include "math/sin_cos.h"
#include "risk/matrix.h"
#include "risk/nearest_correlation.h"
#include "risk/ranks.h"
#include "special/normal_quantile.h"

namespace vrax::risk {
namespace {

constexpr double kPiOverSix = 0.52359877559829887308;

std::uint32_t scramble(std::uint64_t row, int column) {
  const std::uint32_t counter[4] = {static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(row >> 32),
                                    static_cast<std::uint32_t>(column), 0};
  const std::uint32_t key[2] = {0x52414E4Bu, 0};
  return keyed::philox4x32_10(counter, key).w[0];
}

// Reorders each group of equal values of the sorted order by the scramble.
void scramble_ties(const double* x, int column, std::vector<std::uint32_t>& order) {
  const std::size_t n = order.size();
  std::size_t k = 0;
  while (k < n) {
    std::size_t end = k + 1;
    while (end < n && x[order[end]] == x[order[k]]) ++end;
    if (end - k > 1)
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(k), order.begin() + static_cast<std::ptrdiff_t>(end),
                [column](std::uint32_t a, std::uint32_t b) {
                  const std::uint32_t sa = scramble(a, column), sb = scramble(b, column);
                  return sa != sb ? sa < sb : a < b;
                });
    k = end;
  }
}

// Rank of each row (0 .. n-1) from an order.
void ranks_of(const std::vector<std::uint32_t>& order, std::uint32_t* rank) {
  for (std::size_t k = 0; k < order.size(); ++k) rank[order[k]] = static_cast<std::uint32_t>(k);
}

// The correlation of the score columns: every column holds the same values
// (the scores, mean m and centred sum of squares ss) in its own order.
Square score_correlation(std::int64_t n, int d, const std::vector<double>& centred,
                         const std::vector<std::uint32_t>& rank, double ss) {
  Square q(d);
  const auto un = static_cast<std::size_t>(n);
  for (int j = 0; j < d; ++j) {
    q(j, j) = 1.0;
    const std::uint32_t* rj = rank.data() + static_cast<std::size_t>(j) * un;
    for (int k = j + 1; k < d; ++k) {
      const std::uint32_t* rk = rank.data() + static_cast<std::size_t>(k) * un;
      double s = 0.0;
      for (std::size_t i = 0; i < un; ++i) s += centred[rj[i]] * centred[rk[i]];
      q(j, k) = q(k, j) = s / ss;
    }
  }
  return q;
}

}  // namespace

RankCorrelation rank_correlate(std::int64_t n, int d, double* x, std::int64_t ldx, const Square& target) {
  RankCorrelation result;
  const auto un = static_cast<std::size_t>(n);
  // The Pearson correlation of normal scores with Spearman's rho.
  Square c(d);
  for (int j = 0; j < d; ++j)
    for (int i = 0; i < d; ++i) c(i, j) = i == j ? 1.0 : 2.0 * math::sin(kPiOverSix * target(i, j));
  for (int j = 0; j < d; ++j)
    for (int i = j + 1; i < d; ++i) c(j, i) = c(i, j);
  if (!is_semidefinite(c)) {
    const NearestCorrelation nearest = nearest_correlation(c);
    c = nearest.x;
    result.repaired = true;
    result.change = nearest.change;
  }
  Square f;
  int rank_of_target = 0;
  if (!pivoted_cholesky(c, 1e-12, f, rank_of_target)) {
    result.failed = true;
    return result;
  }
  if (n == 0) return result;

  // The scores, centred.
  std::vector<double> centred(un);
  double mean = 0.0;
  for (std::size_t k = 0; k < un; ++k) {
    centred[k] = special::normal_quantile(static_cast<double>(k + 1) / static_cast<double>(n + 1));
    mean += centred[k];
  }
  mean /= static_cast<double>(n);
  double ss = 0.0;
  for (double& s : centred) {
    s -= mean;
    ss += s * s;
  }

  // Each column's order, its sorted values, and the scores' ranks.
  std::vector<double> sorted(un * static_cast<std::size_t>(d));
  std::vector<std::uint32_t> rank(un * static_cast<std::size_t>(d));
  std::vector<std::uint32_t> order;
  for (int j = 0; j < d; ++j) {
    const double* xj = x + static_cast<std::size_t>(j) * static_cast<std::size_t>(ldx);
    sort_order(n, xj, order);
    for (std::size_t k = 0; k < un; ++k) sorted[static_cast<std::size_t>(j) * un + k] = xj[order[k]];
    scramble_ties(xj, j, order);
    ranks_of(order, rank.data() + static_cast<std::size_t>(j) * un);
  }

  Square lq;
  bool whiten = ss > 0.0 && cholesky(score_correlation(n, d, centred, rank, ss), 1e-10, lq);
  if (!whiten && ss > 0.0) {
    // The scramble's order for every column.
    for (int j = 0; j < d; ++j) {
      order.resize(un);
      for (std::size_t i = 0; i < un; ++i) order[i] = static_cast<std::uint32_t>(i);
      std::sort(order.begin(), order.end(), [j](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t sa = scramble(a, j), sb = scramble(b, j);
        return sa != sb ? sa < sb : a < b;
      });
      ranks_of(order, rank.data() + static_cast<std::size_t>(j) * un);
    }
    whiten = cholesky(score_correlation(n, d, centred, rank, ss), 1e-10, lq);
  }
  result.corrected = whiten;

  // T = W F^T row by row: w = Lq^{-1} (scores of the row), t = F w.
  std::vector<double> t(un * static_cast<std::size_t>(d));
  std::vector<double> w(static_cast<std::size_t>(d));
  for (std::size_t i = 0; i < un; ++i) {
    for (int j = 0; j < d; ++j) {
      double s = centred[rank[static_cast<std::size_t>(j) * un + i]];
      if (whiten) {
        for (int k = 0; k < j; ++k) s -= lq(j, k) * w[static_cast<std::size_t>(k)];
        s /= lq(j, j);
      }
      w[static_cast<std::size_t>(j)] = s;
    }
    for (int j = 0; j < d; ++j) {
      double s = 0.0;
      for (int k = 0; k < rank_of_target; ++k) s += f(j, k) * w[static_cast<std::size_t>(k)];
      t[static_cast<std::size_t>(j) * un + i] = s;
    }
  }

  // Column j takes its sorted values in the ranks of T's column j.
  for (int j = 0; j < d; ++j) {
    const double* tj = t.data() + static_cast<std::size_t>(j) * un;
    sort_order(n, tj, order);
    double* xj = x + static_cast<std::size_t>(j) * static_cast<std::size_t>(ldx);
    const double* sj = sorted.data() + static_cast<std::size_t>(j) * un;
    for (std::size_t k = 0; k < un; ++k) xj[order[k]] = sj[k];
  }
  return result;
}

}  // namespace vrax::risk
