// Student's t distribution function and its inverse in double precision.
//
// For t >= 0 the distribution splits into the upper tail
// u = P(T > t) = I_x(df/2, 1/2) / 2 and the central part
// c = P(0 < T <= t) = I_y(1/2, df/2) / 2, x = df / (df + t^2),
// y = t^2 / (df + t^2), each from the incomplete beta function with its own
// relative accuracy, so that neither a far tail nor a t near 0 loses digits
// to 1/2 - c.
//
// The quantile solves ln G(t) = ln g for the smaller of the two (G = u or c,
// g the target) by Newton's method in ln t, where both are close to powers
// of t; t G'(t) = -+ x^(df/2) y^(1/2) / B(df/2, 1/2) is the incomplete beta
// function's front factor.  The start is exact for one and two degrees of
// freedom (the Cauchy distribution, and t = (2p - 1) / sqrt(2p(1 - p))), and
// otherwise Hill's algorithm 396 (1970) from a normal deviate.
#include "special/student_t_f64.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/exp.h"
#include "math/log.h"
#include "math/pow.h"
#include "math/sin_cos.h"
#include "special/incomplete_beta_f64.h"

namespace vrax::special {
namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Beyond this t, x = df / (df + t^2) is below 10^-200 df and the upper tail
// is its first power-series term, x^(df/2) / (df B(df/2, 1/2)), to far below
// a rounding error.
constexpr double kFarT = 1e100;

// x and y = 1 - x for t >= 0.
struct Split {
  double x, y;
};
Split split(double t, double df) {
  if (t > kFarT) return {(df / t) / t, 1.0};
  const double s = t * t, d = df + s;
  return {df / d, s / d};
}

// ln G and d ln G / d ln t at t > 0, G the upper tail or the central part.
struct LogTail {
  double value, slope;
};
LogTail log_tail(double t, double df, bool central) {
  const double a = 0.5 * df;
  if (!central && t > kFarT) {
    // ln(x^a / (2 a B(a, 1/2))), ln x = ln df - 2 ln t (x^2 and smaller
    // terms are below a rounding error).
    const double ln_x = math::log(df) - 2.0 * math::log(t);
    return {a * ln_x - math::log(df) - log_beta_f64(a, 0.5), -df};
  }
  const Split s = split(t, df);
  const BetaRatio r = incomplete_beta_ratio_f64(a, 0.5, s.x, s.y);
  const double g = 0.5 * (central ? r.complement : r.value);
  const double front = beta_front_factor_f64(a, 0.5, s.x, s.y);
  return {math::log(g), (central ? front : -front) / g};
}

// The standard normal deviate with upper tail p <= 1/2, to about 4.5e-4
// (Abramowitz and Stegun 26.2.23): a starting value only.
double normal_start(double p) {
  const double t = std::sqrt(-2.0 * math::log(p));
  return t - (2.515517 + (0.802853 + 0.010328 * t) * t) / (1.0 + (1.432788 + (0.189269 + 0.001308 * t) * t) * t);
}

// Hill's algorithm 396: t > 0 with P(|T| > t) = two_sided, n > 2.
double hill_start(double two_sided, double n) {
  const double a = 1.0 / (n - 0.5);
  const double b = 48.0 / (a * a);
  double c = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36;
  const double d = ((94.5 / (b + c) - 3.0) / b + 1.0) * std::sqrt(a * kPi / 2.0) * n;
  const double x0 = d * two_sided;
  double y = math::pow(x0, 2.0 / n);
  if (y > 0.05 + a) {
    const double x = normal_start(0.5 * two_sided);
    y = x * x;
    if (n < 5.0) c += 0.3 * (n - 4.5) * (x + 0.6);
    c = (((0.05 * d * x - 5.0) * x - 7.0) * x - 2.0) * x + b + c;
    y = (((((0.4 * y + 6.3) * y + 36.0) * y + 94.5) / c - y - 3.0) / b + 1.0) * x;
    y = a * y * y;
    y = y > 0.002 ? math::exp(y) - 1.0 : 0.5 * y * y + y;
  } else {
    y = ((1.0 / (((n + 6.0) / (n * y) - 0.089 * d - 0.822) * (n + 2.0) * 3.0) + 0.5 / (n + 4.0)) * y - 1.0) *
            (n + 1.0) / (n + 2.0) +
        1.0 / y;
  }
  return std::sqrt(n * y);
}

// t > 0 with upper tail `tail` in (0, 1/2); `middle` = 1/2 - tail, exact.
double positive_quantile(double tail, double middle, double df) {
  const bool central = tail > 0.25;
  if (df == 1.0) {
    // The Cauchy distribution: t = cot(pi tail) = tan(pi middle).
    double s, c;
    math::sincos(kPi * (central ? middle : tail), s, c);
    return central ? s / c : c / s;
  }
  if (df == 2.0) return (middle + middle) / std::sqrt(2.0 * tail * (0.5 - tail + 0.5));
  double t = df > 2.0 ? hill_start(tail + tail, df) : 1.0 / math::pow(tail, 1.0 / df);
  if (!(t > 0.0 && t < kInf)) t = normal_start(tail);
  const double ln_target = math::log(central ? middle : tail);
  double last = kInf;
  for (int iteration = 0; iteration < 100; ++iteration) {
    const LogTail g = log_tail(t, df, central);
    double step;
    if (g.value == -kInf) {
      step = -1.0;  // the tail underflowed: t is far too large
    } else {
      step = -(g.value - ln_target) / g.slope;
      if (!std::isfinite(step)) break;
      step = std::max(-4.0, std::min(4.0, step));
    }
    t *= math::exp(step);
    const double size = std::fabs(step);
    if (size <= 4e-16 || (size >= last && size < 1e-14)) break;
    last = size;
  }
  return t;
}

}  // namespace

double student_t_cdf_f64(double t, double df) {
  if (!(df > 0.0) || std::isnan(t)) return kNaN;
  if (t == 0.0) return 0.5;
  const double at = std::fabs(t);
  if (at == kInf) return t < 0.0 ? 0.0 : 1.0;
  const Split s = split(at, df);
  const BetaRatio r = incomplete_beta_ratio_f64(0.5 * df, 0.5, s.x, s.y);
  return t < 0.0 ? 0.5 * r.value : 0.5 + 0.5 * r.complement;
}

double student_t_quantile_f64(double p, double df) {
  if (!(df > 0.0) || !(p >= 0.0 && p <= 1.0)) return kNaN;
  if (p == 0.0) return -kInf;
  if (p == 1.0) return kInf;
  if (p == 0.5) return 0.0;
  const double tail = p < 0.5 ? p : 0.5 - p + 0.5;  // 1 - p is exact for p >= 1/2
  const double t = positive_quantile(tail, 0.5 - tail, df);
  return p < 0.5 ? -t : t;
}

}  // namespace vrax::special
