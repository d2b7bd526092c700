// The regularised incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x)
// in double precision, their inverses in x, and the chi-square quantiles.
// Integer arithmetic, IEEE operations and the library's own elementary
// functions only: the same bits in every build.
#pragma once

namespace vrax::special {

// P(a, x) and Q(a, x) for a > 0, x >= 0 (a and x may be +inf).  The smaller
// of the two is computed directly, relative to itself down to the smallest
// subnormal; the other is 1 minus it.  NaN for a <= 0, x < 0 or NaN.
void incomplete_gamma_f64(double a, double x, double& p, double& q);
double gamma_p_f64(double a, double x);
double gamma_q_f64(double a, double x);

// The x >= 0 with P(a, x) = p (gamma_p_inverse_f64) or Q(a, x) = q
// (gamma_q_inverse_f64), for a > 0 and a probability in [0, 1]: 0 and +inf
// at the ends; NaN for NaN or arguments outside those ranges.
double gamma_p_inverse_f64(double a, double p);
double gamma_q_inverse_f64(double a, double q);

// The chi-square quantiles with df > 0 degrees of freedom: the x with
// P(X <= x) = p (chi_square_quantile_f64) or P(X > x) = q
// (chi_square_upper_quantile_f64), that is 2 P^-1(df/2, p) and 2 Q^-1(df/2, q).
double chi_square_quantile_f64(double p, double df);
double chi_square_upper_quantile_f64(double q, double df);

}  // namespace vrax::special
