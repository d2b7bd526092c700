// The root search shared by the inverse beta and chi-square distributions:
// a bracket found by doubling steps from a start point, then secant steps
// with the Illinois safeguard (the stale end's value halved, and a
// bisection when halving does not help).  Trial points and function values
// are held as float; the bracket's width and midpoint are formed in double.
#pragma once

#include <cmath>

#include "core/real.h"

namespace vrax::detail {

struct Bracket {
  float xl, fl, xr, fr;
};

// A point that the search must not pass below zero is moved there.
inline float at_least_zero(float x, bool clamp) { return clamp && x < 0.0f ? 0.0f : x; }

// Doubles `step` from xl until f changes sign between xl and xr, at most
// 100 passes; xl moves on with every pass, fl keeps its first value.
// Returns false when no sign change was found (xr then holds the last try).
template <class F>
bool expand_bracket(F&& f, Bracket& b, float step, bool clamp) {
  for (int pass = 1; pass <= 100; ++pass) {
    step = held(2.0 * step);
    b.xr = at_least_zero(held(double(b.xl) + step), clamp);
    b.fr = f(b.xr);
    if (double(b.fr) * b.fl < 0.0) return true;
    b.xl = b.xr;
  }
  return false;
}

// At most 100 refinement steps; stops when the bracket is shorter than eps
// relative to its midpoint (absolute at a zero midpoint).  Returns false
// when the steps ran out.  The midpoint is not rounded to float for the
// test: rounded, a bracket of one float spacing just above a power of two
// would never pass it.
template <class F>
bool refine_bracket(F&& f, Bracket& b, float eps, bool clamp) {
  bool bisect = false;
  for (int step = 0; step < 100; ++step) {
    const double xmid = (double(b.xr) + b.xl) / 2.0;
    const double dfr = double(b.fr) - b.fl;
    const double dx = double(b.xr) - b.xl;
    if (xmid != 0.0 ? std::fabs(dx) < std::fabs(eps * xmid) : std::fabs(dx) < eps) return true;
    float xt = held(bisect ? xmid : b.xr - b.fr / dfr * dx);
    bisect = false;
    xt = at_least_zero(xt, clamp);
    const float ft = f(xt);
    if (double(ft) * b.fr <= 0.0) {
      b.xl = b.xr;
      b.fl = b.fr;
    } else {
      b.fl = b.fl / 2.0f;
      if (std::fabs(b.fl) < std::fabs(ft)) {
        b.fl = b.fl * 2.0f;
        bisect = true;
      }
    }
    b.xr = xt;
    b.fr = ft;
  }
  return false;
}

// max(q, 0.01) as the slope of the first secant; a NaN slope takes 0.01.
inline float first_slope(double q) { return q > 0.01f ? held(q) : 0.01f; }

}  // namespace vrax::detail
