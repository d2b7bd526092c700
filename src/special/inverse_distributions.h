// The inverse Student t, beta and chi-square distributions and the
// chi-square distribution function, for the confidence limits of the
// univariate statistics.
#pragma once

namespace vrax {

// The t with P(T <= t) = p for Student's t with df >= 1 degrees of freedom.
float TIN(float p, float df);
// The x with I_x(pin, qin) = p (the regularized incomplete beta function).
float BETIN(float p, float pin, float qin);
// The x with P(chi-square <= x) = p for df >= 0.5 degrees of freedom.
float CHIIN(float p, float df);
// P(chi-square <= chsq) for df >= 0.5 degrees of freedom.
float CHIDF(float chsq, float df);

}  // namespace vrax
