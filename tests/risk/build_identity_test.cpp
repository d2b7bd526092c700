// The same bits on every build (native, 32-bit with SSE2, 64-bit Windows):
// FNV-1a hashes of a Latin hypercube design, of a sample reordered by rank
// correlation, of a sensitivity table and of a repaired correlation matrix,
// pinned from the native build and checked on every other.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "risk_support.h"
#include "vrax.h"

namespace {

std::uint64_t fnv1a(const std::vector<double>& v) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const double x : v) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    for (int k = 0; k < 8; ++k) {
      h ^= (b >> (8 * k)) & 0xFF;
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

TEST(BuildIdentity, RiskResultsHaveTheirPinnedBits) {
  vrax_gen g;
  vrax_gen_init(&g, 20270104, 2);
  std::vector<double> design(5000 * 4);
  ASSERT_EQ(vrax_gen_lhs(&g, 5000, 4, design.data()), VRAX_OK);

  std::vector<double> x = risk_test::uniforms(3000 * 5, 17);
  for (double& v : x) v = v / (1.0 - v);  // IEEE operations only: the same input on every build
  const std::vector<double> target = risk_test::random_correlation(5, 6, 8);
  ASSERT_EQ(vrax_rank_correlate(3000, 5, x.data(), 3000, target.data()), VRAX_OK);

  std::vector<double> y(3000), table(21);
  for (int i = 0; i < 3000; ++i) y[i] = x[i] + 2.0 * x[3000 + i] * x[6000 + i] - x[12000 + i];
  ASSERT_EQ(vrax_sensitivity(3000, 5, x.data(), 3000, y.data(), table.data()), VRAX_OK);

  std::vector<double> c = risk_test::random_correlation(12, 3, 9);
  for (int i = 0; i < 6; ++i)
    for (int j = 6; j < 12; ++j) c[i + j * 12] = c[j + i * 12] = (i + j) % 2 ? 0.9 : -0.9;
  std::vector<double> nearest(144);
  double change = 0.0;
  ASSERT_EQ(vrax_nearest_correlation(12, c.data(), nearest.data(), &change), VRAX_OK);
  nearest.push_back(change);

  EXPECT_EQ(fnv1a(design), 0xb1f57c2b9a76d43eull);
  EXPECT_EQ(fnv1a(x), 0xf978a37622848e0full);
  EXPECT_EQ(fnv1a(table), 0x448276a7ce19a329ull);
  EXPECT_EQ(fnv1a(nearest), 0xa24575940f62b9a8ull);
}

}  // namespace
