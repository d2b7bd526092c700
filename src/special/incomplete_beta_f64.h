// The regularized incomplete beta function I_x(a, b) and its complement in
// double precision, for any a, b > 0, and its inverse in x.  The methods
// are DiDonato and Morris' (1992, "BRATIO"): the power series, the
// continued fraction, Didonato and Morris' expansion for a large and b
// small, Temme's asymptotic expansion for a and b both large, with the
// front factor x^a (1 - x)^b / B(a, b) formed from the Stirling corrections
// where a and b are large so that nothing cancels.
#pragma once

namespace vrax::special {

// I_x(a, b) and 1 - I_x(a, b), each with its own relative accuracy.
struct BetaRatio {
  double value;
  double complement;
};

// I_x(a, b) and its complement for a, b > 0 and x in [0, 1], with y = 1 - x
// passed as well: where x is near 1, y carries the digits that x has lost,
// and the result is computed from whichever of the two is the accurate one.
// NaN in both for arguments outside the domain.
BetaRatio incomplete_beta_ratio_f64(double a, double b, double x, double y);

// I_x(a, b), and 1 - I_x(a, b), for x in [0, 1].
double incomplete_beta_f64(double a, double b, double x);
double incomplete_beta_complement_f64(double a, double b, double x);

// The x in [0, 1] with I_x(a, b) = p, and the x with 1 - I_x(a, b) = q; NaN
// outside a, b > 0, p or q in [0, 1].
double inverse_incomplete_beta_f64(double p, double a, double b);
double inverse_incomplete_beta_complement_f64(double q, double a, double b);

// x^a y^b / B(a, b), for y = 1 - x, with the Stirling corrections where a
// and b are both large; the derivative of I_x(a, b) in x is this over x y.
double beta_front_factor_f64(double a, double b, double x, double y);

// ln B(a, b) for a, b > 0, without cancellation where one or both are large.
double log_beta_f64(double a, double b);

// e^(z^2) erfc(z), for z >= 0.
double scaled_erfc_f64(double z);

}  // namespace vrax::special
