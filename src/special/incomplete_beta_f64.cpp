// The regularized incomplete beta function in double precision, after
// DiDonato and Morris, "Significant digit computation of the incomplete
// beta function ratios" (ACM TOMS 18, 1992), and its inverse by Halley's
// method from the initial approximation of Majumder and Bhattacharjee
// (AS 63/64) with the refinements of Cran, Martin and Jackson (AS 109).
//
// The pieces, each for the region where it converges fast and loses
// nothing to cancellation:
//   power_series       I_x(a, b) from x^a (1 + a sum ...), x or b x small
//   upward_terms       I_x(a, b) - I_x(a + n, b), a finite sum
//   continued_fraction I_x(a, b) from the front factor and the
//                      continued fraction, away from the mean
//   large_a_expansion  Didonato and Morris' expansion in incomplete gamma
//                      ratios, a large and b small
//   temme_expansion    Temme's uniform asymptotic expansion, a and b large
//                      and x near the mean a / (a + b)
// Only the library's own elementary functions are used, so that every build
// gives the same bits.
#include "special/incomplete_beta_f64.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/exact_arithmetic.h"
#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "special/log_gamma_f64.h"

namespace vrax::special {
namespace {

constexpr double kEps = 1e-15;                           // the series' target
constexpr double kLnSqrt2Pi = 0.91893853320467274178;    // ln sqrt(2 pi)
constexpr double kInvSqrt2Pi = 0.39894228040143267794;   // 1 / sqrt(2 pi)
constexpr double kInvSqrtPi = 0.56418958354775628695;    // 1 / sqrt(pi)
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// e^z - 1 without cancellation: the Taylor series for |z| <= 1/2.
double exp_minus_one(double z) {
  if (std::fabs(z) > 0.5) return math::exp(z) - 1.0;
  double term = z, sum = z;
  for (int k = 2; k < 40 && std::fabs(term) > 1e-17 * std::fabs(sum); ++k) {
    term *= z / k;
    sum += term;
  }
  return sum;
}

// z - ln(1 + z) without cancellation near 0: with r = z / (2 + z),
// ln(1 + z) = 2 atanh r, and z - 2r = r z.
double log_remainder(double z) {
  if (std::fabs(z) > 0.5) return z - math::log1p(z);
  const double r = z / (2.0 + z), r2 = r * r;
  double power = r * r2, sum = 0.0;
  for (int k = 3; k < 80; k += 2) {
    const double term = power / k;
    sum += term;
    if (std::fabs(term) <= 1e-17 * std::fabs(sum)) break;
    power *= r2;
  }
  return r * z - 2.0 * sum;
}

// ln x, from whichever of x and y = 1 - x holds the digits.
double log_of(double x, double y) { return x <= 0.375 ? math::log(x) : math::log1p(-y); }

// 1 / gamma(1 + a) - 1, for -1/2 <= a <= 3/2.
double reciprocal_gamma_minus_one(double a) { return exp_minus_one(-log1p_gamma_f64(a)); }

// The Stirling correction ln gamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi)).
double stirling(double x) { return log_gamma_correction_f64(x); }

// delta(a) + delta(b) - delta(a + b) of the Stirling corrections, a, b >= 10.
double stirling_of_beta(double a, double b) { return stirling(a) + stirling(b) - stirling(a + b); }

// ln(gamma(b) / gamma(a + b)) for b >= 10.
double log_gamma_ratio(double a, double b) {
  const double d = b + (a - 0.5);
  const double w = stirling(b) - stirling(a + b);
  const double u = d * math::log1p(a / b);
  const double v = a * (math::log(b) - 1.0);
  return u > v ? (w - v) - u : (w - u) - v;
}

// The distance from the mean in units of a + b: a - (a + b) x where a <= b,
// (a + b) y - b otherwise, with the sum and the product carried exactly, so
// that near the mean of large a and b it keeps the digits of x.
double mean_distance(double a, double b, double x, double y) {
  const math::Unevaluated<double> s = math::two_sum(a, b);
  if (a <= b) {
    const math::DoubleDouble p = math::two_product(s.hi, x);
    return (a - p.hi) - (p.lo + s.lo * x);
  }
  const math::DoubleDouble p = math::two_product(s.hi, y);
  return (p.hi - b) + (p.lo + s.lo * y);
}

// e^(z^2) for z^2 split exactly.
double exp_of_square(double z) {
  const math::DoubleDouble s = math::two_product(z, z);
  return math::exp(s.hi) * (1.0 + s.lo);
}

// erf(z) for |z| < 1, from its Maclaurin series.
double erf_series(double z) {
  const double z2 = z * z;
  double power = z, sum = z;
  for (int n = 1; n < 60; ++n) {
    power *= -z2 / n;
    const double term = power / (2 * n + 1);
    sum += term;
    if (std::fabs(term) <= 1e-17 * std::fabs(sum)) break;
  }
  return 2.0 * kInvSqrtPi * sum;
}

// Q(a, x) = gamma(a, x) / gamma(a) and P = 1 - Q for a <= 1, given
// r = e^-x x^a / gamma(a) (Didonato and Morris' GRAT1).
void incomplete_gamma_small_a(double a, double x, double r, double& p, double& q, double eps) {
  if (a * x == 0.0) {
    if (x <= a) {
      p = 0.0;
      q = 1.0;
    } else {
      p = 1.0;
      q = 0.0;
    }
    return;
  }
  if (a == 0.5) {
    const double s = std::sqrt(x);
    if (x < 0.25) {
      p = erf_series(s);
      q = 0.5 - p + 0.5;
    } else {
      q = math::exp(-x) * scaled_erfc_f64(s);
      p = 0.5 - q + 0.5;
    }
    return;
  }
  if (x < 1.1) {
    // The Taylor series of P(a, x) / x^a.
    double an = 3.0, c = x, sum = x / (a + 3.0);
    const double tol = 0.1 * eps / (a + 1.0);
    double t;
    do {
      an += 1.0;
      c *= -(x / an);
      t = c / (a + an);
      sum += t;
    } while (std::fabs(t) > tol);
    const double j = a * x * ((sum / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));
    const double z = a * math::log(x);
    const double h = reciprocal_gamma_minus_one(a);
    const double g = h + 1.0;
    if ((x >= 0.25 && a < x / 2.59) || z > -0.13394) {
      const double l = exp_minus_one(z);
      const double w = 0.5 + (0.5 + l);
      q = (w * j - l) * g - h;
      if (q < 0.0) {
        p = 1.0;
        q = 0.0;
      } else {
        p = 0.5 - q + 0.5;
      }
    } else {
      const double w = math::exp(z);
      p = w * g * (0.5 - j + 0.5);
      q = 0.5 - p + 0.5;
    }
    return;
  }
  // Legendre's continued fraction for Q.
  double a2nm1 = 1.0, a2n = 1.0, b2nm1 = x, b2n = x + (1.0 - a), c = 1.0, am0, an0;
  do {
    a2nm1 = x * a2n + c * a2nm1;
    b2nm1 = x * b2n + c * b2nm1;
    am0 = a2nm1 / b2nm1;
    c += 1.0;
    const double cma = c - a;
    a2n = a2nm1 + cma * a2n;
    b2n = b2nm1 + cma * b2n;
    an0 = a2n / b2n;
  } while (std::fabs(an0 - am0) >= eps * an0);
  q = r * an0;
  p = 0.5 - q + 0.5;
}

// I_x(a, b) by the power series, for b <= 1 or b x <= 0.7.
double power_series(double a, double b, double x, double y, double eps) {
  if (x == 0.0) return 0.0;
  const double front = math::exp(a * log_of(x, y) - log_beta_f64(a, b)) / a;
  if (front == 0.0 || a <= 0.1 * eps) return front;
  const double tol = eps / a;
  double sum = 0.0, c = 1.0, w;
  double n = 0.0;
  do {
    n += 1.0;
    c *= (0.5 - b / n + 0.5) * x;
    w = c / (a + n);
    sum += w;
  } while (n < 1e7 && std::fabs(w) > tol);
  return front * (a * sum + 1.0);
}

// I_x(a, b) - I_x(a + n, b) for a positive integer n.
double upward_terms(double a, double b, double x, double y, int n, double eps) {
  const double apb = a + b, ap1 = a + 1.0;
  const double first = beta_front_factor_f64(a, b, x, y) / a;
  if (n == 1 || first == 0.0) return first;
  const int nm1 = n - 1;
  double w = 1.0, d = 1.0;
  int k = 0;
  if (b > 1.0) {
    if (y > 1e-4) {
      const double r = (b - 1.0) * x / y - a;
      if (r >= 1.0) k = r < nm1 ? static_cast<int>(r) : nm1;
    } else {
      k = nm1;
    }
    for (int i = 0; i < k; ++i) {
      d *= (apb + i) / (ap1 + i) * x;
      w += d;
    }
  }
  for (int i = k; i < nm1; ++i) {
    d *= (apb + i) / (ap1 + i) * x;
    w += d;
    if (d <= eps * w) break;
  }
  return first * w;
}

// I_x(a, b) by its continued fraction, for a, b > 1 and
// lambda = (a + b) y - b >= 0 (x below the mean).
double continued_fraction(double a, double b, double x, double y, double lambda, double eps) {
  const double front = beta_front_factor_f64(a, b, x, y);
  if (front == 0.0) return 0.0;
  const double c = lambda + 1.0, c0 = b / a, c1 = 1.0 + 1.0 / a, yp1 = y + 1.0;
  double p = 1.0, s = a + 1.0, an = 0.0, bn = 1.0, anp1 = 1.0, bnp1 = c / c1, r = c1 / c;
  for (double n = 1.0; n < 1e7; n += 1.0) {
    double t = n / a;
    const double w = n * (b - n) * x;
    double e = a / s;
    const double alpha = p * (p + c0) * e * e * (w * x);
    e = (1.0 + t) / (c1 + t + t);
    const double beta = n + w / s + e * (c + n * yp1);
    p = 1.0 + t;
    s += 2.0;
    t = alpha * an + beta * anp1;
    an = anp1;
    anp1 = t;
    t = alpha * bn + beta * bnp1;
    bn = bnp1;
    bnp1 = t;
    const double r0 = r;
    r = anp1 / bnp1;
    if (std::fabs(r - r0) <= eps * r) break;
    an /= bnp1;
    bn /= bnp1;
    anp1 = r;
    bnp1 = 1.0;
  }
  return front * r;
}

// Didonato and Morris' asymptotic expansion of I_x(a, b) for a large and
// b small, added to w (BGRAT).  Where the leading term underflows, w is left
// as it stands (what it adds is below the doubles).
void large_a_expansion(double a, double b, double x, double y, double& w, double eps) {
  const double bm1 = b - 0.5 - 0.5;
  const double nu = a + bm1 * 0.5;
  const double lnx = y > 0.375 ? math::log(x) : math::log1p(-y);
  const double z = -nu * lnx;
  if (b * z == 0.0) return;
  // r = b (1 + gam1(b)) z^b e^-z ... the ratio of the leading term.
  double r = b * (reciprocal_gamma_minus_one(b) + 1.0) * math::exp(b * math::log(z));
  r *= math::exp(a * lnx) * math::exp(bm1 * 0.5 * lnx);
  const double u0 = log_gamma_ratio(b, a) + b * math::log(nu);
  const double u = r * math::exp(-u0);
  if (u == 0.0) return;
  double p, q;
  incomplete_gamma_small_a(b, z, r, p, q, eps);
  const double v = 0.25 / (nu * nu), t2 = lnx * 0.25 * lnx, l = w / u;
  double j = q / r, sum = j, t = 1.0, cn = 1.0, n2 = 0.0;
  double c[31], d[31];
  for (int n = 1; n <= 30; ++n) {
    const double bp2n = b + n2;
    j = (bp2n * (bp2n + 1.0) * j + (z + bp2n + 1.0) * t) * v;
    n2 += 2.0;
    t *= t2;
    cn /= n2 * (n2 + 1.0);
    c[n] = cn;
    double s = 0.0;
    if (n > 1) {
      double coef = b - n;
      for (int i = 1; i < n; ++i) {
        s += coef * c[i] * d[n - i];
        coef += b;
      }
    }
    d[n] = bm1 * cn + s / n;
    const double dj = d[n] * j;
    sum += dj;
    if (sum <= 0.0) return;
    if (std::fabs(dj) <= eps * (sum + l)) break;
  }
  w += u * sum;
}

// I_x(a, b) by Temme's asymptotic expansion for a, b >= 100 and
// lambda = (a + b) y - b >= 0 small against them (BASYM).
double temme_expansion(double a, double b, double lambda, double eps) {
  constexpr int kTerms = 20;
  constexpr double e0 = 1.12837916709551257390;  // 2 / sqrt(pi)
  constexpr double e1 = 0.35355339059327376220;  // 2^(-3/2)
  double h, r0, r1, w0;
  if (a < b) {
    h = a / b;
    r0 = 1.0 / (1.0 + h);
    r1 = (b - a) / b;
    w0 = 1.0 / std::sqrt(a * (1.0 + h));
  } else {
    h = b / a;
    r0 = 1.0 / (1.0 + h);
    r1 = (b - a) / a;
    w0 = 1.0 / std::sqrt(b * (1.0 + h));
  }
  const double f = a * log_remainder(-lambda / a) + b * log_remainder(lambda / b);
  const double t = math::exp(-f);
  if (t == 0.0) return 0.0;
  const double z0 = std::sqrt(f);
  const double z = 0.5 * (z0 / e1);
  const double z2 = f + f;
  double a0[kTerms + 2], b0[kTerms + 2], c[kTerms + 2], d[kTerms + 2];
  a0[0] = 2.0 / 3.0 * r1;
  c[0] = -0.5 * a0[0];
  d[0] = -c[0];
  double j0 = 0.5 / e0 * scaled_erfc_f64(z0);
  double j1 = e1;
  double sum = j0 + d[0] * w0 * j1;
  double s = 1.0, h2 = h * h, hn = 1.0, w = w0, znm1 = z, zn = z2;
  for (int n = 2; n <= kTerms; n += 2) {
    hn *= h2;
    a0[n - 1] = 2.0 * r0 * (h * hn + 1.0) / (n + 2.0);
    const int np1 = n + 1;
    s += hn;
    a0[np1 - 1] = 2.0 * r1 * s / (n + 3.0);
    for (int i = n; i <= np1; ++i) {
      const double r = -0.5 * (i + 1.0);
      b0[0] = r * a0[0];
      for (int m = 2; m <= i; ++m) {
        double bsum = 0.0;
        for (int jj = 1; jj < m; ++jj) {
          const int mmj = m - jj;
          bsum += (jj * r - mmj) * a0[jj - 1] * b0[mmj - 1];
        }
        b0[m - 1] = r * a0[m - 1] + bsum / m;
      }
      c[i - 1] = b0[i - 1] / (i + 1.0);
      double dsum = 0.0;
      for (int jj = 1; jj < i; ++jj) dsum += d[i - jj - 1] * c[jj - 1];
      d[i - 1] = -(dsum + c[i - 1]);
    }
    j0 = e1 * znm1 + (n - 1.0) * j0;
    j1 = e1 * zn + n * j1;
    znm1 *= z2;
    zn *= z2;
    w *= w0;
    const double t0 = d[n - 1] * w * j0;
    w *= w0;
    const double t1 = d[np1 - 1] * w * j1;
    sum += t0 + t1;
    if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
  }
  const double u = math::exp(-stirling_of_beta(a, b));
  return e0 * t * u * sum;
}

BetaRatio ordered(bool swapped, double w, double w1) {
  return swapped ? BetaRatio{w1, w} : BetaRatio{w, w1};
}

// The choice of method, DiDonato and Morris' BRATIO.
BetaRatio ratio(double a, double b, double x, double y) {
  const double eps = kEps;
  double a0, b0, x0, y0, w, w1;
  bool swapped;
  if (std::min(a, b) <= 1.0) {
    swapped = x > 0.5;
    if (swapped) {
      a0 = b, b0 = a, x0 = y, y0 = x;
    } else {
      a0 = a, b0 = b, x0 = x, y0 = y;
    }
    if (std::max(a0, b0) <= 1.0) {
      if (a0 >= std::min(0.2, b0) || math::pow(x0, a0) <= 0.9) {
        w = power_series(a0, b0, x0, y0, eps);
        return ordered(swapped, w, 0.5 - w + 0.5);
      }
      if (x0 >= 0.3) {
        w1 = power_series(b0, a0, y0, x0, eps);
        return ordered(swapped, 0.5 - w1 + 0.5, w1);
      }
      w1 = upward_terms(b0, a0, y0, x0, 20, eps);
      b0 += 20.0;
      large_a_expansion(b0, a0, y0, x0, w1, 15.0 * eps);
      return ordered(swapped, 0.5 - w1 + 0.5, w1);
    }
    if (b0 <= 1.0 || (x0 < 0.1 && math::pow(x0 * b0, a0) <= 0.7)) {
      w = power_series(a0, b0, x0, y0, eps);
      return ordered(swapped, w, 0.5 - w + 0.5);
    }
    if (x0 >= 0.3) {
      w1 = power_series(b0, a0, y0, x0, eps);
      return ordered(swapped, 0.5 - w1 + 0.5, w1);
    }
    w1 = 0.0;
    if (b0 <= 15.0) {
      w1 = upward_terms(b0, a0, y0, x0, 20, eps);
      b0 += 20.0;
    }
    large_a_expansion(b0, a0, y0, x0, w1, 15.0 * eps);
    return ordered(swapped, 0.5 - w1 + 0.5, w1);
  }
  double lambda = mean_distance(a, b, x, y);
  swapped = lambda < 0.0;
  if (swapped) {
    a0 = b, b0 = a, x0 = y, y0 = x;
    lambda = -lambda;
  } else {
    a0 = a, b0 = b, x0 = x, y0 = y;
  }
  if (b0 < 40.0) {
    if (b0 * x0 <= 0.7) {
      w = power_series(a0, b0, x0, y0, eps);
      return ordered(swapped, w, 0.5 - w + 0.5);
    }
    // b0 split into its integer part n and a fraction in (0, 1].
    int n = static_cast<int>(b0);
    b0 -= n;
    if (b0 == 0.0) {
      --n;
      b0 = 1.0;
    }
    w = upward_terms(b0, a0, y0, x0, n, eps);
    if (x0 <= 0.7) {
      w += power_series(a0, b0, x0, y0, eps);
      return ordered(swapped, w, 0.5 - w + 0.5);
    }
    if (a0 <= 15.0) {
      w += upward_terms(a0, b0, x0, y0, 20, eps);
      a0 += 20.0;
    }
    large_a_expansion(a0, b0, x0, y0, w, 15.0 * eps);
    return ordered(swapped, w, 0.5 - w + 0.5);
  }
  const bool fraction = a0 > b0 ? (b0 <= 100.0 || lambda > 0.03 * b0) : (a0 <= 100.0 || lambda > 0.03 * a0);
  w = fraction ? continued_fraction(a0, b0, x0, y0, lambda, 15.0 * eps) : temme_expansion(a0, b0, lambda, 100.0 * eps);
  return ordered(swapped, w, 0.5 - w + 0.5);
}

}  // namespace

double scaled_erfc_f64(double z) {
  if (z < 1.0) return exp_of_square(z) * (1.0 - erf_series(z));
  // Laplace's continued fraction erfc z = e^(-z^2) / sqrt(pi) /
  // (z + (1/2) / (z + 1 / (z + (3/2) / (z + ...)))), by Lentz's method.
  double f = z, cc = z, dd = 0.0;
  for (int k = 1; k < 400; ++k) {
    const double ak = 0.5 * k;
    dd = 1.0 / (z + ak * dd);
    cc = z + ak / cc;
    const double delta = cc * dd;
    f *= delta;
    if (std::fabs(delta - 1.0) < 1e-16) break;
  }
  return kInvSqrtPi / f;
}

double log_beta_f64(double a, double b) {
  const double lo = std::min(a, b), hi = std::max(a, b);
  if (lo >= 10.0) {
    const double w = stirling_of_beta(lo, hi);
    const double h = lo / hi, c = h / (1.0 + h);
    const double u = -(lo - 0.5) * math::log(c);
    const double v = hi * math::log1p(h);
    const double head = -0.5 * math::log(hi) + kLnSqrt2Pi + w;
    return u > v ? (head - v) - u : (head - u) - v;
  }
  if (hi >= 10.0) return log_gamma_f64(lo) + log_gamma_ratio(lo, hi);
  return log_gamma_f64(lo) + log_gamma_f64(hi) - log_gamma_f64(lo + hi);
}

double beta_front_factor_f64(double a, double b, double x, double y) {
  if (x == 0.0 || y == 0.0) return 0.0;
  if (std::min(a, b) >= 10.0) {
    // x^a y^b / B(a, b) about the mean x0 = a / (a + b): the exponent as
    // a rlog(x / x0) + b rlog(y / y0) of the log remainders, and B(a, b) by
    // Stirling's formula with its corrections.
    double h, x0, y0, lambda;
    if (a <= b) {
      h = a / b;
      x0 = h / (1.0 + h);
      y0 = 1.0 / (1.0 + h);
    } else {
      h = b / a;
      x0 = 1.0 / (1.0 + h);
      y0 = h / (1.0 + h);
    }
    lambda = mean_distance(a, b, x, y);
    double e = -lambda / a;
    const double u = std::fabs(e) > 0.6 ? e - math::log(x / x0) : log_remainder(e);
    e = lambda / b;
    const double v = std::fabs(e) > 0.6 ? e - math::log(y / y0) : log_remainder(e);
    const double z = math::exp(-(a * u + b * v));
    return kInvSqrt2Pi * std::sqrt(b * x0) * z * math::exp(-stirling_of_beta(a, b));
  }
  const double lnx = log_of(x, y), lny = log_of(y, x);
  return math::exp(a * lnx + b * lny - log_beta_f64(a, b));
}

BetaRatio incomplete_beta_ratio_f64(double a, double b, double x, double y) {
  if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0) || !(y >= 0.0) || !(x <= 1.0) || !(y <= 1.0) ||
      a == std::numeric_limits<double>::infinity() || b == std::numeric_limits<double>::infinity())
    return {kNaN, kNaN};
  if (x == 0.0) return {0.0, 1.0};
  if (y == 0.0) return {1.0, 0.0};
  return ratio(a, b, x, y);
}

double incomplete_beta_f64(double a, double b, double x) {
  return incomplete_beta_ratio_f64(a, b, x, 0.5 - x + 0.5).value;
}

double incomplete_beta_complement_f64(double a, double b, double x) {
  return incomplete_beta_ratio_f64(a, b, x, 0.5 - x + 0.5).complement;
}

}  // namespace vrax::special
