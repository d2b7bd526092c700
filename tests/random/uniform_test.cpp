/*
 * Pins the uniform generator down to the bit: a state is multiplied by 16807 modulo 2^31 - 1, and
 * a deviate is that state times a scale just under 2^-31. The tests work at two levels, the detail
 * functions that map one state to the next or to a deviate, and the public calls, which share one
 * hidden current state. Tests of the public calls set a seed before they draw, except for the
 * clock tests, which must start with no seed in force and set the time of day first.
 */
#include "random/uniform.h"

#include <bit>
#include <cmath>

#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;

class UniformTest : public testing::LibraryTest {};

TEST_F(UniformTest, FirstDeviatesFromSeedOne) {
  R1SEED(1);
  const struct {
    float deviate;
    std::int32_t state;
  } expected[] = {{7.826368e-6f, 16807},         {0.13153778f, 282475249}, {0.7556053f, 1622650073},
                  {0.4586501f, 984943658},       {0.5327672f, 1144108930}};
  for (const auto& e : expected) {
    EXPECT_SAME_BITS(R1UNIF(), e.deviate);
    std::int32_t seed = 0;
    // Asking after the draw gives the state that the deviate was made from: 16807 times the scale
    // is about 7.826e-6, the first pair in the table.
    R1SEDQ(seed);
    EXPECT_EQ(seed, e.state);
  }
}

// Each state depends on the one before, so one wrong reduction anywhere in the run would show
// here. 1043618065 is the well-known check value for this multiplier and modulus.
TEST_F(UniformTest, TenThousandthStateFromSeedOne) {
  R1SEED(1);
  for (int i = 0; i < 10000; ++i) R1UNIF();
  std::int32_t seed = 0;
  R1SEDQ(seed);
  EXPECT_EQ(seed, 1043618065);
}

TEST_F(UniformTest, FirstDeviatesFromSeed123457) {
  R1SEED(123457);
  EXPECT_SAME_BITS(R1UNIF(), 0.96622f);
  EXPECT_SAME_BITS(R1UNIF(), 0.26071078f);
  EXPECT_SAME_BITS(R1UNIF(), 0.7662622f);
}

TEST_F(UniformTest, ExtremeStates) {
  // The largest state is -1 modulo 2^31 - 1, so its successor is 2147483647 - 16807.
  EXPECT_EQ(detail::next_state(2147483646u), 2147466840u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(detail::deviate_of_state(1)), 0x2FFFFFFFu);
  // Even the largest state stays below 1: this is 1 - 2^-24, the last float before it.
  EXPECT_EQ(detail::deviate_of_state(2147483646u), 0.99999994f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(detail::generator_scale()), 0x2FFFFFFFu);
}

TEST_F(UniformTest, StepAgreesWithSchragesDecomposition) {
  // Schrage's form never leaves 32 bits, because 2^31 - 1 = 16807 * 127773 + 2836. Seed 127773
  // gives k = 1 and next = -2836, which the final addition lifts to 2147480811.
  auto schrage = [](std::int32_t seed) {
    std::int32_t k = seed / 127773;
    std::int32_t next = 16807 * (seed - 127773 * k) - 2836 * k;
    return next < 0 ? next + 2147483647 : next;
  };
  std::uint32_t s = 1;
  for (int i = 0; i < 100000; ++i) {
    std::uint32_t next = detail::next_state(s);
    ASSERT_EQ(next, static_cast<std::uint32_t>(schrage(static_cast<std::int32_t>(s))));
    s = next;
  }
  for (std::uint32_t edge : {1u, 127772u, 127773u, 1073741823u, 2147483646u})
    EXPECT_EQ(detail::next_state(edge), static_cast<std::uint32_t>(schrage(static_cast<std::int32_t>(edge))));
}

TEST_F(UniformTest, DeviateIsRoundedOnceEvenWhereADoubleProductRoundsTwice) {
  // For these states float(double(seed) * double(scale)) is one ulp off.
  const double scale = 0x1p-31 - 0x1p-55;
  for (std::uint32_t seed : {553648129u, 1090519041u, 1107296258u}) {
    float once = detail::deviate_of_state(seed);
    // A seed of 30 or 31 bits times the 24-bit scale can need more than the 53 bits of a double,
    // so the product is rounded there and again in the cast.
    float twice = static_cast<float>(static_cast<double>(seed) * scale);
    EXPECT_NE(once, twice) << seed;
    // The exact product lies nearer to the single rounding.
    long double exact = static_cast<long double>(seed) * 16777215.0L * 0x1p-55L;
    // This needs a long double that holds the product in full, up to 55 bits.
    EXPECT_LE(std::fabs(static_cast<long double>(once) - exact),
              std::fabs(static_cast<long double>(twice) - exact)) << seed;
  }
}

