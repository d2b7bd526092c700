// Beta deviates.  Every method draws from the one uniform stream in a fixed
// order (in pairs, all at once for the inversion, or one at a time), and
// every deviate is clamped into [2^-24, 1 - 2^-23] so that 0 and 1 never occur.
#include "random/beta.h"

#include <algorithm>
#include <cmath>

#include "errors/errors.h"
#include "random/real.h"
#include "random/uniform.h"

namespace vrax {
namespace {

constexpr float kLowest = 0x1p-24f;           // AMACH(3)
constexpr float kHighest = 1.0f - 0x1p-23f;   // 1 - AMACH(4)

inline float clamped(float x) {
  if (x >= 1.0f) x = kHighest;
  if (x <= kLowest) x = kLowest;
  return x;
}

using detail::held;
using detail::Real;

// Johnk's ratio X/(X + Y) = 1/(1 + Y/X) from the logarithms ln X = ln U1/PIN
// and ln Y = ln U2/QIN, carried in double: for a pair whose X fell below
// 2^-24, where X, Y and their sum may have underflowed in REAL.  Neither
// logarithm overflows for any positive PIN, QIN, subnormals included (1/PIN
// may overflow REAL), so the ratio is never NaN.
float ratio_from_logarithms(double u1, double u2, float pin, float qin) {
  const double ln_y_over_x = std::log(u2) / qin - std::log(u1) / pin;
  return held(1.0 / (1.0 + std::exp(ln_y_over_x)));
}

// Johnk: X = U1^(1/PIN), Y = U2^(1/QIN), accepted when X + Y <= 1, giving
// X/(X + Y).  With both parameters below 0.5 most powers underflow; a pair
// whose X falls below 2^-24 has its ratio formed from logarithms instead.
[[gnu::flatten]] void johnk(std::int32_t nr, float pin, float qin, float* r) {
  const double rp = held(1.0 / pin), rq = held(1.0 / qin);
  const bool small = rp > 2.0 && rq > 2.0;
  for (std::int32_t i = 0; i < nr; ++i) {
    for (;;) {
      float f1, f2;
      uniform_pair(f1, f2);
      const double u1 = f1, u2 = f2;
      const float x = held(std::pow(u1, rp));
      const float y = held(std::pow(u2, rq));
      const float s = held(static_cast<double>(x) + y);
      if (s > 1.0f) continue;
      // With a parameter of 0.5 or more, X >= U1^2 or Y >= U2^2 keeps the
      // sum above 10^-19, and X/S is accurate wherever it exceeds 2^-24.
      r[i] = clamped(small && x < kLowest ? ratio_from_logarithms(u1, u2, pin, qin)
                                          : held(static_cast<double>(x) / s));
      break;
    }
  }
}

// PIN = 1 or QIN = 1: the distribution function is a power, inverted
// directly; all NR uniforms are drawn first.
void inversion(std::int32_t nr, float pin, float qin, float* r) {
  RNUN(nr, r);
  if (qin == 1.0f) {
    const double e = held(1.0 / pin);
    for (std::int32_t i = 0; i < nr; ++i) r[i] = clamped(held(std::pow(static_cast<double>(r[i]), e)));
  } else {
    const double e = held(1.0 / qin);
    for (std::int32_t i = 0; i < nr; ++i) r[i] = clamped(held(1.0 - std::pow(static_cast<double>(r[i]), e)));
  }
}

// Atkinson and Whittaker's switching method for A < 1 < B: a power majorant
// left of the switch point T and another right of it.  The deviates are
// complemented when A is QIN.
[[gnu::flatten]] void switching(std::int32_t nr, float pin, float qin, float* r) {
  const bool complemented = qin < 1.0f;
  const double a = complemented ? qin : pin;
  const double b = complemented ? pin : qin;
  const double t = held((1.0 - a) / (b + 1.0 - a));
  const double ta = held(std::pow(t, a - 1.0));
  const double ps = held(t * b / (t * b + a * std::pow(1.0 - t, b)));
  const double ra = held(1.0 / a), rb = held(1.0 / b);
  for (std::int32_t i = 0; i < nr; ++i) {
    float x;
    for (;;) {
      float f1, f2;
      uniform_pair(f1, f2);
      const double u1 = f1, u2 = f2;
      if (u1 <= ps) {
        x = held(t * std::pow(u1 / ps, ra));
        if (u2 <= std::pow(1.0 - x, b - 1.0)) break;
      } else {
        x = held(1.0 - (1.0 - t) * std::pow((1.0 - u1) / (1.0 - ps), rb));
        if (u2 * ta <= std::pow(static_cast<double>(x), a - 1.0)) break;
      }
    }
    r[i] = clamped(complemented ? held(1.0 - x) : x);
  }
}

// Cheng's BB for both parameters above 1: a log-logistic majorant, with two
// quick acceptance tests before the exact one.  Its three set-up values are
// kept for the last PIN and QIN, since a host asks for one deviate per call.
struct ChengSetup {
  float pin = 0.0f, qin = 0.0f;  // match no valid parameters
  bool a_is_pin = true;
  Real a, b, al, beta, gamma;
};

struct BetaState {
  ChengSetup cheng;
};

BetaState state;

const ChengSetup& cheng_setup(float pin, float qin) {
  ChengSetup& s = state.cheng;
  if (pin == s.pin && qin == s.qin) return s;
  s.a_is_pin = !(qin < pin);
  s.a = s.a_is_pin ? pin : qin;
  s.b = s.a_is_pin ? qin : pin;
  s.al = held(s.a + s.b);
  s.beta = held(std::sqrt((s.al - 2.0) / (2.0 * s.a * s.b - s.al)));
  s.gamma = held(s.a + 1.0 / s.beta);
  s.pin = pin;
  s.qin = qin;
  return s;
}

[[gnu::flatten]] void cheng(std::int32_t nr, float pin, float qin, float* r) {
  const ChengSetup& c = cheng_setup(pin, qin);
  const double a = c.a, b = c.b, al = c.al, beta = c.beta, gamma = c.gamma;
  for (std::int32_t i = 0; i < nr; ++i) {
    double w;
    for (;;) {
      float f1, f2;
      uniform_pair(f1, f2);
      const double u1 = f1, u2 = f2;
      const double v = held(beta * std::log(u1 / (1.0 - u1)));
      w = held(a * std::exp(v));
      const double z = held(u1 * u1 * u2);
      const double rr = held(gamma * v - 1.386294f);
      const double s = held(a + rr - w);
      // The two logarithms are formed whether or not the quick test
      // decides: one well-predicted branch costs less than three that
      // follow the uniforms.
      const double tt = held(std::log(z));
      const double exact = rr + al * std::log(al / (b + w));
      if ((s + 2.609438f >= 5.0 * z) | (s >= tt) | !(exact < tt)) break;
    }
    const double bw = held(b + w);
    r[i] = clamped(held((c.a_is_pin ? w : b) / bw));
  }
}

// Schmeiser and Babu's B4PE for both parameters above 1: a majorant of four
// rectangles and two triangles around the mode, between the inflection
// points, with exponential tails; below the rectangles a deviate needs one
// uniform and no function evaluation.
class B4pe {
 public:
  B4pe(float pin, float qin) {
    constexpr double kTol = 9.537e-7f;
    am_ = held(pin - 1.0);
    bm_ = held(qin - 1.0);
    ab_ = held(am_ + bm_);
    neg_ = held(-2.0 * ab_);
    const_ = held(ab_ * std::log(ab_) - am_ * std::log(am_) - bm_ * std::log(bm_));
    xm_ = held(am_ / ab_);
    if (ab_ > 1.0 + kTol) {
      const double del = held(std::sqrt(am_ * bm_ / (ab_ - 1.0)) / ab_);
      if (del * (1.0 + kTol) < xm_) {
        x2_ = held(xm_ - del);
        x1_ = held(x2_ - x2_ * (1.0 - x2_) / (am_ - ab_ * x2_));
        ll_ = held(am_ / x1_ - bm_ / (1.0 - x1_));
        f1_ = density(x1_);
        f2_ = density(x2_);
      }
      if (del < 1.0 - xm_ - kTol) {
        x4_ = held(xm_ + del);
        x5_ = held(x4_ - x4_ * (1.0 - x4_) / (am_ - ab_ * x4_));
        lr_ = held(bm_ / (1.0 - x5_) - am_ / x5_);
        f4_ = density(x4_);
        f5_ = density(x5_);
      }
    }
    p1_ = f2_ > 0.0 ? held((xm_ - x2_) * f2_) : 0.0f;
    p2_ = f4_ > 0.0 ? held(p1_ + (x4_ - xm_) * f4_) : static_cast<double>(p1_);
    p3_ = f1_ > 0.0 ? held(p2_ + (x2_ - x1_) * f1_) : static_cast<double>(p2_);
    p4_ = f5_ > 0.0 ? held(p3_ + (x5_ - x4_) * f5_) : static_cast<double>(p3_);
    p5_ = held(p4_ + (xm_ - x2_) * (1.0 - f2_));
    p6_ = held(p5_ + (x4_ - xm_) * (1.0 - f4_));
    p7_ = f2_ > f1_ ? held(p6_ + 0.5 * (x2_ - x1_) * (f2_ - f1_)) : static_cast<double>(p6_);
    p8_ = f5_ < f4_ ? held(p7_ + 0.5 * (f4_ - f5_) * (x5_ - x4_)) : static_cast<double>(p7_);
    p9_ = f1_ > 0.0 ? held(p8_ + f1_ / ll_) : static_cast<double>(p8_);
    p10_ = f5_ > 0.0 ? held(p9_ + f5_ / lr_) : static_cast<double>(p9_);
  }

