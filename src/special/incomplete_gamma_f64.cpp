// The regularised incomplete gamma functions in double precision, after
// DiDonato and Morris (1986) and Temme (1979, 1987):
//  - a < 1, x < 3/4: P = u (1 + a T) and Q = -expm1(ln u) - u a T, with
//    u = x^a / gamma(1 + a) and T = sum_(n >= 1) (-x)^n / (n! (a + n)),
//    both relative to themselves;
//  - a >= 20 and |eta| <= 6/5: Temme's uniform expansion
//    Q = erfc(eta sqrt(a/2))/2 + e^(-a eta^2/2) / sqrt(2 pi a) sum c_k(eta) a^-k,
//    eta^2/2 = lambda - 1 - ln lambda, lambda = x/a
//    (tools/gen_gamma_f64_tables.py), its erfc as exp(-y^2) erfcx(y);
//  - otherwise the series P = D sum x^n / ((a + 1)...(a + n)) for x <= a and
//    Legendre's continued fraction for Q above (modified Lentz), with the
//    prefactor D = x^a e^-x / gamma(a + 1), formed as e^(-a phi) e^-corr(a) /
//    sqrt(2 pi a) (phi = lambda - 1 - ln lambda, corr Stirling's remainder)
//    for a >= 20.
// The inverses: an initial guess (the Wilson-Hilferty approximation, or the
// leading term of either tail), then Newton's steps on the logarithm of the
// smaller tail, kept inside a bracket that bisection shrinks where a step
// leaves it.
#include <cmath>
#include <limits>

#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "special/incomplete_gamma_f64.h"
#include "special/incomplete_gamma_f64_tables.h"
#include "special/log_gamma_f64.h"

namespace vrax::special {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = 0x1p-60;  // the terms left out of a sum, relative to it
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRootPi = 1.7724538509055159;
constexpr double kTemmeFrom = 20.0;
constexpr double kTemmeEta = 1.2;
constexpr int kMaxTerms = 1 << 20;

// e^v - 1, relative to itself for small |v|.
double expm1_of(double v) {
  if (std::fabs(v) >= 0.5) return math::exp(v) - 1.0;
  double term = v, sum = v;
  for (int n = 2; std::fabs(term) > kTiny * std::fabs(sum); ++n) {
    term *= v / n;
    sum += term;
  }
  return sum;
}

// ln(1 + mu) - mu, relative to itself: with s = mu / (2 + mu),
// ln(1 + mu) = 2 (s + s^3/3 + s^5/5 + ...) and 2 s - mu = -s mu.
double log1p_minus(double mu) {
  const double s = mu / (2.0 + mu), s2 = s * s;
  double power = 1.0, sum = 0.0;
  for (int j = 0; j < 200; ++j) {
    const double term = power / (2 * j + 3);
    sum += term;
    if (term <= kTiny * sum) break;
    power *= s2;
  }
  return s * (2.0 * s2 * sum - mu);
}

// phi = lambda - 1 - ln lambda >= 0, lambda = x / a.
double phi_of(double a, double x) {
  const double mu = (x - a) / a;  // x - a exact for a/2 <= x <= 2a
  if (mu >= -0.7 && mu <= 2.0) return -log1p_minus(mu);
  const double lambda = x / a;
  return (lambda - 1.0) - math::log(lambda);
}

// gamma(1 + a) for 0 <= a < 20: gamma(1 + f), f the fraction of a, times
// the exact factors a, a - 1, ..., f + 1.
double gamma_one_plus(double a) {
  const double whole = std::floor(a);
  double g = math::exp(log1p_gamma_f64(a - whole));
  for (double k = 0.0; k < whole; k += 1.0) g *= a - k;
  return g;
}

// D = x^a e^-x / gamma(a + 1).
double prefactor(double a, double x) {
  if (a >= kTemmeFrom) {
    const double exponent = a * phi_of(a, x) + log_gamma_correction_f64(a);
    return math::exp(-exponent) / std::sqrt(kTwoPi * a);
  }
  const double ln_x = math::log(x);
  if (x <= 700.0 && std::fabs(a * ln_x) <= 700.0) return math::pow(x, a) * math::exp(-x) / gamma_one_plus(a);
  return math::exp(a * ln_x - x - log_gamma_f64(a + 1.0));
}

// sum x^n / ((a + 1)...(a + n)), x <= a or x small.
double series(double a, double x) {
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < kMaxTerms; ++n) {
    term *= x / (a + n);
    sum += term;
    if (term <= kTiny * sum) break;
  }
  return sum;
}