TEST_F(UniformTest, SeedQueryResumesTheStream) {
  R1SEED(42);
  for (int i = 0; i < 17; ++i) R1UNIF();
  std::int32_t saved = 0;
  // The query returns the current state and not the 42 of the start, which is why feeding it back
  // continues the stream.
  R1SEDQ(saved);
  float first[10];
  for (float& u : first) u = R1UNIF();
  R1SEED(saved);
  for (float u : first) EXPECT_TRUE(alike(R1UNIF(), u));
}

TEST_F(UniformTest, InvalidSeedsAreIgnoredOnceASeedIsInForce) {
  R1SEED(99);
  // Valid seeds run from 1 to 2147483646. The modulus itself counts as 0, a state that
  // multiplication can never leave.
  for (std::int32_t bad : {-1, -5, 2147483647, INT32_MIN}) {
    R1SEED(bad);
    std::int32_t seed = 0;
    R1SEDQ(seed);
    EXPECT_EQ(seed, 99);
  }
}

TEST_F(UniformTest, ClockSeedFromTheTimeOfDay) {
  struct Case {
    int h, m, s;
    std::int32_t seed;
  } cases[] = {{0, 0, 0, 123457}, {23, 59, 59, 235960}, {0, 0, 1, 2}, {12, 34, 56, 123457}};
  // The seed is hhmmss read as one number, plus 1: 23:59:59 gives 235959 + 1. Midnight would give
  // 1 but takes 123457, the same seed as 12:34:56.
  for (const Case& c : cases) EXPECT_EQ(detail::clock_seed_of(c.h, c.m, c.s), c.seed);

  set_time_of_day(7, 8, 9);
  R1SEED(2147483647);  // first call with an invalid seed: a clock seed
  std::int32_t seed = 0;
  R1SEDQ(seed);
  EXPECT_EQ(seed, 70810);
}

TEST_F(UniformTest, FirstDrawWithoutASeedTakesTheClock) {
  set_time_of_day(10, 0, 0);
  float u = R1UNIF();
  EXPECT_TRUE(alike(u, detail::deviate_of_state(detail::next_state(100001))));
  std::int32_t seed = 0;
  R1SEDQ(seed);
  EXPECT_EQ(seed, static_cast<std::int32_t>(detail::next_state(100001)));  // the state after the draw
  // Zero, unlike the invalid seeds above, replaces the state in force by the clock seed, 100000 +
  // 1.
  R1SEED(0);
  R1SEDQ(seed);
  EXPECT_EQ(seed, 100001);
}

TEST_F(UniformTest, PairsAreTwoStepsOfTheStream) {
  std::uint32_t s = 1;
  for (int i = 0; i < 100000; ++i, s = detail::next_state(s))
    ASSERT_EQ(detail::state_after_two(s), detail::next_state(detail::next_state(s))) << s;
  for (std::uint32_t edge : {1u, 2147483646u, 1073741824u})
    EXPECT_EQ(detail::state_after_two(edge), detail::next_state(detail::next_state(edge)));
  R1SEED(1);
  float u, v;
  uniform_pair(u, v);
  EXPECT_EQ(u, 7.826368e-6f);
  EXPECT_EQ(v, 0.13153778f);
  // The third deviate of the stream shows that the pair moved the shared state on by two steps.
  EXPECT_EQ(R1UNIF(), 0.7556053f);
}

TEST_F(UniformTest, ArrayFormDrawsTheSameStream) {
  R1SEED(1);
  float r[2];
  RNUN(2, r);
  EXPECT_SAME_BITS(r[0], 7.826368e-6f);
  EXPECT_SAME_BITS(r[1], 0.13153778f);
  EXPECT_SAME_BITS(R1UNIF(), 0.7556053f);
  EXPECT_EQ(output(), "");
}

TEST_F(UniformTest, ArrayFormRejectsANonPositiveCountWithoutDrawing) {
  R1SEED(5);
  // No deviate can be -1.0, as states from 1 up give positive values, so it marks an element that
  // was not written.
  float r[1] = {-1.0f};
  std::string text = expect_process_end([&] { RNUN(0, r); });
  EXPECT_EQ(text, testing::records({"", " *** TERMINAL ERROR 1 from RNUN.  NR = 0.  NR must be greater than or equal",
                                    " ***          to 1.", "Stop - Program terminated."}));
  EXPECT_EQ(r[0], -1.0f);
}

}  // namespace
}  // namespace vrax
