// The keyed discrete samplers (Poisson, binomial, choice, permutation):
// their refusals, degenerate parameters, the independence of a value from
// how the fills are split, and the first moments of both methods of each.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keyed/keyed_rows.h"
#include "keyed/log_factorial.h"
#include "vrax.h"

namespace {

using Fill = std::function<int32_t(vrax_gen*, int64_t, int64_t*)>;

vrax_gen generator(uint64_t seed, uint32_t stream = 0) {
  vrax_gen g{};
  vrax_gen_init(&g, seed, stream);
  return g;
}

std::vector<int64_t> draw(const Fill& fill, int64_t n, uint64_t seed = 2027, uint64_t position = 0) {
  vrax_gen g = generator(seed);
  g.position = position;
  std::vector<int64_t> out(static_cast<size_t>(n));
  EXPECT_EQ(fill(&g, n, out.data()), VRAX_OK);
  EXPECT_EQ(g.position, position + static_cast<uint64_t>(n));
  return out;
}

Fill poisson(double lambda) {
  return [lambda](vrax_gen* g, int64_t n, int64_t* out) { return vrax_gen_poisson(g, n, lambda, out); };
}
Fill binomial(int64_t trials, double p) {
  return [trials, p](vrax_gen* g, int64_t n, int64_t* out) {
    return vrax_gen_binomial(g, n, trials, p, out);
  };
}
Fill choice(std::vector<double> weights) {
  return [weights](vrax_gen* g, int64_t n, int64_t* out) {
    return vrax_gen_choice(g, n, static_cast<int64_t>(weights.size()), weights.data(), out);
  };
}

// Stirling's error and the deviance term against ln gamma of the C library
// (accurate to a few units in the last place there): the Poisson and
// binomial tests rest on them.
TEST(KeyedDiscrete, StirlingErrorAndDevianceTerm) {
  for (const double k : {1.0, 2.0, 15.0, 16.0, 17.0, 100.0, 12345.0, 1e9}) {
    const double lgamma_form = std::lgamma(k + 1.0) - ((k + 0.5) * std::log(k) - k + vrax::keyed::kHalfLogTwoPi);
    EXPECT_NEAR(vrax::keyed::stirling_error(k), lgamma_form, 1e-13 * std::lgamma(k + 1.0) + 1e-15) << k;
  }
  // x ln(x / m) + m - x to 40 digits, rounded.
  struct Case { double x, m, exact; };
  const Case cases[] = {{0, 3, 3.0},
                        {5, 3, 0.5541281188299534},
                        {1e6 + 1000, 1e6, 0.4998334166167},
                        {1e12 - 3e6, 1e12, 4.50000450000675},
                        {7, 70, 46.88190434904168}};
  for (const Case& c : cases)
    EXPECT_NEAR(vrax::keyed::bd0(c.x, c.m), c.exact, 1e-14 * c.exact) << c.x << " " << c.m;
}

TEST(KeyedDiscrete, RefusalsLeaveTheGeneratorAndTheArray) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const double zeros[3] = {0, 0, 0}, negative[2] = {1, -0.5}, with_nan[2] = {1, nan}, with_inf[2] = {inf, 1};
  struct Case {
    const char* what;
    std::function<int32_t(vrax_gen*, int64_t*)> call;
    int32_t status;
  };
  const Case cases[] = {
      {"poisson lambda < 0", [](vrax_gen* g, int64_t* o) { return vrax_gen_poisson(g, 2, -1e-300, o); }, VRAX_EARG},
      {"poisson lambda NaN", [=](vrax_gen* g, int64_t* o) { return vrax_gen_poisson(g, 2, nan, o); }, VRAX_EARG},
      {"poisson lambda inf", [=](vrax_gen* g, int64_t* o) { return vrax_gen_poisson(g, 2, inf, o); }, VRAX_EARG},
      {"poisson lambda > 1e12", [](vrax_gen* g, int64_t* o) { return vrax_gen_poisson(g, 2, 1.0000001e12, o); }, VRAX_EARG},
      {"poisson null out", [](vrax_gen* g, int64_t*) { return vrax_gen_poisson(g, 2, 1, nullptr); }, VRAX_EARG},
      {"poisson n < 0", [](vrax_gen* g, int64_t* o) { return vrax_gen_poisson(g, -1, 1, o); }, VRAX_ECOUNT},
      {"binomial trials < 0", [](vrax_gen* g, int64_t* o) { return vrax_gen_binomial(g, 2, -1, 0.5, o); }, VRAX_EARG},
      {"binomial p < 0", [](vrax_gen* g, int64_t* o) { return vrax_gen_binomial(g, 2, 5, -0.0001, o); }, VRAX_EARG},
      {"binomial p > 1", [](vrax_gen* g, int64_t* o) { return vrax_gen_binomial(g, 2, 5, 1.0000001, o); }, VRAX_EARG},
      {"binomial p NaN", [=](vrax_gen* g, int64_t* o) { return vrax_gen_binomial(g, 2, 5, nan, o); }, VRAX_EARG},
      {"choice k = 0", [=](vrax_gen* g, int64_t* o) { return vrax_gen_choice(g, 2, 0, zeros, o); }, VRAX_ECOUNT},
      {"choice null weights", [](vrax_gen* g, int64_t* o) { return vrax_gen_choice(g, 2, 2, nullptr, o); }, VRAX_EARG},
      {"choice all zero", [=](vrax_gen* g, int64_t* o) { return vrax_gen_choice(g, 2, 3, zeros, o); }, VRAX_EARG},
      {"choice negative", [=](vrax_gen* g, int64_t* o) { return vrax_gen_choice(g, 2, 2, negative, o); }, VRAX_EARG},
      {"choice NaN", [=](vrax_gen* g, int64_t* o) { return vrax_gen_choice(g, 2, 2, with_nan, o); }, VRAX_EARG},
      {"choice inf", [=](vrax_gen* g, int64_t* o) { return vrax_gen_choice(g, 2, 2, with_inf, o); }, VRAX_EARG},
      {"permutation null out", [](vrax_gen* g, int64_t*) { return vrax_gen_permutation(g, 2, nullptr); }, VRAX_EARG},
      {"permutation past the end", [](vrax_gen* g, int64_t* o) {
         g->position = ~uint64_t{0} - 1;
         return vrax_gen_permutation(g, 2, o);
       }, VRAX_ECOUNT},
  };
  for (const Case& c : cases) {
    vrax_gen g = generator(5, 1);
    int64_t out[2] = {-7, -7};
    const int32_t status = c.call(&g, out);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(g.seed, 5u) << c.what;
    EXPECT_TRUE(g.position == 0 || g.position == ~uint64_t{0} - 1) << c.what;
    EXPECT_EQ(out[0], -7) << c.what;
    EXPECT_EQ(out[1], -7) << c.what;
  }
  vrax_gen reserved = generator(5);
  reserved.reserved = 1;
  int64_t out[1];
  EXPECT_EQ(vrax_gen_poisson(&reserved, 1, 1, out), VRAX_ESTATE);
}

