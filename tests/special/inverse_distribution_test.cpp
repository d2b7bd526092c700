/*
 * Checks TIN, BETIN, CHIIN and CHIDF against reference quantiles and probabilities, and against
 * the exact text of their error reports. The value tests allow a tolerance that fits the branch
 * taken and then require that nothing was printed. The error tests make the call inside
 * expect_process_end, which yields the text printed up to the end of the process, and compare it
 * with the joined lines of records(). Where an error is recorded without being printed, N1RTY(0)
 * and N1RCD(0) read back its type and code.
 */
#include "special/inverse_distributions.h"

#include <cmath>
#include <limits>

#include "errors/errors.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;
using testing::records;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

class InverseDistributionTest : public testing::LibraryTest {};

// Shared by the t and chi-square tables. EXPECT_NEAR takes an absolute bound, so both tests scale
// tolerance by the expected value; the t test takes its magnitude, because a negative bound would
// fail even an exact match.
struct Quantile {
  float p, df;
  float expected;
  float tolerance;  // relative
};

TEST_F(InverseDistributionTest, StudentTOnEachBranch) {
  // With 2 degrees of freedom t = (2p - 1) / sqrt(2p(1 - p)), here 0.95 / sqrt(0.04875) = 4.30265.
  // The pair at 10 degrees of freedom checks that the lower tail mirrors the upper one.
  const Quantile cases[] = {
      {0.975f, 1.0f, 12.706205f, 1e-6f},   // Cauchy: cot(0.025 pi)
      {0.975f, 2.0f, 4.3026527f, 1e-6f},   // closed form for 2
      {0.975f, 1.5f, 6.0166669f, 1e-5f},   // through the inverse beta function
      {0.975f, 1.9f, 4.5271206f, 1e-5f},
      {0.975f, 3.0f, 3.1824463f, 1e-5f},   // Hill, direct branch
      {0.975f, 10.0f, 2.2281389f, 1e-6f},  // Hill, asymptotic branch
      {0.025f, 10.0f, -2.2281389f, 1e-6f},
      {0.975f, 32766.0f, 1.9600368f, 1e-6f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(TIN(c.p, c.df), c.expected, c.tolerance * std::fabs(c.expected)) << c.p << ", " << c.df;
  EXPECT_EQ(output(), "");
}

// Floats are 2^-24 apart just above 0.5 and 2^-25 just below, both less than epsilon = 2^-23, so
// both neighbours must give exactly 0. The last check moves 2^-22 away and must give something
// else.
TEST_F(InverseDistributionTest, StudentTIsZeroWithinEpsilonOfOneHalf) {
  for (float df : {1.0f, 1.5f, 2.0f, 7.0f, 1e6f}) {
    EXPECT_EQ(TIN(0.5f, df), 0.0f) << df;
    EXPECT_EQ(TIN(std::nextafter(0.5f, 1.0f), df), 0.0f) << df;
    EXPECT_EQ(TIN(std::nextafter(0.5f, 0.0f), df), 0.0f) << df;
  }
  EXPECT_NE(TIN(0.5f + 2.0f * std::numeric_limits<float>::epsilon(), 7.0f), 0.0f);
}

TEST_F(InverseDistributionTest, StudentTArgumentErrorsEndTheProcess) {
  EXPECT_EQ(expect_process_end([] { TIN(0.975f, 0.5f); }),
            records({"", " *** TERMINAL ERROR 1 from TIN.  The input number of degrees of freedom, DF =",
                     " ***          5.000000E-01, must be at least 1.", "Stop - Program terminated."}));
  // NaN compares false with everything, so a check of the form DF < 1 would let it through; it has
  // to be rejected like a value that is too small.
  EXPECT_EQ(expect_process_end([] { TIN(0.975f, kNaN); }),
            records({"", " *** TERMINAL ERROR 1 from TIN.  The input number of degrees of freedom, DF =",
                     " ***          NaN, must be at least 1.", "Stop - Program terminated."}));
  EXPECT_EQ(expect_process_end([] { TIN(1.0f, 5.0f); }),
            records({"", " *** TERMINAL ERROR 2 from TIN.  The input probability value, P =",
                     " ***          1.000000E+00, must be in the open interval (0.0,1.0).",
                     "Stop - Program terminated."}));
}

// An inverse beta value of 0 (a two-tailed probability of about 1e-44 with
// 1.5 degrees of freedom) would give an infinite t.
TEST_F(InverseDistributionTest, StudentTOverflowIsFatal) {
  // 1e-44f is subnormal but still above 0, so it passes the range check of P. The failure arises
  // later, in the conversion to t, and is FATAL where a bad argument is TERMINAL.
  EXPECT_EQ(expect_process_end([] { TIN(1e-44f, 1.5f); }),
            records({"", " *** FATAL    ERROR 3 from TIN.  The value from the inverse beta distribution",
                     " ***          would overflow when it is turned into the t value.  The value ",
                     " ***          is set to machine infinity.", "Stop - Program terminated."}));
}

TEST_F(InverseDistributionTest, NaNProbabilityGivesNaNWithoutAMessage) {
  for (float df : {1.0f, 1.5f, 2.0f, 10.0f}) EXPECT_TRUE(std::isnan(TIN(kNaN, df))) << df;
  EXPECT_TRUE(std::isnan(BETIN(kNaN, 1.0f, 1.0f)));
  EXPECT_TRUE(std::isnan(BETIN(0.5f, kInf, 1.0f)));
  EXPECT_TRUE(std::isnan(BETIN(0.5f, 1.0f, kNaN)));
  EXPECT_EQ(output(), "");
  // An empty output() does not exclude an error that is recorded silently, as CHIDF's alert is
  // further down; a type of 0 does.
  EXPECT_EQ(N1RTY(0), 0);
}

TEST_F(InverseDistributionTest, InverseBeta) {
  // With both parameters 1 the distribution is uniform, so the inverse must return p itself, here
  // to within about two float spacings.
  for (float p : {0.001f, 0.3f, 0.5f, 0.999f}) EXPECT_NEAR(BETIN(p, 1.0f, 1.0f), p, 2e-7f * p) << p;
  // These are the numbers behind TIN(0.975, 1.5): 0.75 = 1.5/2, 0.5 = 1/2 and 0.05 = 2(1 - 0.975).
  // Turned into t, sqrt(1.5 (1/0.0397875 - 1)) = 6.0167, the value expected there.
  EXPECT_NEAR(BETIN(0.05f, 0.75f, 0.5f), 0.039787549f, 1e-6f);
  // Symmetric: the median is one half, which the search must reach even
  // though it starts there and the bracket ends at a power of two.
  for (float a : {0.5f, 0.75f, 3.0f}) EXPECT_NEAR(BETIN(0.5f, a, a), 0.5f, 1e-7f) << a;
  EXPECT_EQ(output(), "");
}

TEST_F(InverseDistributionTest, InverseBetaArgumentErrorsEndTheProcess) {
  const struct {
    float p, pin, qin;
    // The list only refers to its array of strings. That array lives as long as cases because it
    // is initialized in place; a list assigned later would dangle.
    std::initializer_list<const char*> report;
  } cases[] = {
      {0.5f, 0.0f, 1.0f,
       {"", " *** TERMINAL ERROR 2 from BETIN.  The first parameter of the beta",
        " ***          distribution, PIN = 0.000000E+00, must be positive.", "Stop - Program terminated."}},
      {0.5f, 1.0f, -1.0f,
       {"", " *** TERMINAL ERROR 3 from BETIN.  The second parameter of the beta",
        " ***          distribution, QIN = -1.000000E+00, must be positive.", "Stop - Program terminated."}},
      {1.5f, 1.0f, 1.0f,
       {"", " *** TERMINAL ERROR 4 from BETIN.  The probability which the inverse of the",
        " ***          beta distribution is based on, P = 1.500000E+00, must be in the ",
        " ***          exclusive interval (0.0, 1.0).", "Stop - Program terminated."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(expect_process_end([&] { BETIN(c.p, c.pin, c.qin); }), records(c.report));
}

// A tiny probability puts the bracket across zero, and bisection cannot
// narrow it to the root near 1e-26 within 100 steps.
TEST_F(InverseDistributionTest, InverseBetaWithoutConvergenceIsFatal) {
  // Near zero the distribution function is about x^0.75 / 1.80, which reaches 2e-20 at x =
  // 1.2e-26.
  EXPECT_EQ(expect_process_end([] { BETIN(2e-20f, 0.75f, 0.5f); }),
            records({"", " *** FATAL    ERROR 1 from BETIN.  Over 100 iterations have occurred without",
                     " ***          convergence.  Convergence is assumed.", "Stop - Program terminated."}));
}

TEST_F(InverseDistributionTest, InverseChiSquare) {
  // With 1 degree of freedom the quantile is the square of the normal quantile at (1 + p)/2: for p
  // = 0.975, 2.2414^2 = 5.0239. The case with DF = 0.5 sits on the smallest value that CHIIN
  // accepts.
  const Quantile cases[] = {
      {0.975f, 10.0f, 20.48318f, 1e-5f},   {0.025f, 10.0f, 3.2469728f, 1e-5f},
      {0.975f, 1.0f, 5.0238878f, 3e-5f},   {0.025f, 1.0f, 9.8206911e-4f, 1e-5f},
      {0.5f, 0.5f, 0.08734760f, 1e-5f},    {0.975f, 1000.0f, 1089.531f, 1e-4f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CHIIN(c.p, c.df), c.expected, c.tolerance * c.expected) << c.p << ", " << c.df;
  EXPECT_EQ(output(), "");
}

TEST_F(InverseDistributionTest, InverseChiSquareReportsBothArgumentErrors) {
  EXPECT_EQ(expect_process_end([] { CHIIN(0.0f, 0.2f); }),
            records({"", " *** TERMINAL ERROR 2 from CHIIN.  The input probability, P = 0.000000E+00,",
                     " ***          must be in the open interval (0.0, 1.0).", "",
                     " *** TERMINAL ERROR 3 from CHIIN.  The degrees of freedom, DF = 2.000000E-01,",
                     " ***          must be greater than or equal to 0.5.", "Stop - Program terminated."}));
}

// Infinite degrees of freedom make the distribution function 0 or 1
// everywhere the search can reach: no bracket.
TEST_F(InverseDistributionTest, InverseChiSquareWithoutABracketEndsTheProcess) {
  // Infinity satisfies DF >= 0.5, so the argument checks pass and the search itself has to fail.
  EXPECT_EQ(expect_process_end([] { CHIIN(0.5f, kInf); }),
            records({"", " *** TERMINAL ERROR 4 from CHIIN.  Unable to bracket the value of the inverse",
                     " ***          chi-square at P = 5.000000E-01 with DF = Infinity.",
                     "Stop - Program terminated."}));
}

TEST_F(InverseDistributionTest, ChiSquareDistributionOnEachBranch) {
  const struct {
    float chsq, df;
    float expected;
    // A tolerance of 0 demands the exact result, for the branches that return 0 or 1 outright.
    float tolerance;  // absolute
  } cases[] = {
      {0.0f, 5.0f, 0.0f, 0},       {1e-13f, 5.0f, 0.0f, 0},   {kNaN, 5.0f, 0.0f, 0},
      {3.841459f, 1.0f, 0.95f, 1e-6f},
      {20.0f, 30.0f, 0.0834585f, 2e-6f},   // power series (x = 10 < 13)
      {30.0f, 30.0f, 0.5343463f, 2e-6f},   // asymptotic complement (x = 15)
      {250.0f, 10.0f, 1.0f, 0},            // above 200
      {1.5f, 100.0f, 0.0f, 0},             // above 65 degrees of freedom, below 2
      {1.9f, 26.0f, 0.0f, 0},              // above 25 degrees of freedom, below 2
      {100.0f, 100.0f, 0.5188f, 2e-4f},    // Wilson-Hilferty
      {300.0f, 100.0f, 1.0f, 0},           // z above 5
  };
  // In the Wilson-Hilferty cases z = ((chsq/df)^(1/3) - (1 - 2/(9 df))) / sqrt(2/(9 df)). For 100
  // and 100 this is 0.0471, giving 0.5188; for 300 and 100 it is about 9.4, past the cut at 5.
  for (const auto& c : cases) EXPECT_NEAR(CHIDF(c.chsq, c.df), c.expected, c.tolerance) << c.chsq << ", " << c.df;
  EXPECT_EQ(output(), "");
  EXPECT_EQ(N1RTY(0), 0);
}

TEST_F(InverseDistributionTest, ChiSquareDistributionNotesAndAlerts) {
  EXPECT_EQ(CHIDF(-1.0f, 5.0f), 0.0f);  // a note: neither printed nor passed up
  EXPECT_EQ(N1RTY(0), 0);
  // Here z = (0.1357 - 0.9998) / 0.0149, about -58.
  EXPECT_EQ(CHIDF(2.5f, 1000.0f), 0.0f);  // z far below -18.8055
  EXPECT_EQ(N1RTY(0), kAlert);
  EXPECT_EQ(N1RCD(0), 3);
  EXPECT_EQ(output(), "");
}

TEST_F(InverseDistributionTest, ChiSquareDistributionRejectsFewDegreesOfFreedom) {
  for (const char* shown : {"4.000000E-01", "NaN"}) {
    // The first letter of the expected text picks the argument, so text and value stay paired; any
    // text not starting with N stands for 0.4.
    const float df = shown[0] == 'N' ? kNaN : 0.4f;
    const std::string expected =
        records({"", " *** TERMINAL ERROR 2 from CHIDF.  The number of degrees of freedom of the"}) +
        " ***          distribution, DF = " + shown + ", must be at least equal to 0.5.\n" +
        records({"Stop - Program terminated."});
    EXPECT_EQ(expect_process_end([&] { CHIDF(1.0f, df); }), expected);
  }
}

}  // namespace
}  // namespace vrax
