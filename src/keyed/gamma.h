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
#include <cstdint>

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

// The squeezes of one attempt: true where (x, u) is accepted without the
// logarithms; v = (1 + c x)^3 and t = v - 1 are set where c x > -1.
[[gnu::always_inline]] inline bool gamma_squeezed(double x, double u, double d, double c, double& t,
                                                  double& v) {
  const double cx = c * x;
  if (cx <= -1.0) return false;
  t = cx * (3.0 + cx * (3.0 + cx));  // (1 + c x)^3 - 1
  v = 1.0 + t;
  // Within about 6e-6 above c x = -1 the rounded t may reach -1 or below,
  // where the exact v = (1 + c x)^3 is positive but below about 2e-16: the
  // attempt is rejected, not returned as a deviate of 0 or below (which
  // made a beta NaN).  The exact test would accept such an attempt with a
  // probability below e^(-30 d) (2e-9 at the smallest d, 2/3), in a window
  // that about 3 attempts in 10^7 reach.
  if (!(v > 0.0)) {
    t = -1.0;
    return false;
  }
  const double x2 = x * x;
  if (u < 1.0 - 0.0331 * (x2 * x2)) return true;
  // A second squeeze before the logarithms: ln u <= 2 (u - 1) / (u + 1)
  // for u <= 1, and log1p(t) - t >= -t^2 / (2 + t) for t >= 0,
  // >= -t^2/2 + t^3/3 - t^4 / (4 (1 + t)) for -1 < t < 0 (its series).
  const double t2 = t * t;
  const double lower = t >= 0.0 ? -t2 / (2.0 + t) : t2 * (-0.5 + t * (1.0 / 3.0)) - 0.25 * (t2 * t2) / v;
  return 2.0 * (u - 1.0) / (u + 1.0) < 0.5 * x2 + d * lower;
}

// The exact test of an attempt the squeezes leave open.
[[gnu::always_inline]] inline bool gamma_accepted(double x, double u, double d, double t) {
  return math::log(u) < 0.5 * (x * x) + d * (math::log1p(t) - t);
}

// Marsaglia and Tsang's deviate of shape d + 1/3 >= 1.
inline double marsaglia_tsang(Draws& draws, double d, double c) {
  for (;;) {
    const double x = standard_normal(draws);
    if (c * x <= -1.0) continue;  // v would not be positive; no u is drawn
    const double u = draws.open_unit();
    double t = 0.0, v = 0.0;
    if (gamma_squeezed(x, u, d, c, t, v) || gamma_accepted(x, u, d, t)) return d * v;
  }
}

// The same out of line, for the loops whose quick path is inline.
[[gnu::noinline]] inline double marsaglia_tsang_out_of_line(Draws& draws, double d, double c) {
  return marsaglia_tsang(draws, d, c);
}

// The first attempt from a value's four first words where the normal is in
// its ziggurat's rectangles and the attempt is accepted (about 97 % of
// values at shape 2.5): true with y, the value marsaglia_tsang gives from
// the same words.
[[gnu::always_inline]] inline bool marsaglia_tsang_quick(const std::uint32_t* w, double d, double c,
                                                         double& y) {
  double x;
  if (!normal_rectangle(word_pair(w[0], w[1]), x)) return false;
  const double u = 1.0 - unit_of_bits(word_pair(w[2], w[3]));
  double t = 0.0, v = 0.0;
  if (!gamma_squeezed(x, u, d, c, t, v) && (c * x <= -1.0 || !gamma_accepted(x, u, d, t))) return false;
  y = d * v;
  return true;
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
