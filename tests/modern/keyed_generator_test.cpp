// The keyed generator's entry points: the layout (raw words and uniforms
// formed in the test from vrax_philox4x32_10 alone), the errors of every
// sampler with nothing written and the generator unchanged, jumps, spawned
// children, exact values at the parameters' edges, and the first moments of
// every sampler.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "modern_test.h"
#include "vrax.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kTop = ~std::uint64_t{0};

vrax_gen gen(std::uint64_t seed, std::uint32_t stream, std::uint64_t position = 0) {
  vrax_gen g;
  vrax_gen_init(&g, seed, stream);
  g.position = position;
  return g;
}

// Block (j, kind, 0) of a generator, from the bijection itself.
std::vector<std::uint32_t> block(const vrax_gen& g, std::uint64_t j, std::uint32_t kind) {
  const std::uint32_t counter[4] = {static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(j >> 32), g.stream,
                                    kind << 24};
  const std::uint32_t key[2] = {static_cast<std::uint32_t>(g.seed), static_cast<std::uint32_t>(g.seed >> 32)};
  std::vector<std::uint32_t> out(4);
  EXPECT_EQ(vrax_philox4x32_10(counter, key, out.data()), VRAX_OK);
  return out;
}

TEST(KeyedGenerator, LayoutOfWordsAndUniforms) {
  for (const std::uint64_t start : {std::uint64_t{0}, std::uint64_t{3}, (std::uint64_t{1} << 35) + 1}) {
    vrax_gen g = gen(0x9E3779B97F4A7C15ull, 5, start);
    std::uint32_t words[10];
    ASSERT_EQ(vrax_gen_bits(&g, 10, words), VRAX_OK);
    for (std::uint64_t k = 0; k < 10; ++k) {
      const std::uint64_t i = start + k;
      EXPECT_EQ(words[k], block(g, i / 4, 0)[i % 4]) << "bits at " << i;
    }
    g.position = start;
    double u[10];
    ASSERT_EQ(vrax_gen_uniform(&g, 10, -1.0, 3.0, u), VRAX_OK);
    for (std::uint64_t k = 0; k < 10; ++k) {
      const std::uint64_t i = start + k;
      const auto w = block(g, i / 2, 1);
      const std::uint64_t bits = w[2 * (i % 2)] | std::uint64_t{w[2 * (i % 2) + 1]} << 32;
      EXPECT_EQ(u[k], -1.0 + 4.0 * (static_cast<double>(bits >> 11) * 0x1p-53)) << "uniform at " << i;
    }
    g.position = start;
    float f[10];
    ASSERT_EQ(vrax_gen_uniform_f32(&g, 10, 2.0f, 5.0f, f), VRAX_OK);
    for (std::uint64_t k = 0; k < 10; ++k) {
      const std::uint64_t i = start + k;
      const double v = 2.0 + 3.0 * (static_cast<double>(block(g, i / 4, 2)[i % 4] >> 8) * 0x1p-24);
      EXPECT_EQ(f[k], static_cast<float>(v)) << "uniform_f32 at " << i;
    }
  }
}

struct ErrorCase {
  const char* name;
  std::int32_t status;
  std::function<std::int32_t(vrax_gen*, void*)> call;  // room for 8 values of 8 bytes
};

