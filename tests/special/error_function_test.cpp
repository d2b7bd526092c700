/*
 * Checks the complementary error function, its scaled form and its inverse, and the normal
 * distribution and its inverse, which are built on them. The arguments are chosen to reach the
 * separate branches and both sides of the limits. Trouble comes in three grades: a silent alert
 * that is read from the error state, a warning with text and a result, and a terminal error that
 * ends the process. The normal routines must also hide alerts and warnings of the routines they
 * call, so their tests look at the output and the error type as well as the value.
 */
#include "special/error_functions.h"

#include <cmath>
#include <limits>

#include "errors/errors.h"
#include "special/normal_distribution.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;
using testing::records;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

class ErrorFunctionTest : public testing::LibraryTest {};

struct Value {
  float x;
  float expected;
  float tolerance;  // relative; 0: bit for bit
};

// The tolerance is scaled by |expected|, so a row that expects 0 or NaN has to use tolerance 0.
void expect_values(float (*routine)(float), const char* name, std::initializer_list<Value> values) {
  for (const Value& v : values) {
    const float got = routine(v.x);
    // The exact branch goes through alike because some rows expect NaN, which never equals itself,
    // or -0.0, which == cannot tell from 0.0.
    if (v.tolerance == 0.0f)
      EXPECT_TRUE(alike(got, v.expected)) << name << "(" << v.x << ") = " << got;
    else
      EXPECT_NEAR(got, v.expected, v.tolerance * std::fabs(v.expected)) << name << "(" << v.x << ")";
  }
}

TEST_F(ErrorFunctionTest, ErfcOnEachBranchAndAtItsLimits) {
  // Negative arguments follow erfc(-x) = 2 - erfc(x): for -2.5 that is 2 - 0.000407 = 1.999593. At
  // the other end 9.1848 gives 1.41e-38, barely above the smallest normal float, about 1.18e-38.
  expect_values(ERFC, "ERFC",
                {{-5.0f, 2.0f, 0}, {-kInf, 2.0f, 0}, {kNaN, 2.0f, 0},  // not above XLOW
                 {0.0f, 1.0f, 0},
                 {1e-4f, 0.99988716f, 1e-7f},     // below XSMALL: 1 - 2x/sqrt(pi)
                 {1.0f, 0.15729921f, 1e-7f},      // erf series
                 {2.0f, 0.0046777350f, 1e-7f},    // middle series
                 {-2.5f, 1.9995930f, 1e-7f},      // tail series, reflected
                 {9.1848f, 1.4076523e-38f, 1e-6f}});  // just below XUNDER
  EXPECT_EQ(output(), "");
  EXPECT_EQ(N1RTY(0), 0);
}

TEST_F(ErrorFunctionTest, ErfcUnderflowIsASilentAlert) {
  for (float x : {9.185f, 10.0f, kInf}) {
    // Without this reset an alert left by the previous x would satisfy the checks.
    detail::reset_error_state();
    EXPECT_EQ(ERFC(x), 0.0f);
    EXPECT_EQ(N1RTY(0), kAlert) << x;
    EXPECT_EQ(N1RCD(0), 1);
  }
  EXPECT_EQ(output(), "");
}

TEST_F(ErrorFunctionTest, ScaledErfcOnEachBranch) {
  // The scaled form is exp(x^2) erfc(x). Far below 0 erfc is 2 to float precision, which leaves 2
  // exp(x^2); the reference takes exp in double and rounds once.
  expect_values(ERFCE, "ERFCE",
                {{-5.0f, static_cast<float>(2.0 * std::exp(25.0)), 0},  // at or below XLOW: 2 exp(x^2)
                 {-9.3724f, 2.8201800e38f, 1e-6f},  // just above XOVER
                 {0.0f, 1.0f, 0},
                 {0.5f, 0.61569034f, 1e-7f},
                 {-1.5f, 18.653886f, 1e-7f},
                 {3.0f, 0.17900115f, 1e-7f},
                 {4.7e37f, 1.2004033e-38f, 1e-6f}});  // below XUNDER: about 1/(x sqrt(pi))
  EXPECT_EQ(output(), "");
  // At 4.8e37 the value 1/(x sqrt(pi)) is about 1.1754e-38, just under the smallest normal float,
  // so the result is 0 with an alert.
  for (float x : {4.8e37f, kInf}) {
    detail::reset_error_state();
    EXPECT_EQ(ERFCE(x), 0.0f);
    EXPECT_EQ(N1RTY(0), kAlert);
  }
  EXPECT_EQ(output(), "");
}

TEST_F(ErrorFunctionTest, ScaledErfcOverflowEndsTheProcess) {
  const auto report = records({"", " *** TERMINAL ERROR 4 from ERFCE.  The function overflows because X =",
                               " ***          -1.000000E+01 is less than -9.372414E+00.",
                               "Stop - Program terminated."});
  // The value would be 2 exp(100), about 5.4e43, beyond the largest float of 3.4e38.
  EXPECT_EQ(expect_process_end([] { ERFCE(-10.0f); }), report);
}

// A NaN reaches the tail series, whose argument check reports it.
TEST_F(ErrorFunctionTest, ScaledErfcOfNaNWarnsThroughTheSeries) {
  EXPECT_TRUE(std::isnan(ERFCE(kNaN)));
  // This is the error 7 of CSEVL, reported under the name of the routine that was called.
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 7 from ERFCE.  The argument X = NaN is outside the",
                               " ***          interval (-1.1,+1.1)."}));
}

