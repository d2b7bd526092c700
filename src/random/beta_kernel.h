// The per-deviate methods of the beta sampler, for any uniform source with
// next() and pair(): Johnk's method (Johnk 1964; both parameters below 1),
// inversion (one of them 1), Atkinson and Whittaker's switching method (one
// below 1, the other above), Cheng's BB (Cheng 1978, algorithm BB; both
// above 1) and the law's limit where PIN + QIN overflows REAL.  Each
// method's set-up is made once and kept in its object; every deviate is
// clamped so that 0 and 1 never occur.
#pragma once

#include <cmath>
#include <cstdint>

#include "math/log.h"
#include "math/exp.h"
#include "math/pow.h"
#include "math/quick_in_range.h"
#include "core/real.h"
#include "random/cheng_attempt.h"

namespace vrax::detail {

constexpr float kBetaLowest = 0x1p-24f;          // AMACH(3)
constexpr float kBetaHighest = 1.0f - 0x1p-23f;  // 1 - AMACH(4)

inline float beta_clamped(float x) {
  if (x >= 1.0f) x = kBetaHighest;
  if (x <= kBetaLowest) x = kBetaLowest;
  return x;
}

// PIN > 0 and QIN > 0, false for NaN.
inline bool valid_beta_parameters(float pin, float qin) { return pin > 0.0f && qin > 0.0f; }

// Johnk: X = U1^(1/PIN), Y = U2^(1/QIN), accepted when X + Y <= 1, giving
// X/(X + Y).  With both parameters below 0.5 most powers underflow; a pair
// whose X falls below 2^-24 has its ratio formed from logarithms instead.
class JohnkMethod {
 public:
  JohnkMethod(float pin, float qin)
      : pin_(pin), qin_(qin), rp_(held(1.0 / pin)), rq_(held(1.0 / qin)), small_(rp_ > 2.0 && rq_ > 2.0) {}

  template <class Stream>
  float deviate(Stream& stream) const {
    for (;;) {
      float f1, f2;
      stream.pair(f1, f2);
      const double u1 = f1, u2 = f2;
      const float x = held(math::pow(u1, rp_));
      const float y = held(math::pow(u2, rq_));
      const float s = held(static_cast<double>(x) + y);
      if (s > 1.0f) continue;
      // With a parameter of 0.5 or more, X >= U1^2 or Y >= U2^2 keeps the
      // sum above 10^-19, and X/S is accurate wherever it exceeds 2^-24.
      return beta_clamped(small_ && x < kBetaLowest ? ratio_from_logarithms(u1, u2)
                                                    : held(static_cast<double>(x) / s));
    }
  }

 private:
  // X/(X + Y) = 1/(1 + Y/X) from the logarithms ln X = ln U1/PIN and
  // ln Y = ln U2/QIN, carried in double, for a pair whose X fell below
  // 2^-24, where X, Y and their sum may have underflowed in REAL.  Neither
  // logarithm overflows for any positive PIN, QIN, subnormals included
  // (1/PIN may overflow REAL), so the ratio is never NaN.
  float ratio_from_logarithms(double u1, double u2) const {
    const double ln_y_over_x = math::log(u2) / qin_ - math::log(u1) / pin_;
    return held(1.0 / (1.0 + math::exp(ln_y_over_x)));
  }

  float pin_, qin_;
  double rp_, rq_;
  bool small_;
};

// PIN = 1 or QIN = 1: the distribution function is a power, inverted
// directly, one uniform per deviate.
class BetaInversion {
 public:
  BetaInversion(float pin, float qin)
      : complemented_(qin != 1.0f), exponent_(held(1.0 / (qin == 1.0f ? pin : qin))) {}

  float of_uniform(float u) const {
    const double power = math::pow(static_cast<double>(u), exponent_);
    return beta_clamped(complemented_ ? held(1.0 - power) : held(power));
  }

 private:
  bool complemented_;
  double exponent_;
};

// Both parameters above 1 and PIN + QIN beyond the largest REAL, or one of
// them infinite: the limit of the beta law, where Cheng's BB and B4PE
// cannot be set up (their REAL A + B overflows, and Cheng's
// BETA = sqrt((AL - 2)/(2AB - AL)) is inf/inf).
//  - Both finite: the law has mean c = PIN/(PIN + QIN) and standard
//    deviation sqrt(c (1 - c)/(PIN + QIN + 1)) < 2^-65, far below a REAL's
//    resolution, so every deviate is c.  It is formed as 1/(1 + QIN/PIN),
//    whose quotient cannot overflow double, rounded to REAL and clamped
//    into [2^-24, 1 - 2^-23].
//  - PIN infinite, QIN finite: the law tends to a point at 1 (1 - 2^-23
//    after the clamp); QIN infinite, PIN finite: to a point at 0 (2^-24).
//  - Both infinite: there is no limit, the law's limit depending on the
//    path along which both grow; the deviate is 0.5, the limit along
//    PIN = QIN and the value both equal finite parameters give.
// The deviate is the inversion of that one-point law: every uniform maps
// to the point.  A point needs no randomness, but the limit draws one
// uniform per deviate, as the inversion for a parameter of 1 does: every
// beta deviate, whatever its parameters, is then a draw from the stream,
// and a run whose shapes grow past the edge still moves its stream on
// with each deviate, as it did just below it.
class BetaLimit {
 public:
  BetaLimit(float pin, float qin) : value_(point(pin, qin)) {}

  float of_uniform(float) const { return value_; }

