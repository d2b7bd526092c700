// Beta deviates, by the method random/beta_method.h picks: Johnk's method
// (Johnk 1964), inversion, the switching method, Cheng's BB (Cheng 1978,
// algorithm BB), the law's limit where PIN + QIN overflows REAL
// (random/beta_kernel.h has these) or Schmeiser and Babu's B4PE (here).
// Every method draws from the one uniform stream in a fixed order (in
// pairs, all at once for the inversion and the limit, or one at a time),
// and every deviate is clamped into [2^-24, 1 - 2^-23] so that 0 and 1
// never occur.
#include "math/log.h"
#include "math/exp.h"
#include "random/beta.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/real.h"
#include "errors/errors.h"
#include "random/beta_kernel.h"
#include "random/beta_method.h"
#include "random/uniform.h"

namespace vrax {
namespace {

using detail::beta_clamped;
using detail::held;
using detail::Real;

// Cheng's set-up, kept for the last PIN and QIN, since a host asks for one
// deviate per call.
struct BetaState {
  // NaN equals no PIN: the kept parameters are always valid ones, Cheng's.
  float pin = std::numeric_limits<float>::quiet_NaN(), qin = std::numeric_limits<float>::quiet_NaN();
  detail::ChengMethod cheng{2.0f, 2.0f};
};

BetaState state;

const detail::ChengMethod& cheng_setup(float pin, float qin) {
  if (!(pin == state.pin && qin == state.qin)) {
    state.cheng = detail::ChengMethod(pin, qin);
    state.pin = pin;
    state.qin = qin;
  }
  return state.cheng;
}

// Schmeiser and Babu's B4PE for both parameters above 1: a majorant of four
// rectangles and two triangles around the mode, between the inflection
// points, with exponential tails; below the rectangles a deviate needs one
// uniform and no function evaluation.
class B4pe {
 public:
  B4pe(float pin, float qin) {
    // The tolerance of the inflection-point tests, about 2^-20 (9.537e-7
    // held as REAL).
    constexpr double kTol = 9.537e-7f;
    am_ = held(pin - 1.0);
    bm_ = held(qin - 1.0);
    ab_ = held(am_ + bm_);
    neg_ = held(-2.0 * ab_);
    const_ = held(ab_ * math::log(ab_) - am_ * math::log(am_) - bm_ * math::log(bm_));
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
        return held(x);
      }
      double w = R1UNIF();
      double v;
      if (u <= p5_) {  // above the left centre rectangle
        x = held(x2_ + w * (xm_ - x2_));
        if ((u - p4_) / (p5_ - p4_) <= w) return held(x);
        v = held(f2_ + (u - p4_) / (xm_ - x2_));
      } else if (u <= p6_) {  // above the right centre rectangle
        x = held(xm_ + w * (x4_ - xm_));
        if ((p6_ - u) / (p6_ - p5_) >= w) return held(x);
        v = held(f4_ + (u - p5_) / (x4_ - xm_));
      } else if (u <= p8_) {  // the triangles between the inflection points
        const double w2 = R1UNIF();
        w = std::max(w, w2);
        if (u <= p7_) {
          x = held(x1_ + w * (x2_ - x1_));
          v = held(f1_ + 2.0 * w * (u - p6_) / (x2_ - x1_));
          if (w * f2_ > v) return held(x);
        } else {
          x = held(x5_ - w * (x5_ - x4_));
          v = held(f5_ + 2.0 * w * (u - p7_) / (x5_ - x4_));
          if (w * f4_ >= v) return held(x);
        }
      } else if (u <= p9_) {  // left exponential tail
        const double ul = held((p9_ - u) / (p9_ - p8_));
        x = held(x1_ + math::log(ul) / ll_);
        if (x <= 0.0) continue;
        if ((ll_ * (x - x1_) + 1.0) / ul >= w) return held(x);
        v = held(w * f1_ * ul);
      } else {  // right exponential tail
        const double ur = held((p10_ - u) / (p10_ - p9_));
        x = held(x5_ - math::log(ur) / lr_);
        if (x >= 1.0) continue;
        if ((lr_ * (x5_ - x) + 1.0) / ur >= w) return held(x);
        v = held(f5_ * w * ur);
      }
      if (v <= 0.0) return held(x);
      const double lv = held(math::log(v));
      if (neg_ * (x - xm_) * (x - xm_) < lv) continue;
      if (x >= 1.0) continue;
      if (bm_ * math::log(1.0 - x) + am_ * math::log(x) + const_ < lv) continue;
      return held(x);
    }
  }

