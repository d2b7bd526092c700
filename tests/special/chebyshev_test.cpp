/*
 * Checks the two routines behind the Chebyshev series of the special functions, and the
 * coefficient tables they work on. INITS finds from the sizes of the last coefficients how many
 * terms a given accuracy needs, and CSEVL sums a given number of terms at an argument. Bad counts
 * and an accuracy out of reach must end the process, while an argument outside the interval gives
 * a warning and still a sum. Messages are compared as whole text, line breaks included.
 */
#include "special/chebyshev.h"

#include <array>

#include "errors/errors.h"
#include "errors/machine.h"
#include "special/chebyshev_tables.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::records;

class ChebyshevTest : public testing::LibraryTest {};

// The generated tables against their known leading coefficients, and the
// term counts that single precision needs.
TEST_F(ChebyshevTest, TablesKeepTheirKnownCoefficientsAndTermCounts) {
  // The series are cut at a tenth of AMACH(3), apart from the log-gamma correction, which is cut
  // at AMACH(3) itself.
  const float eta = 0.1f * AMACH(3);
  const struct {
    const char* name;
    const float* table;
    // The number of coefficients passed to INITS, which keeps fewer of them.
    std::int32_t offered;
    float eta;
    std::int32_t terms;
    std::array<float, 3> leading;
  } series[] = {
      {"erf", detail::kErfSeries.data(), 13, eta, 7, {-0.049046122f, -0.14226121f, 0.010035582f}},
      {"erfc middle", detail::kErfcMiddleSeries.data(), 23, eta, 10, {-0.069601350f, -0.041101340f, 0.0039144959f}},
      {"erfc tail", detail::kErfcTailSeries.data(), 24, eta, 9, {0.071517929f, -0.026532434f, 0.0017111540f}},
      {"inverse erf", detail::kInverseErfSeries.data(), 22, eta, 11, {-0.051028162f, 0.097671211f, 0.010679843f}},
      {"gamma", detail::kGammaSeries.data(), 23, eta, 12, {0.0085711954f, 0.0044153812f, 0.056850437f}},
      {"log-gamma correction", detail::kLogGammaCorrectionSeries.data(), 6, AMACH(3), 2,
       {0.16663896f, -1.3849482e-5f, 9.8108259e-9f}},
  };
  for (const auto& s : series) {
    EXPECT_EQ(INITS(s.table, s.offered, s.eta), s.terms) << s.name;
    // Compared exactly, since a coefficient off by one ulp can shift function values that other
    // tests pin to the bit.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.table[k], s.leading[k]) << s.name << " c(" << k + 1 << ")";
  }
  // Coefficients 4 to 6 of the gamma series, hence the offset of 3 into the table.
  const float more_gamma[] = {-0.0042198356f, 0.0013268081f, -0.00018930246f};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(detail::kGammaSeries[k + 3], more_gamma[k]);
  // The log-gamma correction keeps its published values throughout.
  EXPECT_EQ(detail::kLogGammaCorrectionSeries[3], -1.8091200e-11f);
  EXPECT_EQ(detail::kLogGammaCorrectionSeries[4], 6.2200001e-14f);
  EXPECT_EQ(detail::kLogGammaCorrectionSeries[5], -3.0000001e-16f);
}

TEST_F(ChebyshevTest, ClenshawSumHalvesTheFirstCoefficient) {
  const float coef[] = {3.0f, 2.0f, 0.5f};
  EXPECT_EQ(CSEVL(0.7f, coef, 1), 1.5f);
  // 3/2 + 2 T1(t) + 0.5 T2(t) with T2(t) = 2t^2 - 1.
  const double t = 0.7f;
  // The reference is worked out in double and rounded to float once, so CSEVL must return the
  // correctly rounded sum, about 1.5 + 1.4 - 0.01 = 2.89.
  EXPECT_SAME_BITS(CSEVL(0.7f, coef, 3), static_cast<float>(1.5 + 2.0 * t + 0.5 * (2.0 * t * t - 1.0)));
  EXPECT_EQ(output(), "");
}

TEST_F(ChebyshevTest, ArgumentOutsideTheIntervalWarnsAndIsStillSummed) {
  const float coef[] = {3.0f, 2.0f};
  EXPECT_SAME_BITS(CSEVL(1.2f, coef, 2), 1.5f + 2.0f * 1.2f);
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 7 from CSEVL.  The argument X = 1.200000E+00 is outside",
                               " ***          the interval (-1.1,+1.1)."}));
  // The next check expects no output at all, so the first warning has to be cleared away.
  clear_output();
  EXPECT_SAME_BITS(CSEVL(-1.1f, coef, 2), 1.5f - 2.0f * 1.1f);  // the ends belong to the interval
  EXPECT_EQ(output(), "");
}

TEST_F(ChebyshevTest, TermCountErrorsEndTheProcess) {
  const float coef[] = {1.0f};
  EXPECT_EQ(expect_process_end([&] { CSEVL(0.5f, coef, 0); }),
            records({"", " *** TERMINAL ERROR 5 from CSEVL.  The number of terms in the series is not",
                     " ***          positive. N = 0.", "Stop - Program terminated."}));
  // The array has a single element, so the count must be refused before the series is read. The
  // largest count allowed is 1000.
  EXPECT_EQ(expect_process_end([&] { CSEVL(0.5f, coef, 1001); }),
            records({"", " *** TERMINAL ERROR 6 from CSEVL.  The number of terms in the series is",
                     " ***          greater than 1000. N = 1001.", "Stop - Program terminated."}));
}

TEST_F(ChebyshevTest, TermsKeptLeaveOutAtMostEta) {
  const float coef[] = {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};
  // The tail is added up from the end: 0.0625 is within 0.1, but 0.0625 + 0.125 = 0.1875 is not,
  // so four terms stay.
  EXPECT_EQ(INITS(coef, 5, 0.1f), 4);     // leaves out 0.0625
  EXPECT_EQ(INITS(coef, 5, 0.1875f), 3);  // a tail equal to ETA is still left out
  EXPECT_EQ(INITS(coef, 5, 10.0f), 1);    // everything below ETA: one term all the same
}

TEST_F(ChebyshevTest, CoefficientErrorsEndTheProcess) {
  const float coef[] = {1.0f, 1.0f, 1.0f};
  EXPECT_EQ(expect_process_end([&] { INITS(coef, 0, 0.1f); }),
            records({"", " *** TERMINAL ERROR 5 from INITS.  The number of coefficients is less than 1.",
                     " ***          NOS = 0.", "Stop - Program terminated."}));
  // The last coefficient alone, 1.0, exceeds 0.1, so not even all three terms can promise the
  // accuracy.
  EXPECT_EQ(expect_process_end([&] { INITS(coef, 3, 0.1f); }),
            records({"", " *** TERMINAL ERROR 6 from INITS.  Too much accuracy may be requested. ETA",
                     " ***          should be increased.", "Stop - Program terminated."}));
}

}  // namespace
}  // namespace vrax
