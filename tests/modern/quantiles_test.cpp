// vrax_quantiles and vrax_quantiles_f64: the value at position p (m + 1)
// of the m non-NaN values in ascending order, with VRAXQTIL's rules at the
// ends, and the same order statistics by every method (radix selection of
// large samples, selection from a copy, a sort for many proportions).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

class QuantilesTest : public LibraryTest {};

template <class T>
std::vector<double> quantiles(const std::vector<T>& x, const std::vector<double>& p) {
  std::vector<double> q(p.size(), -777.0);
  const auto n = static_cast<std::int64_t>(x.size());
  const auto nprop = static_cast<std::int32_t>(p.size());
  std::int32_t status;
  if constexpr (sizeof(T) == 4)
    status = vrax_quantiles(n, x.data(), nprop, p.data(), q.data());
  else
    status = vrax_quantiles_f64(n, x.data(), nprop, p.data(), q.data());
  EXPECT_EQ(status, VRAX_OK) << error_text();
  return q;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(QuantilesTest, PositionsAndTheirEnds) {
  std::vector<float> up10, up9, up99, down18;
  for (int i = 1; i <= 10; ++i) up10.push_back(static_cast<float>(i));
  for (int i = 1; i <= 9; ++i) up9.push_back(static_cast<float>(i));
  for (int i = 1; i <= 99; ++i) up99.push_back(static_cast<float>(i));
  for (int i = 18; i >= 1; --i) down18.push_back(static_cast<float>(i));
  const struct {
    const char* name;
    std::vector<float> x;
    std::vector<double> p, expected;
  } cases[] = {
      {"between two values", up10, {0.5, 0.25}, {5.5, 2.75}},
      {"on a value", up9, {0.5}, {5.0}},
      {"from the smallest values of a descending sample", down18, {0.16}, {3.04}},
      {"below position 1 and from position n on", up10, {0.05, 0.09, 0.95, 0.99}, {1, 1, 10, 10}},
      {"NaN values left out", {3, kNaNf, 1, kNaNf, 2}, {0.5, 0.25}, {2, 1}},
      {"one value", {7}, {0.01, 0.5, 0.99}, {7, 7, 7}},
      // 0.29 (99 + 1) = 28.999999999999996: counted as position 29, not
      // interpolated to 28.999999999999996.
      {"a position an ulp below an integer", up99, {0.29}, {29.0}},
  };
  for (const auto& c : cases) {
    const std::vector<double> q = quantiles(c.x, c.p);
    for (std::size_t i = 0; i < q.size(); ++i) {
      if (c.expected[i] == std::round(c.expected[i] * 4) / 4)
        EXPECT_EQ(q[i], c.expected[i]) << c.name << ", p = " << c.p[i];
      else
        EXPECT_NEAR(q[i], c.expected[i], 1e-12 * std::fabs(c.expected[i])) << c.name << ", p = " << c.p[i];
    }
  }
}

// The definition on a sorted copy, in the order of -0 before +0.
template <class T>
std::vector<double> reference(std::vector<T> x, const std::vector<double>& p) {
  x.erase(std::remove_if(x.begin(), x.end(), [](T v) { return std::isnan(v); }), x.end());
  std::sort(x.begin(), x.end(), [](T a, T b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); });
  const auto m = static_cast<std::int64_t>(x.size());
  std::vector<double> q;
  for (double pi : p) {
    const double at = pi * static_cast<double>(m + 1);
    const double j = std::floor(at * (1.0 + 0x1p-52)), f = at - j;
    auto s = [&](double k) { return static_cast<double>(x[static_cast<std::size_t>(k) - 1]); };
    if (j >= m)
      q.push_back(s(m));
    else if (std::fabs(f) <= 0x1p-52 * j)
      q.push_back(s(j));
    else if (j == 0)
      q.push_back(s(1));
    else
      q.push_back(s(j) == s(j + 1) ? s(j) : std::clamp((1 - f) * s(j) + f * s(j + 1), s(j), s(j + 1)));
  }
  return q;
}

// Samples large enough for radix selection (with much of a sample in the
// buckets wanted, or not), small ones from a copy, many proportions by a
// sort: all give the order statistics of the definition, bit for bit.
TEST_F(QuantilesTest, EveryMethodGivesTheSameOrderStatistics) {
  std::mt19937_64 engine(1234);
  std::uniform_real_distribution<double> u(-5.0, 15.0);
  std::uniform_int_distribution<int> digit(0, 9), sign(0, 1);
  const std::vector<double> few = {0.1, 0.25, 0.5, 0.75, 0.9, 1e-7, 0.9999999};
  std::vector<double> many, more;  // many for selection (a second pass in large buckets), more for a sort
  for (int i = 1; i <= 40; ++i) many.push_back(i / 41.0);
  for (int i = 1; i <= 150; ++i) more.push_back(i / 151.0);
  const std::vector<double>* proportions[3] = {&few, &many, &more};
  auto sample = [&](std::size_t n, int kind) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) {
      switch (kind) {
        case 0: x[i] = static_cast<float>(u(engine)); break;         // spread
        case 1: x[i] = static_cast<float>(digit(engine)); break;     // ten values
        case 2: x[i] = digit(engine) < 5 ? (sign(engine) ? -0.0f : 0.0f) : static_cast<float>(u(engine)); break;
        default: x[i] = i % 17 == 0 ? kNaNf : static_cast<float>(1000 + u(engine) * 1e-3); break;  // narrow
      }
    }
    return x;
  };
  for (std::size_t n : {std::size_t{1000}, std::size_t{300000}}) {
    for (int kind = 0; kind < 4; ++kind) {
      const std::vector<float> x = sample(n, kind);
      const std::vector<double> xd(x.begin(), x.end());
      for (const std::vector<double>* p : proportions) {
        const std::vector<double> expected = reference(x, *p), q = quantiles(x, *p), qd = quantiles(xd, *p);
        for (std::size_t i = 0; i < p->size(); ++i) {
          EXPECT_TRUE(same_bits(q[i], expected[i]))
              << "n " << n << ", kind " << kind << ", p " << (*p)[i] << ": " << q[i] << " vs " << expected[i];
          EXPECT_TRUE(same_bits(qd[i], expected[i])) << "double data, n " << n << ", kind " << kind;
        }
      }
    }
  }
}

// With proportions and positions that are exact in float, the export's
// positions are the same; it rounds the interpolated value to float.
TEST_F(QuantilesTest, AgreesWithTheExport) {
  std::mt19937 engine(99);
  std::normal_distribution<float> normal(10.0f, 2.0f);
  const std::vector<double> p = {0.125, 0.25, 0.5, 0.75, 0.875};
  const std::vector<float> pf(p.begin(), p.end());
  for (std::int16_t n : {std::int16_t{5}, std::int16_t{999}, std::int16_t{32767}}) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) v = normal(engine);
    const std::vector<double> q = quantiles(x, p);
    std::vector<float> legacy(p.size());
    const std::int16_t nq = static_cast<std::int16_t>(p.size());
    VRAXQTIL(&n, x.data(), &nq, pf.data(), legacy.data());
    for (std::size_t i = 0; i < p.size(); ++i)
      EXPECT_NEAR(legacy[i], q[i], 0x1p-24 * std::fabs(q[i])) << "n " << n << ", p " << p[i];
  }
}

}  // namespace
}  // namespace vrax::testing