 private:
  // Clamped into [2^-24, 1 - 2^-23] from both sides: near 1 the ratio may
  // round to 1 - 2^-24, which beta_clamped leaves.
  static float point(float pin, float qin) {
    if (pin == qin) return 0.5f;  // both infinite, or the exact ratio
    const float c = held(1.0 / (1.0 + static_cast<double>(qin) / pin));
    return c > kBetaHighest ? kBetaHighest : c < kBetaLowest ? kBetaLowest : c;
  }

  float value_;
};

// Atkinson and Whittaker's switching method for A < 1 < B: a power majorant
// left of the switch point T and another right of it.  The deviates are
// complemented when A is QIN.
class SwitchingMethod {
 public:
  SwitchingMethod(float pin, float qin)
      : complemented_(qin < 1.0f),
        a_(complemented_ ? qin : pin),
        b_(complemented_ ? pin : qin),
        t_(held((1.0 - a_) / (b_ + 1.0 - a_))),
        ta_(held(math::pow(t_, a_ - 1.0))),
        ps_(held(t_ * b_ / (t_ * b_ + a_ * math::pow(1.0 - t_, b_)))),
        ra_(held(1.0 / a_)),
        rb_(held(1.0 / b_)) {}

  template <class Stream>
  float deviate(Stream& stream) const {
    float x;
    for (;;) {
      float f1, f2;
      stream.pair(f1, f2);
      const double u1 = f1, u2 = f2;
      if (u1 <= ps_) {
        x = held(t_ * math::pow(u1 / ps_, ra_));
        if (u2 <= math::pow(1.0 - x, b_ - 1.0)) break;
      } else {
        x = held(1.0 - (1.0 - t_) * math::pow((1.0 - u1) / (1.0 - ps_), rb_));
        if (u2 * ta_ <= math::pow(static_cast<double>(x), a_ - 1.0)) break;
      }
    }
    return beta_clamped(complemented_ ? held(1.0 - x) : x);
  }

 private:
  bool complemented_;
  double a_, b_, t_, ta_, ps_, ra_, rb_;
};

// Cheng's BB (Cheng 1978, algorithm BB) for both parameters above 1 whose
// sum AL is a finite REAL: a log-logistic majorant, with two quick
// acceptance tests before the exact one.
//
// Each attempt is first made from quick evaluations of its logarithms and
// exponentials (random/cheng_attempt.h, the same steps the beta fill makes
// in vector lanes), whose error bounds settle the roundings to REAL of V, W
// and TT and the exact test unless one of them is too close to call; then,
// and only then, the attempt is made again with the exact functions.
// Either way it gives the bits of the exact steps (exact_attempt).
class ChengMethod {
 public:
  static constexpr float kLn4 = kChengLn4;
  static constexpr float kOnePlusLn5 = kChengOnePlusLn5;

  ChengMethod(float pin, float qin) : a_is_pin_(!(qin < pin)) {
    a_ = a_is_pin_ ? pin : qin;
    b_ = a_is_pin_ ? qin : pin;
    al_ = held(a_ + b_);
    beta_ = held(std::sqrt((al_ - 2.0) / (2.0 * a_ * b_ - al_)));
    gamma_ = held(a_ + 1.0 / beta_);
    setup_ = {a_, b_, al_, beta_, gamma_, 1.0 / al_};
  }

  // Whether the attempt of the uniforms U1, U2 is accepted, and its W.
  struct Attempt {
    bool accepted;
    double w;
  };

  // The attempt by the exact functions: the method's definition.  Out of
  // line: after a quick attempt it is rare.
  [[gnu::noinline]] Attempt exact_attempt(double u1, double u2) const {
    const double a = a_, b = b_, al = al_, beta = beta_, gamma = gamma_;
    const double v = held(beta * math::log(u1 / (1.0 - u1)));
    const double w = held(a * math::exp(v));
    const double z = held(u1 * u1 * u2);
    const double rr = held(gamma * v - kLn4);
    const double s = held(a + rr - w);
    const double tt = held(math::log(z));
    const double exact = rr + al * math::log(al / (b + w));
    const bool accepted = (s + kOnePlusLn5 >= 5.0 * z) | (s >= tt) | !(exact < tt);
    return {accepted, w};
  }

  // The same attempt from the quick evaluations: cheng_quick_attempt in
  // one lane; `sure` is false where their bounds leave a rounding or the
  // exact test open.
  using QuickAttempt = ChengQuickAttempt<1>;
  QuickAttempt quick_attempt(double u1, double u2) const { return cheng_quick_attempt<1>(setup_, u1, u2); }

  template <class Stream>
  float deviate(Stream& stream) const {
    double w;
    for (;;) {
      float f1, f2;
      stream.pair(f1, f2);
      const QuickAttempt quick = quick_attempt(f1, f2);
      if (quick.sure) [[likely]] {
        if (quick.accepted) {
          w = quick.w;
          break;
        }
      } else {
        const Attempt exact = exact_attempt(f1, f2);
        if (exact.accepted) {
          w = exact.w;
          break;
        }
      }
    }
    const double bw = held(b_ + w);
    return beta_clamped(held((a_is_pin_ ? w : static_cast<double>(b_)) / bw));
  }

  // The set-up, for code that makes the same steps on several attempts at
  // once (cheng_quick_attempt), and whether A is PIN.
  const ChengSetup& setup() const { return setup_; }
  bool a_is_pin() const { return a_is_pin_; }

 private:
  bool a_is_pin_;
  Real a_, b_, al_, beta_, gamma_;
  ChengSetup setup_;
};

// Reports RNBET's argument errors (NR < 1, PIN or QIN not positive); ends
// the process.
void report_beta_arguments(std::int32_t nr, float pin, float qin);

}  // namespace vrax::detail
