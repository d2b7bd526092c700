/*
 * Checks the normal sampler RNNOA and the lognormal sampler RNLNL built on the same stream.
 * Besides fixed deviates from seed 1, the main test reads the uniform that each draw will start
 * with, derives from it the region the sampler must choose, and tests every region's deviates
 * against the density that region has to supply. The lognormal tests replay a seed through both
 * samplers and compare the results. Bad arguments must produce the exact report and leave the
 * output alone.
 */
#include "random/normal.h"

#include <array>
#include <cmath>

#include "random/goodness_of_fit.h"
#include "random/lognormal.h"
#include "random/uniform.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;

class NormalTest : public testing::LibraryTest {};

TEST_F(NormalTest, FirstDeviatesFromSeedOneComeFromTheMainRegion) {
  R1SEED(1);
  float r[8];
  RNNOA(8, r);
  // The first value can be traced by hand: U = 7.826368E-6 and V = 0.13153778 give 2.2160358 *
  // (1.1311316 U + V - 1) = -1.92452.
  const float expected[8] = {-1.9245238f, 0.6943708f,  -0.39536521f,  -0.59372407f,
                             1.5580206f,  -0.10369351f, -0.056501739f, -0.90819287f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[i], expected[i]) << i;
  std::int32_t seed = 0;
  R1SEDQ(seed);
  // Comparing the seed as well as the values catches a draw too many or too few after the last
  // deviate.
  EXPECT_EQ(seed, 1137522503);  // 16 uniforms
}

// Kinderman and Ramage split the density into the main triangle (U < B0),
// three regions that cover |x| in [0, T0), [T0, 1.5852) and [1.5852, xi),
// and the tail beyond xi.  Each region's deviates must follow the normal
// density less the main triangle's share, restricted to its range.
struct RegionLaw {
  static constexpr double kXi = 2.2160358f, kSlope = 1.1311316f, kB0 = 0.8840704f;
  // |X| of a main-region deviate X = xi (a U + V - 1), U on (0, B0), V on (0, 1).
  static double main_abs_cdf(double x) {
    // This is the integral of the distribution function of a uniform on (0, 1): zero below 0,
    // quadratic up to 1, then linear.
    auto q = [](double y) { return y <= 0 ? 0.0 : y <= 1 ? y * y / 2 : y - 0.5; };
    const double c = kSlope * kB0;
    // Distribution function of a U + V, where a U is uniform on (0, c): the average of V's
    // distribution function over an interval of length c.
    auto h = [&](double s) { return (q(s) - q(s - c)) / c; };
    // |X| <= x means that a U + V lies within x / xi of 1. With c practically 1, x = xi gives h(2)
    // - h(0) = (1.5 - 0.5) - 0 = 1, and x = 0 gives 0.
    return h(x / kXi + 1.0) - h(-x / kXi + 1.0);
  }
  static double normal_abs_cdf(double x) { return std::erf(x / std::sqrt(2.0)); }
  // Probability of |x| up to this point that the main region leaves for the other regions to
  // supply; it is not normalised.
  static double remainder(double x) { return normal_abs_cdf(x) - kB0 * main_abs_cdf(x); }
  double lo, hi;
  // Rescales the remainder to run from 0 at lo to 1 at hi, so it is the distribution of |x| given
  // that the region was chosen.
  double cdf(double x) const { return (remainder(x) - remainder(lo)) / (remainder(hi) - remainder(lo)); }
};

