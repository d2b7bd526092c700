// Latin hypercube designs: the stratification exactly, the positions a
// design takes, the variance reduction on an additive model against plain
// Monte Carlo, the independence of consecutive replicates, the checks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keyed/blocks.h"
#include "math/uint128.h"
#include "vrax.h"

namespace {

std::vector<double> design(vrax_gen& g, std::int64_t n, int d) {
  std::vector<double> out(static_cast<std::size_t>(n * d));
  EXPECT_EQ(vrax_gen_lhs(&g, n, d, out.data()), VRAX_OK);
  return out;
}

TEST(LatinHypercube, EveryColumnHoldsOneValueInEachStratum) {
  const struct {
    std::int64_t n;
    int d;
    std::uint64_t position;
  } cases[] = {{1, 1, 0}, {2, 3, 5}, {7, 4, 0}, {1000, 10, 123456789}, {99991, 2, ~0ull - 200000},
               {1 << 20, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n) + ", d = " + std::to_string(c.d));
    vrax_gen g;
    vrax_gen_init(&g, 42, 3);
    g.position = c.position;
    const std::vector<double> u = design(g, c.n, c.d);
    EXPECT_EQ(g.position, c.position + static_cast<std::uint64_t>(c.n));
    const double dn = static_cast<double>(c.n);
    for (int j = 0; j < c.d; ++j) {
      std::vector<char> seen(static_cast<std::size_t>(c.n), 0);
      for (std::int64_t i = 0; i < c.n; ++i) {
        const double v = u[static_cast<std::size_t>(j * c.n + i)];
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        const auto k = static_cast<std::int64_t>(std::floor(dn * v));
        ASSERT_FALSE(seen[static_cast<std::size_t>(k)]++) << "stratum " << k << " twice in column " << j;
      }
    }
  }
}

// The layout, formed here from the blocks themselves: row i (position q)
// of column c takes m from words 2 (q mod 2), +1 of block (q div 2, 22,
// c); the shuffle's index is the high part of m (i + 1) and the offset the
// top 53 bits of its low part.
TEST(LatinHypercube, ValuesFollowTheDocumentedBlocks) {
  const std::uint64_t seed = 0x0123456789abcdefull, p = 77;
  const std::uint32_t stream = 5;
  const int n = 9, d = 3;
  vrax_gen g;
  vrax_gen_init(&g, seed, stream);
  g.position = p;
  const std::vector<double> u = design(g, n, d);
  for (int c = 0; c < d; ++c) {
    std::vector<std::uint64_t> perm(n);
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) {
      const std::uint64_t q = p + static_cast<std::uint64_t>(i);
      const vrax::keyed::Words4 w =
          vrax::keyed::block({seed, stream}, q / 2, vrax::keyed::Kind::kLatinHypercube, static_cast<std::uint32_t>(c));
      const std::uint64_t m = vrax::keyed::word_pair(w.w[2 * (q % 2)], w.w[2 * (q % 2) + 1]);
      const vrax::math::UInt128 prod = vrax::math::product(m, static_cast<std::uint64_t>(i + 1));
      ASSERT_GE(prod.lo, static_cast<std::uint64_t>(i + 1));  // no rejection at these positions
      const std::uint64_t s = prod.hi;
      v[i] = static_cast<double>(prod.lo >> 11) * 0x1p-53;
      perm[i] = perm[s];
      perm[s] = static_cast<std::uint64_t>(i);
    }
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(std::floor(n * u[c * n + i]), static_cast<double>(perm[i])) << c << " " << i;
      EXPECT_NEAR(u[c * n + i], (static_cast<double>(perm[i]) + v[i]) / n, 1e-15) << c << " " << i;
    }
  }
}

// A design is a function of (seed, stream, position, n, d): the same after
// a jump or a fill of other values, another at another position, stream or
// seed, and not a prefix of a larger design.
TEST(LatinHypercube, DesignIsAFunctionOfItsPosition) {
  vrax_gen a, b, c;
  vrax_gen_init(&a, 9, 1);
  vrax_gen_init(&b, 9, 1);
  vrax_gen_init(&c, 9, 1);
  std::vector<double> skip(500);
  ASSERT_EQ(vrax_gen_uniform(&b, 500, 0.0, 1.0, skip.data()), VRAX_OK);
  vrax_gen_jump(&a, 500);
  c.position = 300;
  EXPECT_EQ(design(a, 64, 3), design(b, 64, 3));
  const std::vector<double> base = design(c, 64, 3);
  vrax_gen_init(&a, 9, 1);
  a.position = 500;
  const std::vector<double> here = design(a, 64, 3);
  EXPECT_NE(base, here);
  // Column j of a wider design is the same column of a narrower one.
  vrax_gen_init(&a, 9, 1);
  a.position = 500;
  const std::vector<double> wide = design(a, 64, 5);
  EXPECT_TRUE(std::equal(here.begin(), here.end(), wide.begin()));
  vrax_gen_init(&a, 9, 2);
  a.position = 500;
  EXPECT_NE(design(a, 64, 3), here);
}

