/*
 * Recomputes the constants stored for the special functions, the series lengths and the argument
 * limits, and compares them with the stored values. The lengths are counted again by INITS from
 * the coefficient tables, and the limits are rebuilt from AMACH(1) to AMACH(4) and R9GAML. A
 * change to a coefficient, an accuracy or a machine constant therefore has to be matched in the
 * stored values.
 */
#include "special/set_up_values.h"

#include <algorithm>
#include <cmath>

#include "errors/machine.h"
#include "special/gamma.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::alike;

class SetUpValuesTest : public testing::LibraryTest {};

TEST_F(SetUpValuesTest, TermCountsAreWhatInitsGives) {
  // The accuracy asked of the series is a tenth of AMACH(3). The ln gamma correction is the
  // exception: its terms are counted with AMACH(3) itself.
  const float eta = 0.1f * AMACH(3);
  EXPECT_EQ(detail::kSeriesAccuracy, eta);
  const struct {
    const char* name;
    std::int32_t count, inits;
  } cases[] = {
      {"erf", detail::kErfTerms, INITS(detail::kErfSeries.data(), 13, eta)},
      {"erfc middle", detail::kErfcMiddleTerms, INITS(detail::kErfcMiddleSeries.data(), 23, eta)},
      {"erfc tail", detail::kErfcTailTerms, INITS(detail::kErfcTailSeries.data(), 24, eta)},
      {"inverse erf", detail::kInverseErfTerms, INITS(detail::kInverseErfSeries.data(), 22, eta)},
      {"gamma", detail::kGammaTerms, INITS(detail::kGammaSeries.data(), 23, eta)},
      {"ln gamma correction", detail::kLogGammaCorrectionTerms,
       INITS(detail::kLogGammaCorrectionSeries.data(), 6, AMACH(3))},
  };
  for (const auto& c : cases) EXPECT_EQ(c.count, c.inits) << c.name;
  EXPECT_EQ(output(), "");
}

// Each limit against its formula, formed in double from the machine
// constants and rounded once to REAL.
TEST_F(SetUpValuesTest, LimitsAreTheirFormulas) {
  // sqrt(pi) is rounded to float before it is widened, so the formulas start from its REAL value
  // although they are evaluated in double.
  const double sqrt_pi = 1.7724539f, tiny = AMACH(1), huge = AMACH(2), eps3 = AMACH(3), eps4 = AMACH(4);
  // First approximation to the erfc underflow limit, corrected in the table below. With AMACH(1) =
  // 1.18e-38, t is about 9.31 and the corrected limit about 9.18.
  const double t = std::sqrt(-std::log(sqrt_pi * tiny));
  const double a = std::sqrt(eps4 * double(0.079579815f));  // A = sqrt(AMACH(4)/(4 pi))
  double b = -a / std::log(1.77 * a);
  const double l = std::log(1.77 * b);
  // One Newton step on a + b log(1.77 b) = 0, whose derivative is log(1.77 b) + 1. l must be taken
  // from the starting b, before this line changes it.
  b -= (a + b * l) / (l + 1.0);
  float xmin, xmax;
  R9GAML(xmin, xmax);
  const struct {
    const char* name;
    float value, formula;
  } cases[] = {
      {"erfc lowest", detail::kErfcLowest, static_cast<float>(-std::sqrt(-std::log(sqrt_pi * eps3)))},
      {"erfc underflow", detail::kErfcUnderflow, static_cast<float>(t - 0.5 * std::log(t) / t - 0.01)},
      {"erfc small", detail::kErfcSmall, static_cast<float>(std::sqrt(2.0 * eps3))},
      {"erfce overflow", detail::kErfceOverflow, static_cast<float>(0.01 - std::sqrt(std::log(0.5 * huge)))},
      {"erfce underflow", detail::kErfceUnderflow,
       static_cast<float>(std::exp(std::min(-std::log(sqrt_pi * tiny), std::log(huge)) - 0.01))},
      {"erfci near 2", detail::kErfciNearTwo, static_cast<float>(2.0 - b)},
      {"erfci tolerance", detail::kErfciTolerance, 10.0f * AMACH(4)},
      {"sqrt(1/2)", detail::kSqrtHalf, static_cast<float>(std::sqrt(0.5))},
      {"-sqrt(2)", detail::kMinusSqrtTwo, static_cast<float>(-std::sqrt(2.0))},
      {"pi/2", detail::kHalfPi, static_cast<float>(std::asin(1.0))},
      {"gamma XMIN", detail::kGammaXmin, xmin},
      {"gamma XMAX", detail::kGammaXmax, xmax},
      {"gamma near an integer", detail::kGammaNearInteger, static_cast<float>(std::sqrt(eps4))},
      {"gamma tiny", detail::kGammaTiny,
       static_cast<float>(std::exp(std::max(-std::log(huge), std::log(tiny)) + 0.01))},
      {"correction large", detail::kCorrectionLarge, static_cast<float>(1.0 / std::sqrt(eps3))},
      {"correction underflow", detail::kCorrectionUnderflow,
       static_cast<float>(std::exp(std::min(std::log(huge / 12.0), -std::log(12.0 * tiny))))},
  };
  for (const auto& c : cases) EXPECT_TRUE(alike(c.value, c.formula)) << c.name << ": " << c.value << " vs " << c.formula;
  EXPECT_EQ(output(), "");
}

}  // namespace
}  // namespace vrax