  float deviate() const {
    for (;;) {
      const double u = held(p10_ * static_cast<double>(R1UNIF()));
      double x;
      if (u <= p4_) {  // inside a rectangle: accepted at once
        if (u <= p1_) {
          x = held(x2_ + u / f2_);
        } else if (u <= p2_) {
          x = held(xm_ + (u - p1_) / f4_);
        } else if (u <= p3_) {
          x = held(x1_ + (u - p2_) / f1_);
        } else {
          x = held(x4_ + (u - p3_) / f5_);
        }
        return static_cast<float>(x);
      }
      double w = R1UNIF();
      double v;
      if (u <= p5_) {  // above the left centre rectangle
        x = held(x2_ + w * (xm_ - x2_));
        if ((u - p4_) / (p5_ - p4_) <= w) return static_cast<float>(x);
        v = held(f2_ + (u - p4_) / (xm_ - x2_));
      } else if (u <= p6_) {  // above the right centre rectangle
        x = held(xm_ + w * (x4_ - xm_));
        if ((p6_ - u) / (p6_ - p5_) >= w) return static_cast<float>(x);
        v = held(f4_ + (u - p5_) / (x4_ - xm_));
      } else if (u <= p8_) {  // the triangles between the inflection points
        const double w2 = R1UNIF();
        w = std::max(w, w2);
        if (u <= p7_) {
          x = held(x1_ + w * (x2_ - x1_));
          v = held(f1_ + 2.0 * w * (u - p6_) / (x2_ - x1_));
          if (w * f2_ > v) return static_cast<float>(x);
        } else {
          x = held(x5_ - w * (x5_ - x4_));
          v = held(f5_ + 2.0 * w * (u - p7_) / (x5_ - x4_));
          if (w * f4_ >= v) return static_cast<float>(x);
        }
      } else if (u <= p9_) {  // left exponential tail
        const double ul = held((p9_ - u) / (p9_ - p8_));
        x = held(x1_ + std::log(ul) / ll_);
        if (x <= 0.0) continue;
        if ((ll_ * (x - x1_) + 1.0) / ul >= w) return static_cast<float>(x);
        v = held(w * f1_ * ul);
      } else {  // right exponential tail
        const double ur = held((p10_ - u) / (p10_ - p9_));
        x = held(x5_ - std::log(ur) / lr_);
        if (x >= 1.0) continue;
        if ((lr_ * (x5_ - x) + 1.0) / ur >= w) return static_cast<float>(x);
        v = held(f5_ * w * ur);
      }
      if (v <= 0.0) return static_cast<float>(x);
      const double lv = held(std::log(v));
      if (neg_ * (x - xm_) * (x - xm_) < lv) continue;
      if (x >= 1.0) continue;
      if (bm_ * std::log(1.0 - x) + am_ * std::log(x) + const_ < lv) continue;
      return static_cast<float>(x);
    }
  }

