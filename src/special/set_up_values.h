// The set-up values of the special functions, fixed at compile time: term
// counts of the Chebyshev series and the limits of the routines' ranges.
// Each limit is the REAL value of the formula beside it, formed in double
// and rounded once (tests/special/set_up_values_test.cpp recomputes them);
// sqrt(pi) is the REAL 1.7724539, and AMACH(1) = 2^-126,
// AMACH(2) = (2 - 2^-23) 2^127, AMACH(3) = 2^-24, AMACH(4) = 2^-23.
#pragma once

#include <cstdint>

#include "special/chebyshev.h"
#include "special/chebyshev_tables.h"

namespace vrax::detail {

// Accuracy target of the series cut: 0.1 AMACH(3), in REAL.
inline constexpr float kSeriesAccuracy = 0.1f * 0x1p-24f;

inline constexpr std::int32_t kErfTerms = terms_needed(kErfSeries, kSeriesAccuracy);
inline constexpr std::int32_t kErfcMiddleTerms = terms_needed(kErfcMiddleSeries, kSeriesAccuracy);
inline constexpr std::int32_t kErfcTailTerms = terms_needed(kErfcTailSeries, kSeriesAccuracy);
inline constexpr std::int32_t kInverseErfTerms = terms_needed(kInverseErfSeries, kSeriesAccuracy);
inline constexpr std::int32_t kGammaTerms = terms_needed(kGammaSeries, kSeriesAccuracy);
// The correction series is cut at AMACH(3) itself.
inline constexpr std::int32_t kLogGammaCorrectionTerms = terms_needed(kLogGammaCorrectionSeries, 0x1p-24f);
static_assert(kErfTerms == 7 && kErfcMiddleTerms == 10 && kErfcTailTerms == 9 && kInverseErfTerms == 11 &&
              kGammaTerms == 12 && kLogGammaCorrectionTerms == 2);

// erfc and exp(x^2) erfc(x).
inline constexpr float kErfcLowest = -0x1.00813ep+2f;       // -sqrt(-ln(sqrt(pi) AMACH(3))), -4.0078883
// T - ln(T)/(2T) - 0.01 with T = sqrt(-ln(sqrt(pi) AMACH(1))), 9.1849403
inline constexpr float kErfcUnderflow = 0x1.25eb08p+3f;
inline constexpr float kErfcSmall = 0x1.6a09e6p-12f;        // sqrt(2 AMACH(3)), 3.4526698e-4
inline constexpr float kErfceOverflow = -0x1.2beadp+3f;     // 0.01 - sqrt(ln(AMACH(2)/2)), -9.3724136
// exp(min(-ln(sqrt(pi) AMACH(1)), ln AMACH(2)) - 0.01), 4.7518375e37
inline constexpr float kErfceUnderflow = 0x1.1dfda6p+125f;

// The inverse of erfc.  Above the closeness limit only half precision is
// left: 2 - XNEAR2 = B solves B (-ln(1.77 B)) = A, A = sqrt(AMACH(4)/(4 pi)),
// by one Newton step from B = -A/ln(1.77 A).
inline constexpr float kErfciNearTwo = 0x1.ffff6cp+0f;  // 1.9999912
inline constexpr float kErfciTolerance = 10.0f * 0x1p-23f;  // 10 AMACH(4), in REAL

// The normal distribution and its inverse.
inline constexpr float kSqrtHalf = 0x1.6a09e6p-1f;     // sqrt(0.5), 0.70710677
inline constexpr float kMinusSqrtTwo = -0x1.6a09e6p+0f;  // -sqrt(2), -1.4142135

// The inverse t distribution.
inline constexpr float kHalfPi = 0x1.921fb6p+0f;  // asin(1), 1.5707964

// The gamma function.  XMIN and XMAX are R9GAML's limits.
inline constexpr float kGammaXmin = -0x1.0fb35cp+5f;       // -33.962578
inline constexpr float kGammaXmax = 0x1.183f0ap+5f;        // 35.030781
inline constexpr float kGammaNearInteger = 0x1.6a09e6p-12f;  // sqrt(AMACH(4)), 3.4526698e-4
// exp(max(-ln AMACH(2), ln AMACH(1)) + 0.01), 1.1873083e-38
inline constexpr float kGammaTiny = 0x1.0292a6p-126f;
inline constexpr float kCorrectionLarge = 0x1p+12f;        // 1/sqrt(AMACH(3)), 4096
// exp(min(ln(AMACH(2)/12), -ln(12 AMACH(1)))), 7.0892162e36
inline constexpr float kCorrectionUnderflow = 0x1.555556p+122f;

}  // namespace vrax::detail