// Legendre's continued fraction b_0 + a_1 / (b_1 + a_2 / (b_2 + ...)),
// b_n = x + 2n + 1 - a, a_n = -n (n - a); Q = x^a e^-x / (gamma(a) times
// it).  The modified Lentz method finds how many terms it needs; they are
// then summed from the last one back, which keeps the rounding errors of a
// long fraction from adding up.  Called with x > a, where b_0 > 0 and
// the fraction's convergents are positive: no denominator vanishes.
double continued_fraction(double a, double x) {
  double c = x + 1.0 - a, d = 0.0;
  int terms = 1;
  for (; terms < kMaxTerms; ++terms) {
    const double an = -terms * (terms - a);
    const double bn = x + (2 * terms + 1) - a;
    d = 1.0 / (bn + an * d);
    c = bn + an / c;
    if (std::fabs(c * d - 1.0) <= kTiny) break;
  }
  double t = x + (2 * terms + 1) - a;
  for (int n = terms; n >= 1; --n) {
    t = (x + (2 * n - 1) - a) + (-n * (n - a)) / t;
  }
  return t;
}

// e^(z^2) erfc(z) for z >= 0: e^x Q(1/2, x), x = z^2 (the same rounded x in
// both), by the small-x formula below 3/2, and z / sqrt(pi) over the
// continued fraction above.
void small_a(double a, double x, double& p, double& q, double& d);
double scaled_erfc(double z) {
  const double x = z * z;
  if (x < 1.5) {
    double p, q, d;
    small_a(0.5, x, p, q, d);
    return q * math::exp(x);
  }
  return z / (kRootPi * continued_fraction(0.5, x));
}

// P, Q and the prefactor D for a < 1, x < 3/4 (and e^x Q(1/2, x) for x < 3/2).
void small_a(double a, double x, double& p, double& q, double& d) {
  const double ln_u = a * math::log(x) - log1p_gamma_f64(a);
  const double u = math::exp(ln_u);
  double power = 1.0, t = 0.0;
  for (int n = 1; n < 200; ++n) {
    power *= -x / n;
    const double term = power / (a + n);
    t += term;
    if (std::fabs(term) <= kTiny * std::fabs(t)) break;
  }
  p = u * (1.0 + a * t);
  q = -expm1_of(ln_u) - u * a * t;
  d = u * math::exp(-x);
}

// Temme's expansion for a >= 20, |eta| <= 6/5: the smaller tail.
void temme(double a, double x, double phi, double& p, double& q) {
  const double eta = x < a ? -std::sqrt(2.0 * phi) : std::sqrt(2.0 * phi);
  const double inverse_a = 1.0 / a;
  double sum = 0.0;
  for (int k = detail::kTemmeTerms - 1; k >= 0; --k) {
    const auto& c = detail::kTemme[k];
    double ck = c[detail::kTemmeDegree];
    for (int j = detail::kTemmeDegree - 1; j >= 0; --j) ck = ck * eta + c[j];
    sum = sum * inverse_a + ck;
  }
  const double scale = math::exp(-a * phi);
  const double y = std::fabs(eta) * std::sqrt(0.5 * a);
  const double r = sum / std::sqrt(kTwoPi * a);
  if (eta >= 0.0) {
    q = scale * (0.5 * scaled_erfc(y) + r);
    p = 1.0 - q;
  } else {
    p = scale * (0.5 * scaled_erfc(y) - r);
    q = 1.0 - p;
  }
}

// P, Q and D (0 where unneeded or underflowing) for a > 0, 0 < x < inf.
void evaluate(double a, double x, double& p, double& q, double& d) {
  if (a < 1.0 && x < 0.75) {
    small_a(a, x, p, q, d);
    return;
  }
  if (a >= kTemmeFrom) {
    const double phi = phi_of(a, x);
    if (a * phi > 760.0) {
      // The smaller tail is below e^-760: 0 in double.
      p = x < a ? 0.0 : 1.0;
      q = 1.0 - p;
      d = 0.0;
      return;
    }
    if (std::sqrt(2.0 * phi) <= kTemmeEta) {
      temme(a, x, phi, p, q);
      d = prefactor(a, x);
      return;
    }
  }
  d = prefactor(a, x);
  if (x <= a) {
    p = d * series(a, x);
    q = 1.0 - p;
  } else {
    q = d * a / continued_fraction(a, x);
    p = 1.0 - q;
  }
}

bool bad_arguments(double a, double x) { return std::isnan(a) || std::isnan(x) || !(a > 0.0) || x < 0.0; }