TEST(KeyedGenerator, ErrorsWriteNothingAndKeepTheGenerator) {
  auto d = [](void* p) { return static_cast<double*>(p); };
  auto i64 = [](void* p) { return static_cast<std::int64_t*>(p); };
  const ErrorCase cases[] = {
      {"null generator", VRAX_EARG, [&](vrax_gen*, void* o) { return vrax_gen_normal(nullptr, 1, 0, 1, d(o)); }},
      {"null out", VRAX_EARG, [&](vrax_gen* g, void*) { return vrax_gen_exponential(g, 1, 1, nullptr); }},
      {"negative count", VRAX_ECOUNT, [&](vrax_gen* g, void* o) { return vrax_gen_bits(g, -1, static_cast<std::uint32_t*>(o)); }},
      {"count 2^62 + 1", VRAX_ECOUNT,
       [&](vrax_gen* g, void* o) { return vrax_gen_normal(g, (std::int64_t{1} << 62) + 1, 0, 1, d(o)); }},
      {"count past 2^64 - 1", VRAX_ECOUNT,
       [&](vrax_gen* g, void* o) { g->position = kTop - 3; return vrax_gen_weibull(g, 4, 1, 1, d(o)); }},
      {"reserved set", VRAX_ESTATE, [&](vrax_gen* g, void* o) { g->reserved = 1; return vrax_gen_uniform(g, 1, 0, 1, d(o)); }},
      {"uniform_f32 NaN", VRAX_EARG,
       [&](vrax_gen* g, void* o) { return vrax_gen_uniform_f32(g, 8, 0, std::nanf(""), static_cast<float*>(o)); }},
      {"uniform_f32 width overflows", VRAX_EARG,
       [&](vrax_gen* g, void* o) { return vrax_gen_uniform_f32(g, 8, -3e38f, 3e38f, static_cast<float*>(o)); }},
      {"integers empty", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_integers(g, 8, 4, 4, i64(o)); }},
      {"integers reversed", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_integers(g, 8, 5, -5, i64(o)); }},
      {"normal NaN mean", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_normal(g, 8, kNaN, 1, d(o)); }},
      {"normal infinite sd", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_normal(g, 8, 0, kInf, d(o)); }},
      {"normal negative sd", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_normal(g, 8, 0, -1e-300, d(o)); }},
      {"normal_f32 negative sd", VRAX_EARG,
       [&](vrax_gen* g, void* o) { return vrax_gen_normal_f32(g, 8, 0, -1, static_cast<float*>(o)); }},
      {"lognormal negative sigma", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_lognormal(g, 8, 0, -1, d(o)); }},
      {"lognormal infinite mu", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_lognormal(g, 8, kInf, 1, d(o)); }},
      {"exponential negative scale", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_exponential(g, 8, -1, d(o)); }},
      {"weibull shape 0", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_weibull(g, 8, 0, 1, d(o)); }},
      {"weibull NaN scale", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_weibull(g, 8, 1, kNaN, d(o)); }},
      {"triangular mode below", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_triangular(g, 8, 0, -1e-9, 1, d(o)); }},
      {"triangular point", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_triangular(g, 8, 2, 2, 2, d(o)); }},
      {"triangular width overflows", VRAX_EARG,
       [&](vrax_gen* g, void* o) { return vrax_gen_triangular(g, 8, -1e308, 0, 1e308, d(o)); }},
      {"geometric p 0", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_geometric(g, 8, 0, i64(o)); }},
      {"geometric p above 1", VRAX_EARG, [&](vrax_gen* g, void* o) { return vrax_gen_geometric(g, 8, 1.0000001, i64(o)); }},
      {"bernoulli NaN", VRAX_EARG,
       [&](vrax_gen* g, void* o) { return vrax_gen_bernoulli(g, 8, kNaN, static_cast<std::int32_t*>(o)); }},
      {"bernoulli negative", VRAX_EARG,
       [&](vrax_gen* g, void* o) { return vrax_gen_bernoulli(g, 8, -0.1, static_cast<std::int32_t*>(o)); }},
  };
  constexpr std::uint64_t kGuard = 0xDEADBEEFFEEDFACEull;
  for (const ErrorCase& c : cases) {
    std::uint64_t out[10];
    for (std::uint64_t& v : out) v = kGuard;
    vrax_gen g = gen(77, 3, 1000);
    const std::int32_t status = c.call(&g, out + 1);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_FALSE(vrax::testing::error_text().empty()) << c.name << ": no report";
    for (const std::uint64_t v : out) EXPECT_EQ(v, kGuard) << c.name << ": written";
    vrax_gen fresh = gen(77, 3, 1000);
    if (std::string(c.name) == "reserved set") fresh.reserved = 1;
    if (std::string(c.name) == "count past 2^64 - 1") fresh.position = kTop - 3;
    EXPECT_EQ(std::memcmp(&g, &fresh, sizeof g), 0) << c.name << ": the generator changed";
  }
}

TEST(KeyedGenerator, Jumps) {
  struct Case {
    std::uint64_t position;
    std::int64_t k;
    std::int32_t status;
    std::uint64_t after;
  };
  const Case cases[] = {
      {0, 5, VRAX_OK, 5},
      {10, -10, VRAX_OK, 0},
      {10, -11, VRAX_ECOUNT, 10},
      {kTop - 7, 7, VRAX_OK, kTop},
      {kTop - 7, 8, VRAX_ECOUNT, kTop - 7},
      {kTop, INT64_MIN, VRAX_OK, kTop - (std::uint64_t{1} << 63)},
      {5, INT64_MIN, VRAX_ECOUNT, 5},
      {0, INT64_MAX, VRAX_OK, static_cast<std::uint64_t>(INT64_MAX)},
  };
  for (const Case& c : cases) {
    vrax_gen g = gen(1, 2, c.position);
    EXPECT_EQ(vrax_gen_jump(&g, c.k), c.status) << c.position << " + " << c.k;
    EXPECT_EQ(g.position, c.after) << c.position << " + " << c.k;
  }
  EXPECT_EQ(vrax_gen_jump(nullptr, 1), VRAX_EARG);
  vrax_gen g = gen(1, 2);
  g.reserved = 9;
  EXPECT_EQ(vrax_gen_jump(&g, 1), VRAX_ESTATE);
  EXPECT_EQ(g.position, 0u);
  EXPECT_EQ(vrax_gen_init(nullptr, 1, 2), VRAX_EARG);
}

