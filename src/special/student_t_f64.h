// Student's t distribution in double precision, from the regularized
// incomplete beta function: P(|T| > t) = I_x(df/2, 1/2), x = df / (df + t^2).
#pragma once

namespace vrax::special {

// P(T <= t) for df > 0 degrees of freedom; NaN for df <= 0 or a NaN.
double student_t_cdf_f64(double t, double df);

// The t with P(T <= t) = p, for p in [0, 1] (-inf at 0, +inf at 1) and
// df > 0; NaN outside.
double student_t_quantile_f64(double p, double df);

}  // namespace vrax::special
