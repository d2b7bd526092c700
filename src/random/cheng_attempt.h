// One attempt of Cheng's BB (Cheng 1978, algorithm BB) from quick
// evaluations of its logarithms and exponentials (math/quick_in_range.h),
// written once for 1 to N attempts side by side: N = 1 is the scalar
// sampler's quick attempt (random/beta_kernel.h), N = 2 and 4 the beta
// fill's vector lanes (modern/beta_fill.cpp).  The error bounds of the
// quick evaluations settle the roundings to REAL of V, W and TT and the
// exact test unless one of them is too close to call; such an attempt is
// left open, for the exact attempt (ChengMethod::exact_attempt) to make.
#pragma once

#include "math/one_lane.h"

namespace vrax::detail {

// The constants of the tests: ln 4, and 1 + ln 5, held as REAL.
inline constexpr float kChengLn4 = 1.386294f;
inline constexpr float kChengOnePlusLn5 = 2.609438f;

// Cheng's set-up in double (A <= B the parameters, AL = A + B, BETA and
// GAMMA held as REAL), and 1/AL.
struct ChengSetup {
  double a, b, al, beta, gamma, inverse_al;
};

// The half-widths of the intervals the quick values lie in, relative to
// the value, and the range of the quick exponential:
// V = BETA ln Q and TT = ln Z: within 2^-44.96 (quick_log's 2^-45, log's 0.504 ulp, the product's rounding).
inline constexpr double kChengLogSpread = 0x1p-44;
// W = A e^V: within 2^-42.98 of A exp(V) rounded (quick_exp's 2^-43 and the same roundings).
inline constexpr double kChengExpSpread = 0x1p-42;
// The exact test's margin over AL + |TT| + |RR|: ln(AL/G) is within 2^-42.8 + 2^-50.5 (|TT| + 2 |RR|)/AL.
inline constexpr double kChengTestMargin = 0x1p-40;
// quick_exp_of_small's range, |Y| < 512.
inline constexpr double kChengQuickExpRange = 512.0;

// The result of N attempts: which are accepted and their W, where `sure`;
// an attempt not sure is left open.
template <int N>
struct ChengQuickAttempt {
  math::lanes::Truths<N> accepted, sure;
  math::lanes::Values<N> w;
};

// Takes the truth of a step's rounding or test into `sure`, and tells
// whether the attempts stop there because it is left open: a single
// attempt stops at once, its remaining steps being of no use (`sure` stays
// true on the path that goes on); attempts in lanes go on, for the lanes
// still sure.
template <int N>
[[gnu::always_inline]] inline bool cheng_stops_open(math::lanes::Truths<N>& sure, math::lanes::Truths<N> settled) {
  if constexpr (N == 1) {
    return !settled;
  } else {
    sure &= settled;
    return false;
  }
}

// The attempts of the uniform pairs (U1, U2), lane by lane:
//  - V = BETA ln Q held as REAL, Q = U1/(1 - U1) rounded: p = BETA
//    quick_log(Q) is within 2^-44.96 |p| of BETA log(Q) rounded (the
//    quick bound 2^-45, log's 0.504 ulp and the two products' roundings),
//    so V is the REAL of p when both ends of p -/+ d, d = 2^-44 |p|,
//    round to the same REAL.  The same for TT = ln Z with p = quick_log(Z),
//    and for W = A e^V with A quick_exp(V), within 2^-42.98 of A exp(V)
//    (d = 2^-42 p).
//  - The exact test AL ln(AL/(B + W)) >= TT - RR, after the quick tests,
//    is AL >= G = (B + W) e^Y with Y = (TT - RR)/AL, which the exponential
//    decides without the logarithm of the quotient: ln(AL/G) is within
//    2^-42.8 + 2^-50.5 (|TT| + 2 |RR|)/AL of the exact test's value over
//    AL, rounding errors of both included, so G <= AL - M accepts and
//    G >= AL + M rejects, M = 2^-40 (AL + |TT| + |RR|) (TT <= 0).
// tests/math/lanes_test.cpp and tools/math_checks/lane_checks.cpp check them
// at every width, on near ties of the exact test included.
template <int N>
[[gnu::always_inline]] inline ChengQuickAttempt<N> cheng_quick_attempt(const ChengSetup& c,
                                                                       math::lanes::Values<N> u1,
                                                                       math::lanes::Values<N> u2) {
  namespace lanes = math::lanes;
  using D = lanes::Values<N>;
  using M = lanes::Truths<N>;
  constexpr double kLn4 = kChengLn4, kOnePlusLn5 = kChengOnePlusLn5;
  const ChengQuickAttempt<N> open = {M{}, M{}, D{}};
  // Q is a positive normal number (U1 in [2^-31, 1 - 2^-24]), and
  // |V| < 23 (BETA < 1 for parameters above 1).
  const D p = c.beta * lanes::quick_log_of_normal<N>(u1 / (1.0 - u1));
  const D dp = lanes::magnitude<N>(p) * kChengLogSpread;
  const D v = lanes::held(p);
  M sure = D{} == D{};  // every lane
  if (cheng_stops_open<N>(sure, lanes::held(p - dp) == lanes::held(p + dp))) [[unlikely]]
    return open;
  const D pw = c.a * lanes::quick_exp_of_small<N>(v);
  const D dw = pw * kChengExpSpread;
  const D w = lanes::held(pw);
  if (cheng_stops_open<N>(sure, lanes::held(pw - dw) == lanes::held(pw + dw))) [[unlikely]]
    return open;
  const D z = lanes::held(u1 * u1 * u2);
  const D lz = lanes::quick_log_of_normal<N>(z);  // negative: Z < 1
  const D dz = lz * -kChengLogSpread;
  const D tt = lanes::held(lz);
  if (cheng_stops_open<N>(sure, lanes::held(lz - dz) == lanes::held(lz + dz))) [[unlikely]]
    return open;
  // The decision without branches: which of the tests decides varies
  // from one attempt to the next.
  const D rr = lanes::held(c.gamma * v - kLn4);
  const D s = lanes::held(c.a + rr - w);
  const M quick = (s + kOnePlusLn5 >= 5.0 * z) | (s >= tt);
  const D y = (tt - rr) * c.inverse_al;
  const D g = lanes::quick_exp_of_small<N>(y) * (c.b + w);
  const D margin = (c.al + (lanes::magnitude<N>(rr) - tt)) * kChengTestMargin;
  const M accept = g <= c.al - margin, reject = g >= c.al + margin;
  // quick_exp_of_small needs |Y| < 512 when the exact test decides.
  const M decided = quick | ((accept | reject) & (lanes::magnitude<N>(y) < kChengQuickExpRange));
  if (cheng_stops_open<N>(sure, decided)) [[unlikely]]
    return open;
  const M accepted = quick | accept;
  return {accepted, sure, w};
}

}  // namespace vrax::detail