TEST(KeyedGenerator, SpawnedChildren) {
  const vrax_gen parent = gen(0xABCDEF0123456789ull, 9, 12345);
  std::set<std::uint64_t> seeds;
  for (std::uint64_t k = 0; k < 2000; ++k) {
    vrax_gen child{1, 1, 1, 1}, again{};
    ASSERT_EQ(vrax_gen_spawn(&parent, k, &child), VRAX_OK);
    ASSERT_EQ(vrax_gen_spawn(&parent, k, &again), VRAX_OK);
    EXPECT_EQ(std::memcmp(&child, &again, sizeof child), 0) << "child " << k << " not deterministic";
    const auto w = block(parent, k, 255);
    EXPECT_EQ(child.seed, w[0] | std::uint64_t{w[1]} << 32) << "child " << k;
    EXPECT_EQ(child.stream, 0u);
    EXPECT_EQ(child.reserved, 0u);
    EXPECT_EQ(child.position, 0u);
    seeds.insert(child.seed);
  }
  // Another stream of the same seed has other children; the position plays no part.
  vrax_gen other = parent;
  other.stream = 10;
  vrax_gen c0, c1, moved = parent;
  moved.position = 0;
  vrax_gen_spawn(&other, 0, &c0);
  vrax_gen_spawn(&moved, 0, &c1);
  seeds.insert(c0.seed);
  EXPECT_EQ(seeds.size(), 2001u);
  vrax_gen first;
  vrax_gen_spawn(&parent, 0, &first);
  EXPECT_EQ(c1.seed, first.seed);

  vrax_gen child{};
  EXPECT_EQ(vrax_gen_spawn(nullptr, 0, &child), VRAX_EARG);
  EXPECT_EQ(vrax_gen_spawn(&parent, 0, nullptr), VRAX_EARG);
  vrax_gen bad = parent;
  bad.reserved = 1;
  child = vrax_gen{4, 4, 4, 4};
  EXPECT_EQ(vrax_gen_spawn(&bad, 0, &child), VRAX_ESTATE);
  EXPECT_EQ(child.seed, 4u);
}

// The parameters' edges, where every value is known.
TEST(KeyedGenerator, ExactValuesAtTheEdges) {
  constexpr int kN = 4000;
  vrax_gen g = gen(31, 4);
  std::vector<double> x(kN);
  std::vector<std::int64_t> k(kN);
  std::vector<std::int32_t> b(kN);
  ASSERT_EQ(vrax_gen_normal(&g, kN, 2.5, 0.0, x.data()), VRAX_OK);
  for (double v : x) ASSERT_EQ(v, 2.5) << "normal with sd 0";
  ASSERT_EQ(vrax_gen_exponential(&g, kN, 0.0, x.data()), VRAX_OK);
  for (double v : x) ASSERT_EQ(v, 0.0) << "exponential with scale 0";
  ASSERT_EQ(vrax_gen_lognormal(&g, kN, 1.0, 0.0, x.data()), VRAX_OK);
  for (double v : x) ASSERT_EQ(v, x[0]) << "lognormal with sigma 0";
  EXPECT_NEAR(x[0], std::exp(1.0), 1e-15);
  ASSERT_EQ(vrax_gen_geometric(&g, kN, 1.0, k.data()), VRAX_OK);
  for (std::int64_t v : k) ASSERT_EQ(v, 1) << "geometric with p 1";
  ASSERT_EQ(vrax_gen_geometric(&g, kN, 1e-300, k.data()), VRAX_OK);
  for (std::int64_t v : k) ASSERT_EQ(v, INT64_MAX) << "geometric saturates";
  ASSERT_EQ(vrax_gen_integers(&g, kN, INT64_MAX - 1, INT64_MAX, k.data()), VRAX_OK);
  for (std::int64_t v : k) ASSERT_EQ(v, INT64_MAX - 1) << "integers of range 1";
  ASSERT_EQ(vrax_gen_bernoulli(&g, kN, 0.0, b.data()), VRAX_OK);
  for (std::int32_t v : b) ASSERT_EQ(v, 0) << "bernoulli with p 0";
  ASSERT_EQ(vrax_gen_bernoulli(&g, kN, 1.0, b.data()), VRAX_OK);
  for (std::int32_t v : b) ASSERT_EQ(v, 1) << "bernoulli with p 1";
  ASSERT_EQ(vrax_gen_weibull(&g, kN, 2.0, 0.0, x.data()), VRAX_OK);
  for (double v : x) ASSERT_EQ(v, 0.0) << "weibull with scale 0";
  for (const double mode : {-1.0, 3.0}) {
    ASSERT_EQ(vrax_gen_triangular(&g, kN, -1.0, mode, 3.0, x.data()), VRAX_OK);
    for (double v : x) ASSERT_TRUE(v >= -1.0 && v <= 3.0) << "triangular with the mode at " << mode;
  }
  EXPECT_EQ(g.position, 11u * kN);
}

