// The inverse in x of the regularized incomplete beta function, in double
// precision: the initial approximation of Majumder and Bhattacharjee
// (AS 63/64) as refined by Cran, Martin and Jackson (AS 109), then Newton's
// method on the logarithms, inside a bracket that bisection keeps when a
// step leaves it.
//
// The point is held as the pair x, y = 1 - x with the smaller of the two as
// the variable that steps, so that a root near 1 keeps the digits of its
// distance from 1, and the residual is taken on the smaller tail.
#include <algorithm>
#include <cmath>
#include <limits>

#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "special/incomplete_beta_f64.h"

namespace vrax::special {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A point of [0, 1] as x and y = 1 - x; the smaller of the two is the one
// that steps, the larger is 1 minus it (exact, being at least 1/2).
struct Point {
  double x, y;
};

Point small_x(double x) { return {x, 0.5 - x + 0.5}; }
Point small_y(double y) { return {0.5 - y + 0.5, y}; }
Point at_x(double x) { return x <= 0.5 ? small_x(x) : small_y(0.5 - x + 0.5); }
Point at_y(double y) { return y <= 0.5 ? small_y(y) : small_x(0.5 - y + 0.5); }

// Whether p lies strictly between lo and hi, compared on its smaller
// coordinate.
bool inside(Point p, Point lo, Point hi) {
  return p.x <= 0.5 ? (p.x > lo.x && p.x < hi.x) : (p.y < lo.y && p.y > hi.y);
}

// The middle of a bracket: geometric in the smaller coordinate where the
// bracket spans orders of magnitude, so that a root near 0 or 1 is reached in
// a few halvings.
Point middle(Point lo, Point hi) {
  if (hi.x <= 0.5 && lo.x == 0.0) return small_x(hi.x / 1024.0);
  if (lo.y <= 0.5 && hi.y == 0.0) return small_y(lo.y / 1024.0);
  if (hi.x <= 0.5)
    return small_x(lo.x > 0.0 && hi.x > 4.0 * lo.x ? std::sqrt(lo.x * hi.x) : 0.5 * (lo.x + hi.x));
  if (lo.y <= 0.5)
    return small_y(hi.y > 0.0 && lo.y > 4.0 * hi.y ? std::sqrt(lo.y * hi.y) : 0.5 * (lo.y + hi.y));
  return at_x(0.5 * (lo.x + hi.x));
}

// The AS 109 starting value for I_x(a, b) = p, p <= 1/2.
double initial_x(double p, double a, double b) {
  const double lnbeta = log_beta_f64(a, b);
  double r = std::sqrt(-2.0 * math::log(p));
  const double z = r - (2.30753 + 0.27061 * r) / (1.0 + (0.99229 + 0.04481 * r) * r);
  double x;
  if (a > 1.0 && b > 1.0) {
    r = (z * z - 3.0) / 6.0;
    const double s = 1.0 / (a + a - 1.0), t = 1.0 / (b + b - 1.0);
    const double h = 2.0 / (s + t);
    const double w = z * std::sqrt(h + r) / h - (t - s) * (r + 5.0 / 6.0 - 2.0 / (3.0 * h));
    x = a / (a + b * math::exp(w + w));
  } else {
    r = b + b;
    double t = 1.0 / (9.0 * b);
    const double c = 1.0 - t + z * std::sqrt(t);
    t = r * c * c * c;
    if (t <= 0.0) {
      x = 1.0 - math::exp((math::log1p(-p) + math::log(b) + lnbeta) / b);
    } else {
      t = (4.0 * a + r - 2.0) / t;
      x = t <= 1.0 ? math::exp((math::log(p * a) + lnbeta) / a) : 1.0 - 2.0 / (t + 1.0);
    }
  }
  if (!(x > 0.0 && x < 1.0)) x = 0.5;
  return x;
}

// The x with I_x(a, b) = p and 1 - I_x(a, b) = q, p + q = 1: Newton's
// method on ln G - ln g against the logarithm of the smaller coordinate, G
// the smaller tail's side (I_x where p <= q, 1 - I_x otherwise) and g its
// target.  Both tails are close to powers of x (or of 1 - x) far out, where
// this converges in a step or two; near the root it is Newton's method on
// the tail itself.  A step that leaves the bracket of the values seen is a
// bisection.
double solve(double p, double q, double a, double b) {
  const bool lower = p <= q;
  const double target = lower ? p : q;
  Point pt = lower ? at_x(initial_x(p, a, b)) : at_y(initial_x(q, b, a));
  Point lo{0.0, 1.0}, hi{1.0, 0.0};
  for (int iteration = 0; iteration < 200; ++iteration) {
    const BetaRatio r = incomplete_beta_ratio_f64(a, b, pt.x, pt.y);
    const double g = lower ? r.value : r.complement;
    const double h = g > 0.0 ? math::log(g / target) : -std::numeric_limits<double>::infinity();
    if (h == 0.0) return pt.x;
    // I_x rises with x and its complement falls: h > 0 is above the root
    // where the value is followed, below it where the complement is.
    if ((h > 0.0) == lower)
      hi = pt;
    else
      lo = pt;
    // d h / d ln v for v the smaller coordinate, from dI/dx = front / (x y).
    const double front = beta_front_factor_f64(a, b, pt.x, pt.y);
    const double slope = pt.x <= 0.5 ? (lower ? front : -front) / (pt.y * g) : (lower ? -front : front) / (pt.x * g);
    double step = -h / slope;
    Point next = middle(lo, hi);
    if (std::isfinite(step)) {
      step = std::max(-700.0, std::min(700.0, step));
      next = pt.x <= 0.5 ? at_x(pt.x * math::exp(step)) : at_y(pt.y * math::exp(step));
      if (!inside(next, lo, hi)) next = middle(lo, hi);
    }
    if (!inside(next, lo, hi)) return pt.x;
    const double before = std::min(pt.x, pt.y), after = std::min(next.x, next.y);
    pt = next;
    if (std::fabs(after - before) <= 4e-16 * after) return pt.x;
  }
  return pt.x;
}

bool valid_parameters(double a, double b) {
  return a > 0.0 && b > 0.0 && a < std::numeric_limits<double>::infinity() &&
         b < std::numeric_limits<double>::infinity();
}

}  // namespace

double inverse_incomplete_beta_f64(double p, double a, double b) {
  if (!valid_parameters(a, b) || !(p >= 0.0 && p <= 1.0)) return kNaN;
  if (p == 0.0) return 0.0;
  if (p == 1.0) return 1.0;
  return solve(p, 0.5 - p + 0.5, a, b);
}

double inverse_incomplete_beta_complement_f64(double q, double a, double b) {
  if (!valid_parameters(a, b) || !(q >= 0.0 && q <= 1.0)) return kNaN;
  if (q == 0.0) return 1.0;
  if (q == 1.0) return 0.0;
  return solve(0.5 - q + 0.5, q, a, b);
}

}  // namespace vrax::special