TEST(KeyedDiscrete, DegenerateParameters) {
  struct Case {
    const char* what;
    Fill fill;
    int64_t every;
  };
  const Case cases[] = {
      {"poisson 0", poisson(0), 0},
      {"binomial no trials", binomial(0, 0.3), 0},
      {"binomial p = 0", binomial(1000, 0), 0},
      {"binomial p = 1", binomial(1000, 1), 1000},
      {"binomial p = 1, 2^62 trials", binomial(int64_t{1} << 62, 1), int64_t{1} << 62},
      {"choice one weight", choice({2.5}), 0},
      {"choice one positive weight", choice({0, 0, 1e-300, 0}), 2},
  };
  for (const Case& c : cases)
    for (const int64_t x : draw(c.fill, 50)) EXPECT_EQ(x, c.every) << c.what;
}

// A value depends on its position alone: fills split anywhere, or from a
// jump, give one call's values.  Both methods of each sampler.
TEST(KeyedDiscrete, SplitFillsAndJumpsGiveOneCallsValues) {
  const Fill fills[] = {poisson(3),         poisson(25.5),      poisson(1e11),
                        binomial(20, 0.3),  binomial(40, 0.93), binomial(100000, 0.5),
                        binomial((int64_t{1} << 54) + 3, 0.25), choice({1, 2, 3, 0, 4}),
                        choice(std::vector<double>(1000, 1.0))};
  for (const Fill& f : fills) {
    const std::vector<int64_t> whole = draw(f, 41, 99, 1000);
    vrax_gen g = generator(99);
    g.position = 1000;
    std::vector<int64_t> parts(41);
    ASSERT_EQ(f(&g, 3, parts.data()), VRAX_OK);
    ASSERT_EQ(f(&g, 0, parts.data() + 3), VRAX_OK);
    ASSERT_EQ(f(&g, 17, parts.data() + 3), VRAX_OK);
    ASSERT_EQ(f(&g, 21, parts.data() + 20), VRAX_OK);
    EXPECT_EQ(parts, whole);
    const std::vector<int64_t> tail = draw(f, 10, 99, 1031);
    EXPECT_EQ(std::vector<int64_t>(whole.begin() + 31, whole.end()), tail);
  }
}

struct Moments {
  double mean, variance;
};
Moments moments_of(const std::vector<int64_t>& x) {
  double mean = 0;
  for (const int64_t v : x) mean += static_cast<double>(v);
  mean /= static_cast<double>(x.size());
  double ss = 0;
  for (const int64_t v : x) ss += (static_cast<double>(v) - mean) * (static_cast<double>(v) - mean);
  return {mean, ss / static_cast<double>(x.size() - 1)};
}