struct MomentCase {
  const char* name;
  std::function<void(vrax_gen*, std::int64_t, std::vector<double>&)> fill;
  double mean, variance;
};

template <class T, class F>
std::function<void(vrax_gen*, std::int64_t, std::vector<double>&)> as_doubles(F f) {
  return [f](vrax_gen* g, std::int64_t n, std::vector<double>& x) {
    std::vector<T> v(static_cast<std::size_t>(n));
    ASSERT_EQ(f(g, n, v.data()), VRAX_OK);
    x.assign(v.begin(), v.end());
  };
}

// Mean within 5 standard errors, variance within 5% (10^5 values).
TEST(KeyedGenerator, MomentsOfEverySampler) {
  const double pi = 3.14159265358979323846;
  const MomentCase cases[] = {
      {"uniform_f32(-2, 7)", as_doubles<float>([](vrax_gen* g, std::int64_t n, float* o) { return vrax_gen_uniform_f32(g, n, -2, 7, o); }), 2.5, 81.0 / 12},
      {"integers(0, 6)", as_doubles<std::int64_t>([](vrax_gen* g, std::int64_t n, std::int64_t* o) { return vrax_gen_integers(g, n, 0, 6, o); }), 2.5, 35.0 / 12},
      {"integers(0, 2^60)", as_doubles<std::int64_t>([](vrax_gen* g, std::int64_t n, std::int64_t* o) { return vrax_gen_integers(g, n, 0, std::int64_t{1} << 60, o); }), 0x1p59, 0x1p120 / 12},
      {"normal(10, 0.25)", as_doubles<double>([](vrax_gen* g, std::int64_t n, double* o) { return vrax_gen_normal(g, n, 10, 0.25, o); }), 10, 0.0625},
      {"normal_f32(-1, 3)", as_doubles<float>([](vrax_gen* g, std::int64_t n, float* o) { return vrax_gen_normal_f32(g, n, -1, 3, o); }), -1, 9},
      {"lognormal(0, 0.5)", as_doubles<double>([](vrax_gen* g, std::int64_t n, double* o) { return vrax_gen_lognormal(g, n, 0, 0.5, o); }), std::exp(0.125), (std::exp(0.25) - 1) * std::exp(0.25)},
      {"exponential(3.5)", as_doubles<double>([](vrax_gen* g, std::int64_t n, double* o) { return vrax_gen_exponential(g, n, 3.5, o); }), 3.5, 12.25},
      {"weibull(2, 1)", as_doubles<double>([](vrax_gen* g, std::int64_t n, double* o) { return vrax_gen_weibull(g, n, 2, 1, o); }), std::sqrt(pi) / 2, 1 - pi / 4},
      {"triangular(0, 0.3, 1)", as_doubles<double>([](vrax_gen* g, std::int64_t n, double* o) { return vrax_gen_triangular(g, n, 0, 0.3, 1, o); }), 1.3 / 3, 0.79 / 18},
      {"geometric(0.2)", as_doubles<std::int64_t>([](vrax_gen* g, std::int64_t n, std::int64_t* o) { return vrax_gen_geometric(g, n, 0.2, o); }), 5, 20},
      {"bernoulli(0.3)", as_doubles<std::int32_t>([](vrax_gen* g, std::int64_t n, std::int32_t* o) { return vrax_gen_bernoulli(g, n, 0.3, o); }), 0.3, 0.21},
  };
  constexpr std::int64_t kN = 100000;
  for (const MomentCase& c : cases) {
    vrax_gen g = gen(2027, 1);
    std::vector<double> x;
    c.fill(&g, kN, x);
    double sum = 0;
    for (double v : x) sum += v;
    const double mean = sum / kN;
    double squares = 0;
    for (double v : x) squares += (v - mean) * (v - mean);
    EXPECT_NEAR(mean, c.mean, 5 * std::sqrt(c.variance / kN)) << c.name;
    EXPECT_NEAR(squares / (kN - 1) / c.variance, 1.0, 0.05) << c.name;
  }
}

}  // namespace