 private:
  // The density relative to its value at the mode.
  float density(double x) const {
    return held(math::exp(bm_ * math::log(1.0 - x) + am_ * math::log(x) + const_));
  }

  Real am_, bm_, ab_, neg_, const_, xm_;
  Real x1_ = 0.0, x2_ = 0.0, x4_ = 1.0, x5_ = 1.0;
  Real f1_ = 0.0, f2_ = 0.0, f4_ = 0.0, f5_ = 0.0;
  Real ll_ = 0.0, lr_ = 0.0;
  Real p1_, p2_, p3_, p4_, p5_, p6_, p7_, p8_, p9_, p10_;
};

}  // namespace

namespace detail {

[[gnu::noinline, gnu::cold]] void report_beta_arguments(std::int32_t nr, float pin, float qin) {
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

void reset_beta_state() { state = BetaState{}; }

}  // namespace detail

namespace {

// RNBET for any arguments.
[[gnu::noinline]] void beta_deviates(std::int32_t nr, float pin, float qin, float* r) {
  if (!(nr >= 1 && detail::valid_beta_parameters(pin, qin))) {
    detail::report_beta_arguments(nr, pin, qin);
    return;
  }
  detail::SharedStream stream;
  switch (detail::beta_method(pin, qin, nr)) {
    case detail::BetaMethod::kJohnk: {
      const detail::JohnkMethod method(pin, qin);
      for (std::int32_t i = 0; i < nr; ++i) r[i] = method.deviate(stream);
      return;
    }
    case detail::BetaMethod::kInversion: {
      // All NR uniforms are drawn first.
      RNUN(nr, r);
      const detail::BetaInversion method(pin, qin);
      for (std::int32_t i = 0; i < nr; ++i) r[i] = method.of_uniform(r[i]);
      return;
    }
    case detail::BetaMethod::kSwitching: {
      const detail::SwitchingMethod method(pin, qin);
      for (std::int32_t i = 0; i < nr; ++i) r[i] = method.deviate(stream);
      return;
    }
    case detail::BetaMethod::kCheng: {
      const detail::ChengMethod& method = cheng_setup(pin, qin);
      for (std::int32_t i = 0; i < nr; ++i) r[i] = method.deviate(stream);
      return;
    }
    case detail::BetaMethod::kLimit: {
      // One uniform per deviate, all NR drawn first, as for the inversion.
      RNUN(nr, r);
      const detail::BetaLimit method(pin, qin);
      for (std::int32_t i = 0; i < nr; ++i) r[i] = method.of_uniform(r[i]);
      return;
    }
    case detail::BetaMethod::kB4pe: {
      const B4pe method(pin, qin);
      for (std::int32_t i = 0; i < nr; ++i) r[i] = beta_clamped(method.deviate());
      return;
    }
  }
}

}  // namespace

// A host's usual call, one deviate with the parameters of the last call,
// has a short path of its own: its function saves no registers and checks
// nothing else.
[[gnu::flatten]] void RNBET(std::int32_t nr, float pin, float qin, float* r) {
  if (nr == 1 && pin == state.pin && qin == state.qin) [[likely]] {
    detail::SharedStream stream;
    r[0] = state.cheng.deviate(stream);
    return;
  }
  beta_deviates(nr, pin, qin, r);
}

}  // namespace vrax
