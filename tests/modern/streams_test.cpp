// Streams of the modern interface: set-up from seeds and keys, jumps, and
// the spread of keyed streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modern_test.h"
#include "random/uniform.h"

namespace vrax::testing {
namespace {

// Pins down how a stream's single 32-bit state is set and moved: from a seed, from a 64-bit key,
// or by a jump in either direction. States run from 1 to 2147483646; a refused seed or jump must
// leave the state as it was. after_draws() walks one draw at a time as the reference for jumps,
// while first_normal() feeds ks_normal_p_value() to judge whether neighbouring starting points
// give unrelated output.
TEST(Streams, InitAcceptsExactlyTheStates) {
  const struct {
    std::int32_t seed;
    std::int32_t status;
  } cases[] = {{1, VRAX_OK},           {2147483646, VRAX_OK},     {12345, VRAX_OK},
               {0, VRAX_ESTATE},       {-1, VRAX_ESTATE},         {2147483647, VRAX_ESTATE},
               {INT32_MIN, VRAX_ESTATE}};
  for (const auto& c : cases) {
    // 77 is a marker: it must survive a refused seed.
    vrax_stream s{77};
    EXPECT_EQ(vrax_stream_init(&s, c.seed), c.status) << c.seed;
    EXPECT_EQ(s.state, c.status == VRAX_OK ? c.seed : 77) << c.seed;
    EXPECT_EQ(error_text().empty(), c.status == VRAX_OK) << c.seed;
  }
  EXPECT_EQ(vrax_stream_init(nullptr, 1), VRAX_EARG);
  EXPECT_EQ(vrax_stream_from_key(nullptr, 1), VRAX_EARG);
  EXPECT_EQ(vrax_stream_jump(nullptr, 1), VRAX_EARG);
}

// The mapping from keys to states is frozen: 1 + splitmix64(key) mod
// (2^31 - 2), with the values of an independent implementation.
TEST(Streams, KeysGiveTheFrozenStates) {
  // The large keys guard the upper half of the 64 bits: if a key were cut to 32 bits, 4294967296
  // would give the state of key 0.
  const struct {
    std::uint64_t key;
    std::int32_t state;
  } golden[] = {{0, 60845732},
                {1, 1294668924},
                {2, 2046307919},
                {3, 1328407426},
                {1000, 1044884345},
                {12345, 840375045},
                {4294967296u, 875784623},
                {9223372036854775808u, 858060392},
                {18446744073709551615u, 785052171}};
  for (const auto& g : golden) {
    vrax_stream s{0};
    ASSERT_EQ(vrax_stream_from_key(&s, g.key), VRAX_OK);
    EXPECT_EQ(s.state, g.state) << g.key;
  }
}

// Kolmogorov-Smirnov distance of a sample from the standard normal law and
// its asymptotic p-value (with Stephens' correction for finite n).
double ks_normal_p_value(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double d = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The normal distribution function by erfc, which keeps its relative accuracy far out in the
    // lower tail.
    const double f = 0.5 * std::erfc(-x[i] / std::sqrt(2.0));
    // The empirical distribution jumps from i/n to (i + 1)/n at x[i], so the distance is taken on
    // both sides of the step.
    d = std::max({d, f - i / n, (i + 1) / n - f});
  }
  const double lambda = (std::sqrt(n) + 0.12 + 0.11 / std::sqrt(n)) * d;
  double p = 0.0;
  // The terms alternate in sign and fall off as exp(-2 k^2 lambda^2); the clamp below removes what
  // rounding leaves outside [0, 1].
  for (int k = 1; k <= 100; ++k) p += 2.0 * (k % 2 ? 1.0 : -1.0) * std::exp(-2.0 * k * k * lambda * lambda);
  return std::clamp(p, 0.0, 1.0);
}

// The stream is taken by value, so the caller's state does not advance.
double first_normal(vrax_stream s) {
  float z = 0.0f;
  EXPECT_EQ(vrax_normal(&s, 1, 0.0f, 1.0f, &z), VRAX_OK);
  return z;
}

// Consecutive keys give unrelated first deviates; consecutive seeds do not
// (their first uniforms are all below 0.008), which the same test shows.
TEST(Streams, ConsecutiveKeysGiveUnrelatedFirstNormals) {
  std::vector<double> keyed, seeded;
  for (std::uint64_t key = 1; key <= 10000; ++key) {
    vrax_stream s{0};
    vrax_stream_from_key(&s, key);
    keyed.push_back(first_normal(s));
  }
  for (std::int32_t seed = 1; seed <= 1000; ++seed) seeded.push_back(first_normal(stream_at(seed)));
  EXPECT_GT(ks_normal_p_value(keyed), 0.01);
  // With 1000 values a p-value of 1e-100 takes a lambda of about 10.7, a distance of roughly 0.34:
  // far more than chance could give.
  EXPECT_LT(ks_normal_p_value(seeded), 1e-100);
}

std::int32_t after_draws(std::int32_t seed, std::int64_t k) {
  std::uint32_t state = static_cast<std::uint32_t>(seed);
  for (std::int64_t i = 0; i < k; ++i) state = detail::next_state(state);
  return static_cast<std::int32_t>(state);
}

TEST(Streams, JumpEqualsDrawsAndIsUndoneByTheOppositeJump) {
  // Both ends of the state range are among the seeds.
  for (std::int32_t seed : {1, 16807, 123457, 2147483646}) {
    for (std::int64_t k : {0, 1, 2, 3, 7, 64, 1000, 65537, 1234567}) {
      vrax_stream s = stream_at(seed);
      ASSERT_EQ(vrax_stream_jump(&s, k), VRAX_OK);
      EXPECT_EQ(s.state, after_draws(seed, k)) << seed << " " << k;
      ASSERT_EQ(vrax_stream_jump(&s, -k), VRAX_OK);
      EXPECT_EQ(s.state, seed) << seed << " " << k;
    }
  }
}

TEST(Streams, JumpsAreTakenModuloThePeriod) {
  // 2^31 - 2, the number of valid states: a full turn of the cycle comes back to its start.
  constexpr std::int64_t kPeriod = 2147483646;
  // C++ % keeps the sign of k, so the reduced jump goes the same way. As 2^31 leaves 2, 2^62
  // leaves 4, INT64_MAX leaves 7 and INT64_MIN leaves -8. INT64_MIN also has no positive
  // counterpart in 64 bits, so a jump cannot simply negate it.
  const struct {
    std::int64_t k, same_as;
  } cases[] = {{kPeriod, 0},
               {-kPeriod, 0},
               {kPeriod + 5, 5},
               {-kPeriod - 5, -5},
               {3 * kPeriod, 0},
               {INT64_C(1) << 62, (INT64_C(1) << 62) % kPeriod},
               {-(INT64_C(1) << 62), -((INT64_C(1) << 62) % kPeriod)},
               {INT64_MAX, INT64_MAX % kPeriod},
               {INT64_MIN, INT64_MIN % kPeriod}};
  for (const auto& c : cases) {
    vrax_stream a = stream_at(424242), b = stream_at(424242);
    ASSERT_EQ(vrax_stream_jump(&a, c.k), VRAX_OK);
    ASSERT_EQ(vrax_stream_jump(&b, c.same_as), VRAX_OK);
    EXPECT_EQ(a.state, b.state) << c.k;
  }
}

TEST(Streams, AJumpOfABadStateIsRefused) {
  vrax_stream s{0};
  EXPECT_EQ(vrax_stream_jump(&s, 5), VRAX_ESTATE);
  EXPECT_EQ(s.state, 0);
  // The report must quote the offending value, not only return the status.
  EXPECT_NE(error_text().find("s->state = 0."), std::string::npos) << error_text();
}

}  // namespace
}  // namespace vrax::testing