// A first x for the tail probability `tail` (lower if `lower`): the
// Wilson-Hilferty approximation, x = a (1 - 1/(9a) + z / (3 sqrt a))^3, z the
// normal deviate of the upper tail (Abramowitz and Stegun 26.2.23), or the
// leading term of the lower tail (P ~ x^a / gamma(a + 1)) where that gives
// a smaller x, or of the upper tail (Q ~ x^(a - 1) e^-x / gamma(a)) a larger.
double initial_guess(double a, double tail, bool lower) {
  const double t = std::sqrt(-2.0 * math::log(tail));
  double z = t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1.0 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
  if (lower) z = -z;
  const double w = 1.0 / (9.0 * a);
  const double c = 1.0 - w + z * std::sqrt(w);
  double x = c > 0.0 ? a * c * c * c : 0.0;
  if (lower) {
    // x = (p gamma(a + 1))^(1/a)
    const double small = math::exp((math::log(tail) + log_gamma_f64(a + 1.0)) / a);
    if (!(x > 0.0) || small < x) x = small;
  } else {
    // x = -ln(q gamma(a)) + (a - 1) ln x, a few fixed-point steps.
    const double base = -(math::log(tail) + log_gamma_f64(a));
    double large = base > 1.0 ? base : 1.0;
    for (int i = 0; i < 4; ++i) large = base + (a - 1.0) * math::log(large > 1e-300 ? large : 1e-300);
    if (large > x) x = large;
  }
  if (!(x > 0.0) || std::isinf(x)) x = a;
  return x;
}

// The x with the lower (lower = true) or upper tail probability `tail`
// <= 1/2.  Newton's steps on ln P in ln x for the lower tail (P ~ x^a near
// 0) and on ln Q in x for the upper (ln Q ~ -x far out), each inside the
// bracket of the values seen so far; a step that leaves it bisects it.
double invert(double a, double tail, bool lower) {
  if (lower) {
    // Below the smallest subnormal where the leading term of P says so.
    const double ln_small = (math::log(tail) + log_gamma_f64(a + 1.0)) / a;
    if (ln_small < -745.2) return 0.0;
  }
  double x = initial_guess(a, tail, lower);
  double low = 0.0, high = kInf;
  for (int i = 0; i < 400; ++i) {
    double p, q, d;
    evaluate(a, x, p, q, d);
    const double value = lower ? p : q;
    if (value == tail) return x;
    // The lower tail grows with x, the upper falls.
    if ((value > tail) == lower) high = x; else low = x;
    const double slope = d * a / x;  // dP/dx = x^(a - 1) e^-x / gamma(a)
    const double ln_ratio = math::log1p((value - tail) / tail);  // ln(value / tail)
    double next = lower ? x * math::exp(-ln_ratio * value / (x * slope)) : x + ln_ratio * value / slope;
    if (!(next > low && next < high)) {
      if (std::isinf(high)) next = 2.0 * x + 1.0;
      else if (low > 0.0) next = std::sqrt(low) * std::sqrt(high);
      else next = high * 0x1p-8;
      if (!(next > low && next < high)) next = 0.5 * (low + high);
      if (!(next > low && next < high)) return x;  // the bracket is as narrow as doubles allow
      x = next;
      continue;
    }
    if (std::fabs(next - x) <= 0x1p-51 * x) return next;
    x = next;
  }
  return x;
}

}  // namespace

void incomplete_gamma_f64(double a, double x, double& p, double& q) {
  if (bad_arguments(a, x)) {
    p = q = kNaN;
    return;
  }
  if (x == 0.0 || (std::isinf(a) && !std::isinf(x))) {
    p = 0.0;
    q = 1.0;
    return;
  }
  if (std::isinf(x)) {
    if (std::isinf(a)) {
      p = q = kNaN;
      return;
    }
    p = 1.0;
    q = 0.0;
    return;
  }
  double d;
  evaluate(a, x, p, q, d);
}

double gamma_p_f64(double a, double x) {
  double p, q;
  incomplete_gamma_f64(a, x, p, q);
  return p;
}

double gamma_q_f64(double a, double x) {
  double p, q;
  incomplete_gamma_f64(a, x, p, q);
  return q;
}

double gamma_p_inverse_f64(double a, double p) {
  if (std::isnan(a) || std::isnan(p) || !(a > 0.0) || std::isinf(a) || p < 0.0 || p > 1.0) return kNaN;
  if (p == 0.0) return 0.0;
  if (p == 1.0) return kInf;
  return p <= 0.5 ? invert(a, p, true) : invert(a, 1.0 - p, false);
}

double gamma_q_inverse_f64(double a, double q) {
  if (std::isnan(a) || std::isnan(q) || !(a > 0.0) || std::isinf(a) || q < 0.0 || q > 1.0) return kNaN;
  if (q == 1.0) return 0.0;
  if (q == 0.0) return kInf;
  // q = 1/2 takes the lower tail's path, as p = 1/2 does: the same median.
  return q < 0.5 ? invert(a, q, false) : invert(a, 1.0 - q, true);
}

double chi_square_quantile_f64(double p, double df) { return 2.0 * gamma_p_inverse_f64(0.5 * df, p); }

double chi_square_upper_quantile_f64(double q, double df) { return 2.0 * gamma_q_inverse_f64(0.5 * df, q); }

}  // namespace vrax::special