TEST_F(NormalTest, RegionsAndTailKeepTheirFirstUniformAndFollowTheDensity) {
  // Upper limits of the first uniform for the main region and the three regions after it; from kB3
  // on, the tail is used. kTailSign is halfway between kB3 and 1, so both signs of the tail are
  // equally likely.
  constexpr float kB0 = 0.8840704f, kB1 = 0.91131276f, kB2 = 0.9587208f, kB3 = 0.97331095f,
                  kTailSign = 0.9866555f;
  const RegionLaw regions[3] = {{0.0, 0.47972742f}, {0.47972742f, 1.5852010f}, {1.5852010f, 2.2160358f}};
  std::array<std::vector<float>, 3> in_region;
  std::vector<float> tail, all;
  R1SEED(20240607);
  const int kDraws = 6000000;
  all.reserve(kDraws);
  for (int n = 0; n < kDraws; ++n) {
    std::int32_t before = 0;
    R1SEDQ(before);
    // Computes the coming uniform from the current seed without advancing the stream, so RNNOA
    // still starts with this same value.
    const float u = testing::next_uniform();
    float x;
    RNNOA(1, &x);
    all.push_back(x);
    const std::int64_t used = testing::uniforms_since(before);
    if (u < kB0) {
      ASSERT_EQ(used, 2);
      ASSERT_LT(std::fabs(x), RegionLaw::kXi);
    } else if (u >= kB3) {
      // A rejected pair is replaced by the next pair; U, and so the sign, is kept.
      ASSERT_TRUE(used >= 3 && used % 2 == 1) << used;
      ASSERT_GE(std::fabs(x), RegionLaw::kXi);
      ASSERT_EQ(x < 0, u >= kTailSign) << u << " " << x;
      tail.push_back(std::fabs(x));
    } else {
      const int k = u >= kB2 ? 2 : u >= kB1 ? 1 : 0;
      // One uniform selects the region and the rest come in pairs until one is accepted, hence an
      // odd count of at least 3.
      ASSERT_TRUE(used >= 3 && used % 2 == 1) << used;
      ASSERT_GE(std::fabs(x), regions[k].lo) << k;
      ASSERT_LE(std::fabs(x), regions[k].hi) << k;
      in_region[k].push_back(std::fabs(x));
    }
  }
  for (int k = 0; k < 3; ++k) {
    // The region distributions describe |x|, which is why absolute values were stored. The edges
    // are found within the region's own bounds.
    const auto c = testing::continuous_chi_square(
        in_region[k], [&](double x) { return regions[k].cdf(x); }, regions[k].lo, regions[k].hi, 100);
    EXPECT_TRUE(c.passes()) << "region " << k + 1 << ": " << c.statistic << " on " << c.df << " df, "
                            << in_region[k].size() << " deviates";
  }
  // Dividing by the total mass beyond xi makes the tail distribution start at 0 there. The upper
  // bound 40 stands for infinity, as the mass beyond it is negligible.
  const double tail_mass = std::erfc(RegionLaw::kXi / std::sqrt(2.0));
  const auto t = testing::continuous_chi_square(
      tail, [&](double x) { return 1.0 - std::erfc(x / std::sqrt(2.0)) / tail_mass; }, RegionLaw::kXi, 40.0,
      100);
  EXPECT_TRUE(t.passes()) << "tail: " << t.statistic << " on " << t.df << " df";
  // The signed sample checks what the separate tests cannot: the share of draws each region
  // receives and the balance of signs outside the tail.
  const auto a = testing::continuous_chi_square(all, testing::normal_cdf, -40.0, 40.0, 400);
  EXPECT_TRUE(a.passes()) << "all: " << a.statistic << " on " << a.df << " df";
}

TEST_F(NormalTest, ANonPositiveCountIsATerminalErrorAndDrawsNothing) {
  float r[1] = {-7.0f};
  const std::string text = expect_process_end([&] { RNNOA(0, r); });
  EXPECT_EQ(text, testing::records({"", " *** TERMINAL ERROR 1 from RNNOA.  NR = 0.  NR must be greater than or equal",
                                    " ***          to 1.", "Stop - Program terminated."}));
  EXPECT_EQ(r[0], -7.0f);
}

TEST_F(NormalTest, LognormalDeviatesExponentiateTheNormalStream) {
  R1SEED(1);
  float y;
  RNLNL(1, -0.34657359f, 0.83255464f, &y);
  EXPECT_EQ(y, 0.14243852f);

  const struct {
    float xm, s;
  } cases[] = {{0.0f, 1.0f}, {-2.5f, 0.25f}, {3.0f, 2.0f}};
  for (const auto& c : cases) {
    float z[50], r[50];
    R1SEED(77);
    RNNOA(50, z);
    // Restoring the seed makes z[i] the normal deviate behind r[i].
    R1SEED(77);
    RNLNL(50, c.xm, c.s, r);
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(alike(r[i], static_cast<float>(std::exp(c.xm + static_cast<double>(c.s) * z[i])))) << i;
  }
}

// Count and scale are checked independently, so NR = 0 with S = -1 must give both messages. A
// scale of exactly zero is rejected as well.
TEST_F(NormalTest, LognormalChecksCountAndScaleAndDrawsNothingOnError) {
  const struct {
    const char* name;
    std::int32_t nr;
    float s;
    std::string report;
  } cases[] = {
      {"zero scale", 1, 0.0f,
       testing::records({"", " *** TERMINAL ERROR 2 from RNLNL.  The scale parameter S = 0.000000E+00, but",
                         " ***          S must be positive.", "Stop - Program terminated."})},
      {"count and scale", 0, -1.0f,
       testing::records({"", " *** TERMINAL ERROR 1 from RNLNL.  NR = 0.  NR must be greater than or equal",
                         " ***          to 1.", "",
                         " *** TERMINAL ERROR 2 from RNLNL.  The scale parameter S = -1.000000E+00, but",
                         " ***          S must be positive.", "Stop - Program terminated."})},
      // A NaN scale is not positive: reported, not passed on to the arithmetic.
      {"NaN scale", 1, std::nanf(""),
       testing::records({"", " *** TERMINAL ERROR 2 from RNLNL.  The scale parameter S = NaN, but S must be",
                         " ***          positive.", "Stop - Program terminated."})},
  };
  for (const auto& c : cases) {
    float r[1] = {-7.0f};
    const std::string text = expect_process_end([&] { RNLNL(c.nr, 0.0f, c.s, r); });
    EXPECT_EQ(text, c.report) << c.name;
    EXPECT_EQ(r[0], -7.0f) << c.name;
  }
}

}  // namespace
}  // namespace vrax