TEST_F(ErrorFunctionTest, InverseErfc) {
  // The rows for 0.1 and 1.9 mirror each other, as erfci(2 - x) = -erfci(x). A NaN comes back as
  // NaN without a message, unlike in ERFCE.
  expect_values(ERFCI, "ERFCI",
                {{1.0f, 0.0f, 0},
                 {0.5f, 0.47693628f, 1e-7f},     // series
                 {0.1f, 1.1630871f, 1e-7f},      // Newton, upper tail
                 {1.9f, -1.1630871f, 1e-6f},     // Newton, lower tail
                 {1e-30f, 8.1486158f, 1e-7f},
                 {1.99999f, -3.1232057f, 1e-5f},  // close to 2, below XNEAR2
                 {kNaN, kNaN, 0}});
  EXPECT_EQ(output(), "");
  EXPECT_EQ(N1RTY(0), 0);
}

TEST_F(ErrorFunctionTest, InverseErfcCloseToTwoWarns) {
  // The limit for the warning lies between 1.99999, which the test above passes silently, and this
  // argument.
  EXPECT_NEAR(ERFCI(1.999995f), -3.2275910f, 1e-5f);
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 2 from ERFCI.  The result is accurate to less than one",
                               " ***          half precision because X = 1.999995E+00 is too close to 2.0."}));
}

TEST_F(ErrorFunctionTest, InverseErfcOutsideItsDomainEndsTheProcess) {
  const struct {
    float x;
    const char* line;
  } cases[] = {
      {0.0f, " *** TERMINAL ERROR 5 from ERFCI.  X = 0.000000E+00 must be greater than zero."},
      {-kInf, " *** TERMINAL ERROR 5 from ERFCI.  X = -Infinity must be greater than zero."},
      {2.0f, " *** TERMINAL ERROR 6 from ERFCI.  X = 2.000000E+00 must be less than 2.0."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(expect_process_end([&] { ERFCI(c.x); }), records({"", c.line, "Stop - Program terminated."}));
}

TEST_F(ErrorFunctionTest, NormalDistribution) {
  // ANORDF(x) is erfc(-x / sqrt(2)) / 2, hence 1 / 2 at 0 and 2 / 2 at +infinity.
  expect_values(ANORDF, "ANORDF",
                {{0.0f, 0.5f, 0},
                 {1.959964f, 0.975f, 1e-7f},
                 {-1.959964f, 0.025f, 2e-6f},
                 {kInf, 1.0f, 0},
                 {kNaN, 1.0f, 0}});  // erfc(NaN) is 2
  EXPECT_EQ(N1RTY(0), 0);
  EXPECT_EQ(output(), "");
}

// The underflow of erfc far in the lower tail leaves neither a message nor
// an error type behind.
TEST_F(ErrorFunctionTest, NormalDistributionSilencesTheUnderflow) {
  // For -15 the argument of erfc is 15 / sqrt(2), about 10.6, beyond the limit near 9.185 where
  // ERFC itself raises its alert.
  for (float x : {-15.0f, -kInf}) {
    EXPECT_EQ(ANORDF(x), 0.0f);
    EXPECT_EQ(N1RTY(0), 0) << x;
  }
  EXPECT_EQ(output(), "");
}

TEST_F(ErrorFunctionTest, InverseNormalDistribution) {
  // ANORIN(p) is -sqrt(2) ERFCI(2p). Both 1e-40 and its double are subnormal, yet they must count
  // as greater than zero.
  expect_values(ANORIN, "ANORIN",
                {{0.5f, -0.0f, 0},  // -sqrt(2) times 0
                 {0.975f, 1.959964f, 1e-6f},
                 {0.025f, -1.959964f, 1e-6f},
                 {1e-40f, -13.310922f, 1e-6f},
                 {kNaN, kNaN, 0}});
  EXPECT_EQ(output(), "");
}

TEST_F(ErrorFunctionTest, InverseNormalDistributionSilencesTheHalfPrecisionWarning) {
  // Here 2p is about 1.999998, closer to 2 than the argument that makes ERFCI warn. The float
  // nearest to 0.999999 is 1 - 17 * 2^-24, so the expected value differs from the quantile of the
  // decimal number, about 4.7534.
  EXPECT_NEAR(ANORIN(0.999999f), 4.7507578f, 1e-6f);
  EXPECT_EQ(N1RTY(0), 0);
  EXPECT_EQ(output(), "");
}

TEST_F(ErrorFunctionTest, InverseNormalDistributionOutsideTheOpenIntervalEndsTheProcess) {
  for (const char* value : {"0.000000E+00", "1.000000E+00"}) {
    const float p = value[0] == '0' ? 0.0f : 1.0f;
    // The line with P changes from case to case, so it is joined by hand and brings its own line
    // break.
    const std::string expected =
        records({"", " *** TERMINAL ERROR 1 from ANORIN.  The argument to the function must be"}) +
        " ***          greater than 0.0 and less than 1.0.  P = " + value + ".\n" +
        records({"Stop - Program terminated."});
    EXPECT_EQ(expect_process_end([&] { ANORIN(p); }), expected);
  }
}

}  // namespace
}  // namespace vrax