// y = sum of smooth monotone terms; the mean over a design of n = 1000
// rows, replicated 200 times, against 200 plain samples of the same size.
TEST(LatinHypercube, VarianceOfTheMeanFallsBelowATenthOfMonteCarlos) {
  const std::int64_t n = 1000, replicates = 200;
  const int d = 4;
  auto model = [](const double* u, std::int64_t n, std::int64_t i) {
    return std::exp(u[i]) + 3.0 * u[n + i] * u[n + i] + std::log1p(u[2 * n + i]) + std::sqrt(u[3 * n + i]);
  };
  auto variance = [](const std::vector<double>& m) {
    double mean = 0.0, s = 0.0;
    for (const double v : m) mean += v;
    mean /= static_cast<double>(m.size());
    for (const double v : m) s += (v - mean) * (v - mean);
    return s / static_cast<double>(m.size() - 1);
  };
  vrax_gen g, p;
  vrax_gen_init(&g, 2027, 0);
  vrax_gen_init(&p, 2027, 1);
  std::vector<double> lhs_means, plain_means, u(static_cast<std::size_t>(n * d));
  for (std::int64_t r = 0; r < replicates; ++r) {
    ASSERT_EQ(vrax_gen_lhs(&g, n, d, u.data()), VRAX_OK);
    double s = 0.0;
    for (std::int64_t i = 0; i < n; ++i) s += model(u.data(), n, i);
    lhs_means.push_back(s / static_cast<double>(n));
    ASSERT_EQ(vrax_gen_uniform(&p, n * d, 0.0, 1.0, u.data()), VRAX_OK);
    s = 0.0;
    for (std::int64_t i = 0; i < n; ++i) s += model(u.data(), n, i);
    plain_means.push_back(s / static_cast<double>(n));
  }
  EXPECT_EQ(g.position, static_cast<std::uint64_t>(n * replicates));
  EXPECT_LT(variance(lhs_means), 0.1 * variance(plain_means));
  // Consecutive replicates are independent: the correlation of the means
  // of replicate r and r + 1 within 3 / sqrt(R) of 0.
  double mean = 0.0;
  for (const double v : lhs_means) mean += v;
  mean /= static_cast<double>(replicates);
  double sxy = 0.0, sxx = 0.0;
  for (std::int64_t r = 0; r + 1 < replicates; ++r) sxy += (lhs_means[r] - mean) * (lhs_means[r + 1] - mean);
  for (const double v : lhs_means) sxx += (v - mean) * (v - mean);
  EXPECT_LT(std::fabs(sxy / sxx), 3.0 / std::sqrt(static_cast<double>(replicates)));
}

TEST(LatinHypercube, ChecksLeaveTheGeneratorAndTheOutput) {
  vrax_gen g;
  vrax_gen_init(&g, 1, 0);
  double out[4] = {7, 7, 7, 7};
  EXPECT_EQ(vrax_gen_lhs(&g, -1, 1, out), VRAX_ECOUNT);
  EXPECT_EQ(vrax_gen_lhs(&g, 2, 0, out), VRAX_ECOUNT);
  EXPECT_EQ(vrax_gen_lhs(&g, 2, 65537, out), VRAX_ECOUNT);
  EXPECT_EQ(vrax_gen_lhs(&g, 2, 2, nullptr), VRAX_EARG);
  EXPECT_EQ(vrax_gen_lhs(nullptr, 2, 2, out), VRAX_EARG);
  g.position = ~0ull - 1;
  EXPECT_EQ(vrax_gen_lhs(&g, 2, 2, out), VRAX_ECOUNT);
  g.position = 0;
  g.reserved = 1;
  EXPECT_EQ(vrax_gen_lhs(&g, 2, 2, out), VRAX_ESTATE);
  EXPECT_EQ(g.position, 0u);
  for (const double v : out) EXPECT_EQ(v, 7.0);
  g.reserved = 0;
  EXPECT_EQ(vrax_gen_lhs(&g, 0, 3, nullptr), VRAX_OK);
  EXPECT_EQ(g.position, 0u);
}

}  // namespace
