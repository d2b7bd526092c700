// The exact sum on sums whose correctly rounded quotient is known (from
// Python's fractions): cancellation far beyond the double precision, sums
// beyond the double range, subnormal results and the ties and sticky bits
// of their rounding, carries deferred over many additions, order
// independence and the IEEE results of non-finite terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "math/exact_sum.h"

namespace vrax::math {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = 0x1p-1074;  // the smallest subnormal

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ExactSum sum_of(const std::vector<double>& x) {
  ExactSum s;
  for (double v : x) s.add(v);
  return s;
}

TEST(ExactSum, QuotientsAreCorrectlyRounded) {
  const struct {
    const char* name;
    std::vector<double> x;
    std::uint32_t n;
    int e;
    double expected;
  } cases[] = {
      {"cancellation to one, a third", {1e17, -1e17, 1.0}, 3, 0, 0x1.5555555555555p-2},
      {"cancellation to two, a half", {1e16, -1e16, 1.0, 1.0}, 4, 0, 0.5},
      {"negative", {-1e17, 1e17, -1.0}, 3, 0, -0x1.5555555555555p-2},
      {"an exact zero is +0", {1.5, -0.5, -1.0}, 1, 0, 0.0},
      {"cancellation to the smallest subnormal", {0x1p1023, kTiny, -0x1p1023}, 1, 0, kTiny},
      {"a sum beyond the double range", {DBL_MAX, DBL_MAX, -DBL_MAX}, 3, 0, 0x1.5555555555555p+1022},
      {"2^1025 by 4", {0x1p1023, 0x1p1023, 0x1p1023, 0x1p1023}, 4, 0, 0x1p1023},
      {"ten 1e308 less three", {1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, -1e308,
                                -1e308, -1e308},
       7, 0, 0x1.1ccf385ebc8a0p+1023},
      {"2^1025 itself overflows", {0x1p1023, 0x1p1023, 0x1p1023, 0x1p1023}, 1, 0, kInf},
      {"a subnormal tie to even, up", {kTiny, kTiny, kTiny}, 2, 0, 2 * kTiny},
      {"a subnormal tie to even, down", {kTiny}, 2, 0, 0.0},
      {"three quarters of the smallest subnormal", {kTiny, kTiny, kTiny}, 4, 0, kTiny},
      {"a normal tie to even", {0x1p54, 2.0}, 2, 0, 0x1p53},
      {"a tie broken by a bit 1127 places below", {0x1p54, 2.0, kTiny}, 2, 0, 0x1p53 + 2},
      {"scaled into the subnormals", {1.0}, 3, -1073, kTiny},
      {"scaled below them", {1.0}, 3, -1100, 0.0},
      {"scaled beyond the range", {1.0}, 3, 1030, kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactSum s = sum_of(c.x);
    EXPECT_TRUE(same_bits(s.quotient(c.n, c.e), c.expected)) << std::hexfloat << s.quotient(c.n, c.e);
  }
}

// 10^5 additions cross the deferred carries a hundred times.
TEST(ExactSum, CarriesOverManyAdditions) {
  const struct {
    double x;
    double sum;  // of 10^5 copies, correctly rounded
  } cases[] = {{0.1, 10000.0}, {-DBL_MAX, -kInf}, {-0x1.fffffffffffffp-1022, -0x1.869ffffffffffp-1005}, {kTiny, 100000 * kTiny}};
  for (const auto& c : cases) {
    ExactSum s;
    for (int i = 0; i < 100000; ++i) s.add(c.x);
    EXPECT_TRUE(same_bits(s.value(), c.sum)) << std::hexfloat << c.x << ": " << s.value();
    EXPECT_TRUE(same_bits(s.quotient(100000), c.x)) << std::hexfloat << c.x << ": " << s.quotient(100000);
  }
}

// Values of every magnitude and their negatives, with 3 among them: the
// quotient by the count is 3/n in any order, which IEEE division rounds
// correctly.
TEST(ExactSum, DoesNotDependOnTheOrder) {
  std::mt19937_64 engine(2027);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::uniform_real_distribution<double> fraction(1.0, 2.0);
  std::vector<double> x{3.0};
  for (int i = 0; i < 3000; ++i) {
    const double v = std::ldexp(fraction(engine), exponent(engine));
    x.push_back(v);
    x.push_back(-v);
  }
  const auto n = static_cast<std::uint32_t>(x.size());
  for (int shuffle = 0; shuffle < 20; ++shuffle) {
    std::shuffle(x.begin(), x.end(), engine);
    const ExactSum s = sum_of(x);
    EXPECT_TRUE(same_bits(s.value(), 3.0)) << shuffle;
    EXPECT_TRUE(same_bits(s.quotient(n), 3.0 / n)) << shuffle;
  }
}

TEST(ExactSum, SubtractsMultiplesExactly) {
  const struct {
    const char* name;
    std::vector<double> x;
    std::uint32_t k;
    double c, rest;
  } cases[] = {
      {"one less three times its third", {1e17, -1e17, 1.0}, 3, 0x1.5555555555555p-2, 0x1p-54},
      {"beyond the range, to zero", {0x1p1023, 0x1p1023, 0x1p1023, 0x1p1023}, 4, 0x1p1023, 0.0},
      {"a negative multiple", {}, 7, -kTiny, 7 * kTiny},
      {"a large count", {1.0}, 4000000000u, 0x1.0000000000001p-32, 0x1.194d7fffffff1p-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExactSum s = sum_of(c.x);
    s.subtract_multiple(c.k, c.c);
    EXPECT_TRUE(same_bits(s.value(), c.rest)) << std::hexfloat << s.value();
  }
}

TEST(ExactSum, NonFiniteTermsGiveTheIeeeResults) {
  const double nan = std::nan("");
  const struct {
    std::vector<double> x;
    double ieee, finite_mean;  // the quotient by 2, and that of the finite terms alone
  } cases[] = {
      {{1.0, kInf, 2.0}, kInf, 1.5},
      {{-kInf, 1.0, -kInf}, -kInf, 0.5},
      {{kInf, 1.0, -kInf}, nan, 0.5},
      {{nan, 1.0, 2.0}, nan, 1.5},
  };
  for (const auto& c : cases) {
    const ExactSum s = sum_of(c.x);
    EXPECT_FALSE(s.finite());
    const double q = s.quotient(2);
    EXPECT_TRUE(std::isnan(c.ieee) ? std::isnan(q) : q == c.ieee) << q;
    EXPECT_EQ(s.quotient_of_finite(2), c.finite_mean);
  }
}

}  // namespace
}  // namespace vrax::math
