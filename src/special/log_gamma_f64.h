// ln gamma in double precision, the correction term of Stirling's formula,
// and ln gamma(1 + a) for small a.  Integer arithmetic, IEEE operations and
// the library's own elementary functions only: the same bits in every build.
#pragma once

namespace vrax::special {

// ln |gamma(x)|.  For x > 0 within a few ulp of the exact value (relative,
// and absolute near the zeros at 1 and 2, where it is also relative to
// |x - 1| or |x - 2|); +inf at x = 0, at the non-positive integers and where
// the value overflows (x above about 2.5e305); NaN for NaN.  For x < 0 by
// the reflection formula, whose accuracy is absolute near the zeros of
// ln |gamma| there.
double log_gamma_f64(double x);

// ln gamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi)).  For x >= 10 Stirling's
// series, accurate relative to itself; for 0 < x < 10 that difference formed
// from log_gamma_f64 (accurate in absolute terms only).  NaN for x <= 0.
double log_gamma_correction_f64(double x);

// ln gamma(1 + a), accurate relative to itself for small |a| (it is about
// -0.5772 a there) and as log_gamma_f64(1 + a) beyond; a > -1.
double log1p_gamma_f64(double a);

}  // namespace vrax::special
