#include "random/binomial.h"

#include <cmath>
#include <vector>

#include "support/library_state.h"
#include "random/goodness_of_fit.h"
#include "random/uniform.h"
#include "support/library_test.h"

namespace vrax {
namespace {

class BinomialTest : public testing::LibraryTest {};

// Starting from -1, which is no possible count, makes a call that stores nothing fail the
// comparison instead of passing as 0.
std::int32_t one_deviate(std::int32_t n, float p) {
  std::int32_t x = -1;
  RNBIN(1, n, p, &x);
  return x;
}

TEST_F(BinomialTest, SingleTrialsCompareOneUniformWithTheFoldedProbability) {
  // Deviates from seed 1: 7.826368E-6, 0.13153778, 0.7556053, 0.4586501, 0.5327672.
  const struct {
    float p;
    std::int32_t expected[5];
  } cases[] = {{0.3f, {0, 0, 1, 0, 0}},  // 1 when U > 1 - P
               {0.7f, {1, 1, 0, 1, 1}},  // 1 when U <= P
               {0.5f, {0, 0, 1, 0, 1}},  // not folded
               {0.5000001f, {1, 1, 0, 1, 0}}};
  // The third uniform, 0.7556053, exceeds 1 - 0.3 and so gives 1 for P = 0.3, but it also exceeds
  // 0.7 and so gives 0 for P = 0.7. The last two rows sit on either side of the folding point: the
  // same uniforms give opposite answers although P differs by about 1E-7.
  for (const auto& c : cases) {
    R1SEED(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(one_deviate(1, c.p), c.expected[i]) << c.p << " #" << i + 1;
    EXPECT_EQ(testing::uniforms_since(1), 5);
  }
}

// The path is recognised from the number of uniforms alone. What counts is N times the smaller of
// P and 1 - P: 25 trials at 0.6 fold to 25 * 0.4 = 10 and still use inversion, whereas 21 * 0.5 =
// 10.5 does not.
TEST_F(BinomialTest, ExpectedCountsUpToTenTakeTheOneUniformInversion) {
  const struct {
    std::int32_t n;
    float p;
    bool inversion;
  } cases[] = {{20, 0.5f, true},   {40, 0.25f, true},   {25, 0.6f, true},      {21, 0.5f, false},
               {41, 0.25f, false}, {1000, 0.3f, false}, {1000, 0x1p-24f, true}};
  for (const auto& c : cases) {
    R1SEED(5);
    std::vector<std::int32_t> ir(1000);
    RNBIN(1000, c.n, c.p, ir.data());
    const std::int64_t used = testing::uniforms_since(5);
    if (c.inversion) {
      EXPECT_EQ(used, 1000) << c.n << " " << c.p;
    } else {
      // The other path takes uniforms in pairs, so the total is even, and it exceeds 2000 because
      // some of the 1000 deviates need more than one pair. A count of -1, returned when the search
      // limit is passed, fails here too.
      EXPECT_TRUE(used > 2000 && used % 2 == 0) << c.n << " " << c.p << ": " << used;
    }
  }
}

TEST_F(BinomialTest, TheKeptSetUpGivesTheSameDeviatesAsAFreshOne) {
  const std::int32_t n = 1000;
  const float p = 0.3f;
  std::int32_t both[2];
  R1SEED(11);
  RNBIN(2, n, p, both);
  // One deviate per call, the second with the set-up kept from the first.
  R1SEED(11);
  EXPECT_EQ(one_deviate(n, p), both[0]);
  EXPECT_EQ(one_deviate(n, p), both[1]);
  // A set-up for another N or another P must not be taken for this one.
  for (const auto& other : {std::pair{n + 1, p}, std::pair{n, std::nextafter(p, 1.0f)}}) {
    std::vector<std::int32_t> fresh(200), after_other(200);
    // The reference sample must come from a set-up made for this N and P, not from one left by the
    // previous round.
    detail::reset_library_state();
    R1SEED(12);
    RNBIN(200, n, p, fresh.data());
    R1SEED(12);
    one_deviate(other.first, other.second);
    // The call with the other arguments consumed uniforms, so the seed is restored; after that
    // only the kept set-up could make the two samples differ.
    R1SEED(12);
    RNBIN(200, n, p, after_other.data());
    EXPECT_EQ(after_other, fresh) << other.first << " " << other.second;
  }
}

// Probability of k successes in n trials with success probability p/(p+q),
// p and q as the sampler holds them.
double binomial_pmf(std::int64_t n, double p, double q, std::int64_t k) {
  // Since q is rounded to REAL, p + q need not be exactly 1, and dividing by the sum makes the
  // probabilities add up to 1. Working with logarithms avoids overflow of the factorials at N =
  // 1000000000. For n = 2, k = 1 and p = q = 0.5 the exponent is ln 2 + 2 ln 0.5, which gives 0.5.
  const double s = p + q;
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                  k * std::log(p / s) + (n - k) * std::log(q / s));
}

TEST_F(BinomialTest, FollowsTheBinomialLawOnEveryPath) {
  // Consecutive uniforms of the multiplicative generator lie on a lattice,
  // which leaves a ripple of period about 6 on BTPE's parallelogram once it
  // spans hundreds of values; cells of 16 values average it out.
  const struct {
    std::int32_t n;
    float p;
    std::int64_t width;
    const char* path;
  } cases[] = {
      {1, 0.3f, 1, "inversion, one trial"},
      {20, 0.3f, 1, "inversion"},
      {25, 0.6f, 1, "inversion, folded"},
      {21, 0.5f, 1, "BTPE, smallest expected count"},
      {100, 0.2f, 1, "BTPE, explicit ratio"},
      {1000, 0.3f, 1, "BTPE, squeeze"},
      {500, 0.75f, 1, "BTPE, folded"},
      {1000000, 0.4f, 16, "BTPE, squeeze and final test"},
      {1000000000, 0x1p-24f, 1, "tiny P, first term below the search cut-off"},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> sample(1000000);
    R1SEED(31337);
    RNBIN(static_cast<std::int32_t>(sample.size()), c.n, c.p, sample.data());
    // This check has to come first, because the chi-square helper counts values outside its range
    // in the end cells and would not show them as out of range.
    for (std::int32_t x : sample) ASSERT_TRUE(x >= 0 && x <= c.n) << c.path << ": " << x;
    const double p = c.p, q = static_cast<float>(1.0 - c.p);  // P and 1 - P as held
    const double mean = c.n * p, sd = std::sqrt(mean * q);
    // Fifteen standard deviations plus 30 leave negligible probability outside, and the 30 keeps
    // the range wide enough when sd is small. For N = 1000000 and P = 0.4 the mean is 400000 and
    // sd about 490, so the sum runs over roughly 392600 to 407400 instead of a million values.
    const auto lo = static_cast<std::int64_t>(std::max(0.0, mean - 15.0 * sd - 30.0));
    const auto hi = static_cast<std::int64_t>(std::min<double>(c.n, mean + 15.0 * sd + 30.0));
    const auto chi = testing::discrete_chi_square(
        sample, [&](std::int64_t k) { return binomial_pmf(c.n, p, q, k); }, lo, hi, c.width);
    EXPECT_TRUE(chi.passes()) << c.path << " (N = " << c.n << ", P = " << c.p << "): " << chi.statistic
                              << " on " << chi.df << " df";
  }
}

TEST_F(BinomialTest, TheLargestCountsStayInRange) {
  // N * p * q near 2^29: K^2 exceeds the INTEGER range for K beyond 46340.
  for (float p : {0.5f, 0.7f}) {
    const std::int32_t n = 2147483647;
    std::vector<std::int32_t> sample(100000);
    R1SEED(8);
    RNBIN(static_cast<std::int32_t>(sample.size()), n, p, sample.data());
    double sum = 0.0;
    for (std::int32_t x : sample) {
      // Only the lower bound is worth testing: N is the largest 32-bit integer, so no deviate can
      // exceed it, and an overflow would show as a negative value or a shifted mean.
      ASSERT_GE(x, 0);
      sum += x;
    }
    const double sd = std::sqrt(n * static_cast<double>(p) * (1.0 - p));
    // The tolerance is five standard errors of the mean. For P = 0.5, sd is about 23170, so the
    // mean of 100000 deviates must lie within about 366 of 1073741823.5.
    EXPECT_NEAR(sum / sample.size(), n * static_cast<double>(p), 5.0 * sd / std::sqrt(sample.size())) << p;
  }
}

TEST_F(BinomialTest, BtpeDeviatesFromSeedOne) {
  // The same on every build: BTPE's arithmetic in double, rounded to REAL.
  R1SEED(1);
  std::int32_t ir[8];
  RNBIN(8, 1000, 0.3f, ir);
  const std::int32_t expected[8] = {296, 291, 317, 283, 302, 307, 287, 273};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ir[i], expected[i]) << i;
}

// NR and N are checked independently and both reported before the program stops, but P is examined
// only once N is valid: the cases with N = 0 and N = -3 carry a bad P that must not appear in the
// report.
TEST_F(BinomialTest, ArgumentErrorsDrawNothing) {
  const struct {
    const char* name;
    std::int32_t nr, n;
    float p;
    std::string report;
  } cases[] = {
      {"NR = 0", 0, 5, 0.5f,
       testing::records({"", " *** TERMINAL ERROR 1 from RNBIN.  NR = 0.  NR must be greater than or equal",
                         " ***          to 1.", "Stop - Program terminated."})},
      {"N = 0: the probability is not checked", 1, 0, 2.0f,
       testing::records({"", " *** TERMINAL ERROR 2 from RNBIN.  N = 0.  N must be greater than or equal to",
                         " ***          1.", "Stop - Program terminated."})},
      {"P = 1", 1, 5, 1.0f,
       testing::records({"", " *** TERMINAL ERROR 3 from RNBIN.  The probability P = 1.000000E+00, but P",
                         " ***          must be greater than 0.0 and less than 1.0.",
                         "Stop - Program terminated."})},
      {"NR and N", -1, -3, -1.0f,
       testing::records({"", " *** TERMINAL ERROR 1 from RNBIN.  NR = -1.  NR must be greater than or equal",
                         " ***          to 1.", "",
                         " *** TERMINAL ERROR 2 from RNBIN.  N = -3.  N must be greater than or equal",
                         " ***          to 1.", "Stop - Program terminated."})},
      {"NaN", 1, 5, std::nanf(""),
       testing::records({"", " *** TERMINAL ERROR 3 from RNBIN.  The probability P = NaN, but P must be",
                         " ***          greater than 0.0 and less than 1.0.", "Stop - Program terminated."})},
  };
  for (const auto& c : cases) {
    // The value -5 is no possible deviate, so finding it afterwards shows that nothing was stored.
    std::int32_t ir[1] = {-5};
    const std::string text = expect_process_end([&] { RNBIN(c.nr, c.n, c.p, ir); });
    EXPECT_EQ(text, c.report) << c.name;
    EXPECT_EQ(ir[0], -5) << c.name;
  }
}

}  // namespace
}  // namespace vrax
