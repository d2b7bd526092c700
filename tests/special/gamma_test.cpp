/*
 * Checks the gamma function together with its argument limits from R9GAML and the Stirling
 * correction from R9LGMC. The method depends on the argument: a series and a product up to a
 * magnitude of 10, Stirling's formula beyond that, and a reflection for arguments below -10. After
 * values on these branches come the edges: a warning close to a negative integer, a silent alert
 * and 0 below the lower limit, and the end of the process at a pole or on overflow.
 */
#include "special/gamma.h"

#include <cmath>

#include "errors/errors.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::records;

class GammaTest : public testing::LibraryTest {};

TEST_F(GammaTest, ValuesOnEachBranch) {
  // GAMMA(n) is (n - 1)!, so small integers are expected exactly: 10 gives 9! = 362880. For -0.5
  // the value is GAMMA(0.5) / -0.5 = -2 sqrt(pi).
  const struct {
    float x;
    float expected;
    float tolerance;  // relative; 0: exactly
  } cases[] = {
      {1.0f, 1.0f, 0},           {2.0f, 1.0f, 0},           {5.0f, 24.0f, 0},
      {0.5f, 1.7724539f, 1e-7f}, {-0.5f, -3.5449077f, 1e-7f},
      {10.0f, 362880.0f, 0},     // series and product
      {10.5f, 1133278.4f, 1e-7f},  // Stirling with the correction
      {-10.5f, -2.6401218e-7f, 1e-6f},
      {1.2e-38f, 8.3333335e37f, 1e-6f},  // the fraction just above XTINY
  };
  for (const auto& c : cases) {
    if (c.tolerance == 0.0f)
      EXPECT_EQ(GAMMA(c.x), c.expected) << c.x;
    else
      EXPECT_NEAR(GAMMA(c.x), c.expected, c.tolerance * std::fabs(c.expected)) << c.x;
  }
  EXPECT_EQ(output(), "");
}

TEST_F(GammaTest, ArgumentLimitsOfSinglePrecision) {
  float xmin = 0.0f, xmax = 0.0f;
  R9GAML(xmin, xmax);
  EXPECT_NEAR(xmin, -33.9626f, 1e-4f);
  EXPECT_NEAR(xmax, 35.0308f, 1e-4f);
  // The upper limit itself still belongs to the range, so the function must not overflow there.
  EXPECT_TRUE(std::isfinite(GAMMA(xmax)));
}

TEST_F(GammaTest, CloseToANegativeIntegerWarns) {
  // Beside the pole at -2 the function behaves like 1 / (2 (x + 2)), about -5000 at a distance of
  // 0.0001, so a tiny change in x moves the value a lot.
  EXPECT_NEAR(GAMMA(-2.0001f), -5004.6747f, 1e-3f);
  // The blank at the end of the second text line is part of the message.
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 2 from GAMMA.  The result is accurate to less than one",
                               " ***          half precision because X = -2.000100E+00 is too close to a ",
                               " ***          negative integer."}));
  clear_output();
  // Below -10 the float pi keeps sin(pi y) from vanishing: a warning and a value.
  EXPECT_NEAR(GAMMA(-11.0f), 0.0818421f, 1e-6f);
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 2 from GAMMA.  The result is accurate to less than one",
                               " ***          half precision because X = -1.100000E+01 is too close to a ",
                               " ***          negative integer."}));
}

TEST_F(GammaTest, UnderflowBelowXminIsASilentAlert) {
  // This lies below the lower limit near -33.96, and midway between two poles, so no warning about
  // a close integer can mix in.
  EXPECT_EQ(GAMMA(-40.5f), 0.0f);
  EXPECT_EQ(N1RTY(0), kAlert);
  EXPECT_EQ(N1RCD(0), 1);
  EXPECT_EQ(output(), "");
}

TEST_F(GammaTest, PolesAndOverflowEndTheProcess) {
  // The overflows come from opposite ends: 1 / 1e-39 is 1e39 and GAMMA(36) = 35! is about 1.03e40,
  // both beyond the largest float. The pole at -3 is refused, while -11 above gets a warning and a
  // value.
  const struct {
    float x;
    std::initializer_list<const char*> report;
  } cases[] = {
      {0.0f,
       {"", " *** TERMINAL ERROR 5 from GAMMA.  The argument for the function can not be",
        " ***          zero.", "Stop - Program terminated."}},
      {-3.0f,
       {"", " *** TERMINAL ERROR 6 from GAMMA.  The argument for the function can not be a",
        " ***          negative integer. Argument X = -3.000000E+00.", "Stop - Program terminated."}},
      {1e-39f,
       {"", " *** TERMINAL ERROR 4 from GAMMA.  The function overflows because X =",
        " ***          1.000000E-39 is too close to zero.", "Stop - Program terminated."}},
      {36.0f,
       {"", " *** TERMINAL ERROR 4 from GAMMA.  The function overflows because X =",
        " ***          3.600000E+01 is greater than 3.503078E+01.", "Stop - Program terminated."}},
  };
  for (const auto& c : cases) EXPECT_EQ(expect_process_end([&] { GAMMA(c.x); }), records(c.report)) << c.x;
}

// A NaN passes every test and reaches the correction series, whose
// argument check reports it.
TEST_F(GammaTest, NaNWarnsThroughTheCorrectionSeries) {
  EXPECT_TRUE(std::isnan(GAMMA(std::nanf(""))));
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 7 from GAMMA.  The argument X = NaN is outside the",
                               " ***          interval (-1.1,+1.1)."}));
}

TEST_F(GammaTest, StirlingCorrection) {
  EXPECT_SAME_BITS(R9LGMC(5000.0f), 1.0f / 60000.0f);  // above XLARGE: 1/(12x)
  // The leading term 1/120 is 0.0083333; the next one, -1/(360 x^3) = -0.0000028, makes up nearly
  // all of the difference.
  EXPECT_NEAR(R9LGMC(10.0f), 0.0083305634f, 1e-8f);
  // Here 1/(12x) would be 8.3e-39, below the smallest normal float.
  EXPECT_EQ(R9LGMC(1e37f), 0.0f);  // at or above XLIM
  EXPECT_EQ(N1RTY(0), kAlert);
  EXPECT_EQ(output(), "");
  // Arguments under 10 are refused, so a caller has to choose another method before it gets here.
  EXPECT_EQ(expect_process_end([] { R9LGMC(9.5f); }),
            records({"", " *** TERMINAL ERROR 5 from R9LGMC.  The argument X = 9.500000E+00 must be",
                     " ***          greater than or equal to 10.0.", "Stop - Program terminated."}));
}

}  // namespace
}  // namespace vrax
