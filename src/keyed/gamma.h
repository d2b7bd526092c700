// Gamma deviates of unit scale.  Shape a >= 1: Marsaglia and Tsang's method
// ("A simple method for generating gamma variables", 2000): d = a - 1/3,
// c = 1/sqrt(9 d), a normal x and v = (1 + c x)^3 give d v when
// u < 1 - 0.0331 x^4 (the squeeze) or ln u < x^2/2 + d (1 - v + ln v); the
// last term is formed as d (log1p(t) - t), t = v - 1, which keeps it
// accurate for shapes of 10^6 and far beyond, and a second squeeze on
// bounds of both logarithms spares most of their evaluations.  One normal and one uniform
// an attempt, accepted with probability above 0.95.
// Shape a < 1: Marsaglia and Tsang's boost, X = Y U^(1/a) with Y of shape
// a + 1, done in logarithms, ln X = ln Y + ln(U) / a: for tiny shapes most
// of the mass lies below the smallest double (for a = 1e-3 half of it below
// the smallest normal), and X = exp(ln X) is then the rounding of the
// deviate, 0 where it underflows.
#pragma once

#include <cmath>

#include "keyed/blocks.h"
#include "keyed/normal.h"
#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"

namespace vrax::keyed {

struct GammaSetup {
  double shape;
  bool boosted;  // shape < 1: Y of shape + 1, then the power of U
  double d, c;
};

inline GammaSetup gamma_setup(double shape) {
  GammaSetup s{};
  s.shape = shape;
  s.boosted = shape < 1.0;
  s.d = (s.boosted ? shape + 1.0 : shape) - 1.0 / 3.0;
  s.c = 1.0 / (3.0 * std::sqrt(s.d));  // 9 d would overflow for the largest shapes
  return s;
}

// Marsaglia and Tsang's deviate of shape d + 1/3 >= 1.
inline double marsaglia_tsang(Draws& draws, double d, double c) {
  for (;;) {
    const double x = standard_normal(draws), cx = c * x;
    if (cx <= -1.0) continue;
    const double t = cx * (3.0 + cx * (3.0 + cx));  // (1 + c x)^3 - 1
    const double v = 1.0 + t;
    const double u = draws.open_unit();
    const double x2 = x * x;
    if (u < 1.0 - 0.0331 * (x2 * x2)) return d * v;
    // A second squeeze before the logarithms: ln u <= u - 1, and
    // log1p(t) - t >= -t^2/2 for t >= 0, >= -t^2 / (2 (1 + t)) for t < 0.
    const double lower = t >= 0.0 ? -0.5 * (t * t) : -0.5 * (t * t) / v;
    if (u - 1.0 < 0.5 * x2 + d * lower) return d * v;
    if (math::log(u) < 0.5 * x2 + d * (math::log1p(t) - t)) return d * v;
  }
}

// ln X of a deviate X of shape s.shape as ln Y + ln(U) / shape: ln U = 0
// for the shapes of 1 or more, which draw no U.
struct LogGamma {
  double log_y, log_u;
  double value(double shape) const { return log_u == 0.0 ? log_y : log_y + log_u / shape; }
};

inline LogGamma log_gamma_parts(Draws& draws, const GammaSetup& s) {
  const double y = marsaglia_tsang(draws, s.d, s.c);
  if (!s.boosted) return {math::log(y), 0.0};
  const double log_y = math::log(y);
  return {log_y, math::log(draws.open_unit())};
}

// ln X (for the boosted shapes, without forming X).
inline double log_standard_gamma(Draws& draws, const GammaSetup& s) {
  return log_gamma_parts(draws, s).value(s.shape);
}

inline double standard_gamma(Draws& draws, const GammaSetup& s) {
  if (!s.boosted) return marsaglia_tsang(draws, s.d, s.c);
  return math::exp(log_standard_gamma(draws, s));
}

}  // namespace vrax::keyed