// Mean and variance within 5 standard errors, for both methods and the
// switch between them; the thorough goodness of fit is elsewhere.
TEST(KeyedDiscrete, PoissonAndBinomialMoments) {
  struct Case {
    const char* what;
    Fill fill;
    double mean, variance, excess_kurtosis;
    int64_t n;
  };
  const double big = static_cast<double>((int64_t{1} << 55) + 12345);
  const Case cases[] = {
      {"poisson 0.5", poisson(0.5), 0.5, 0.5, 2.0, 200000},
      {"poisson 3", poisson(3), 3, 3, 1 / 3.0, 200000},
      {"poisson 9.99", poisson(9.99), 9.99, 9.99, 0.1, 200000},
      {"poisson 10", poisson(10), 10, 10, 0.1, 200000},
      {"poisson 1e6", poisson(1e6), 1e6, 1e6, 0, 200000},
      {"poisson 1e12", poisson(1e12), 1e12, 1e12, 0, 200000},
      {"binomial 20, 0.3", binomial(20, 0.3), 6, 4.2, -0.38, 200000},
      {"binomial 5, 0.9", binomial(5, 0.9), 4.5, 0.45, 1.8, 200000},
      {"binomial 1000, 0.5", binomial(1000, 0.5), 500, 250, 0, 200000},
      {"binomial 1e15, 1e-3", binomial(1000000000000000, 1e-3), 1e12, 1e12 * (1 - 1e-3), 0, 200000},
      {"binomial 2^55 + 12345, 0.4", binomial((int64_t{1} << 55) + 12345, 0.4), big * 0.4, big * 0.24, 0, 4000},
  };
  for (const Case& c : cases) {
    const Moments m = moments_of(draw(c.fill, c.n));
    const double n = static_cast<double>(c.n);
    EXPECT_NEAR(m.mean, c.mean, 5 * std::sqrt(c.variance / n)) << c.what;
    EXPECT_NEAR(m.variance, c.variance, 5 * c.variance * std::sqrt((2 + c.excess_kurtosis) / n)) << c.what;
  }
}

// Choice: each index's frequency within 5 standard errors of its weight's
// share, and never an index of weight 0.
TEST(KeyedDiscrete, ChoiceFrequencies) {
  const std::vector<std::vector<double>> tables = {{1, 2, 3, 0, 4}, {1e300, 1e300, 0, 2e300}, {1, 1e-9, 7}};
  for (const std::vector<double>& w : tables) {
    const int64_t n = 400000;
    std::map<int64_t, int64_t> count;
    for (const int64_t x : draw(choice(w), n)) ++count[x];
    double sum = 0;
    for (const double x : w) sum += x;
    for (size_t i = 0; i < w.size(); ++i) {
      const double p = w[i] / sum, seen = static_cast<double>(count[static_cast<int64_t>(i)]);
      if (w[i] == 0) {
        EXPECT_EQ(seen, 0) << i;
      }
      EXPECT_NEAR(seen / n, p, 5 * std::sqrt(p * (1 - p) / n) + 1e-12) << i;
    }
  }
}

// A permutation of 0 .. n - 1 that uses n positions; every value equally
// likely at every place (over many generators); one call's result, which a
// split would not reproduce.
TEST(KeyedDiscrete, Permutation) {
  const auto shuffle = [](vrax_gen* g, int64_t n, int64_t* out) { return vrax_gen_permutation(g, n, out); };
  for (const int64_t n : {0, 1, 2, 7, 1000}) {
    std::vector<int64_t> p = draw(shuffle, n, 3, 11);
    std::vector<bool> seen(static_cast<size_t>(n));
    for (const int64_t x : p) {
      ASSERT_TRUE(x >= 0 && x < n);
      EXPECT_FALSE(seen[static_cast<size_t>(x)]);
      seen[static_cast<size_t>(x)] = true;
    }
  }
  EXPECT_EQ(draw(shuffle, 50, 3, 11), draw(shuffle, 50, 3, 11));
  EXPECT_NE(draw(shuffle, 50, 3, 11), draw(shuffle, 50, 3, 12));
  constexpr int kSize = 5, kRuns = 50000;
  int count[kSize][kSize] = {};
  vrax_gen g = generator(8);
  for (int r = 0; r < kRuns; ++r) {
    int64_t p[kSize];
    ASSERT_EQ(vrax_gen_permutation(&g, kSize, p), VRAX_OK);
    for (int i = 0; i < kSize; ++i) ++count[i][p[i]];
  }
  const double expected = kRuns / double{kSize}, sd = std::sqrt(expected * (1 - 1.0 / kSize));
  for (const auto& row : count)
    for (const int c : row) EXPECT_NEAR(c, expected, 5 * sd);
}

// The permutation is not a row of keyed_rows.h (its values cannot be split),
// so its cross-build hash is here: 10^4 values from past 2^32 blocks.
TEST(KeyedDiscrete, PermutationHash) {
  vrax_gen g = generator(0x0123456789ABCDEFull, 7);
  g.position = (uint64_t{1} << 34) + 3;
  std::vector<unsigned char> bytes(10000 * sizeof(int64_t));
  ASSERT_EQ(vrax_gen_permutation(&g, 10000, reinterpret_cast<int64_t*>(bytes.data())), VRAX_OK);
  EXPECT_EQ(vrax::testing::fnv1a(bytes), 0x742fe07ec20ffa2dull);
}

}  // namespace