 private:
  // The density relative to its value at the mode.
  float density(double x) const {
    return held(std::exp(bm_ * std::log(1.0 - x) + am_ * std::log(x) + const_));
  }

  Real am_, bm_, ab_, neg_, const_, xm_;
  Real x1_ = 0.0, x2_ = 0.0, x4_ = 1.0, x5_ = 1.0;
  Real f1_ = 0.0, f2_ = 0.0, f4_ = 0.0, f5_ = 0.0;
  Real ll_ = 0.0, lr_ = 0.0;
  Real p1_, p2_, p3_, p4_, p5_, p6_, p7_, p8_, p9_, p10_;
};

[[gnu::noinline, gnu::cold]] void report_arguments(std::int32_t nr, float pin, float qin) {
  RoutineScope scope("RNBET");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
  if (!(pin > 0.0f)) {
    E1VALR(1, pin);
    E1MES(kTerminal, 2, "PIN = %(R1).  PIN must be positive.");
  }
  if (!(qin > 0.0f)) {
    E1VALR(1, qin);
    E1MES(kTerminal, 3, "QIN = %(R1).  QIN must be positive.");
  }
}

}  // namespace

void RNBET(std::int32_t nr, float pin, float qin, float* r) {
  // Written so that a NaN parameter counts as not positive.
  if (!(nr >= 1 && pin > 0.0f && qin > 0.0f)) {
    report_arguments(nr, pin, qin);
    return;
  }
  if (pin < 1.0f && qin < 1.0f) {
    johnk(nr, pin, qin, r);
  } else if (pin == 1.0f || qin == 1.0f) {
    inversion(nr, pin, qin, r);
  } else if (pin < 1.0f || qin < 1.0f) {
    switching(nr, pin, qin, r);
  } else if (nr <= 4) {
    cheng(nr, pin, qin, r);
  } else {
    const B4pe method(pin, qin);
    for (std::int32_t i = 0; i < nr; ++i) r[i] = clamped(method.deviate());
  }
}

namespace detail {
void reset_beta_state() { state = BetaState{}; }
}  // namespace detail

}  // namespace vrax
