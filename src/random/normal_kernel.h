// Kinderman and Ramage's standard normal generator, for any uniform source
// with next() and pair() (the library's one stream or a stream held by
// value).  The uniforms are drawn in a fixed order (U, then V and W per
// attempt), so that a seed fixes every deviate; a rejected attempt in the
// small regions or the tail keeps U.
#pragma once

#include <algorithm>
#include "math/log.h"
#include "math/log_inline.h"
#include "math/exp.h"
#include "math/exp_inline.h"
#include "core/real.h"
#include <cmath>

namespace vrax::detail {

struct KindermanRamage {
  static constexpr float kXi = 2.2160358f;  // boundary of the tail
  static constexpr float kHalfXiSquared = 2.4554074f;
  static constexpr float kSlope = 1.1311316f;  // main region
  static constexpr float kB0 = 0.8840704f;     // U below: main region
  static constexpr float kB1 = 0.91131276f;    // region 1 below, region 2 from here
  static constexpr float kB2 = 0.9587208f;     // region 3 from here
  static constexpr float kB3 = 0.97331095f;    // tail from here
  static constexpr float kTailSign = 0.9866555f;  // tail: U below gives a positive deviate
  static constexpr float kT0 = 0.47972742f;       // offset of regions 1 and 2
  static constexpr float kLinearSlope = 0.18002519f;
  // 1/sqrt(2 pi) held as REAL (0x3ECC422A).
  static constexpr float kDensityAtZero = 0x1.988454p-2f;

  // Slope, quick-acceptance bound and weight of the exact test, regions 1..3.
  struct Region {
    float slope, quick, weight;
  };
  static constexpr Region kRegions[3] = {{0.59550714f, 0.80557793f, 0.05337755f},
                                         {1.1054736f, 0.872835f, 0.049264498f},
                                         {0.6308348f, 0.7555915f, 0.034240503f}};

  // The deviate of the main region for U below B0 and the V drawn after it.
  static float main_region(float u, float v) {
    return held(static_cast<double>(kXi) * (kSlope * static_cast<double>(u) + v - 1.0));
  }

  // A deviate whose first uniform U fell at or above B0; V is the uniform
  // drawn after it, the V of the first attempt.  Every later attempt draws
  // a new pair V, W.
  template <class Stream>
  [[gnu::noinline]] static float outside_main_region(Stream& stream, float u, float v_first) {
    bool first = true;
    auto next_pair = [&](float& v, float& w) {
      if (first) {
        v = v_first;
        w = stream.next();
        first = false;
      } else {
        stream.pair(v, w);
      }
    };
    if (u >= kB3) {
      for (;;) {
        float vf, wf;
        next_pair(vf, wf);
        const double v = vf, w = wf;
        const float t = held(kHalfXiSquared - math::log_inline(w));
        if (t * v * v > kHalfXiSquared) continue;
        const float x = held(std::sqrt(2.0 * t));
        return u >= kTailSign ? -x : x;
      }
    }
    const int index = u >= kB2 ? 2 : u >= kB1 ? 1 : 0;
    const Region& region = kRegions[index];
    const double c = kDensityAtZero;
    for (;;) {
      float v, w;
      next_pair(v, w);
      const float z = held(static_cast<double>(v) - w);
      const double lo = std::min(v, w), hi = std::max(v, w);
      float t;
      if (index == 0) {
        t = held(kT0 - region.slope * lo);
        if (t < 0.0f) continue;
      } else if (index == 1) {
        t = held(kT0 + region.slope * lo);
      } else {
        t = held(kXi - region.slope * lo);
      }
      bool accept = hi <= region.quick;
      if (!accept) {
        const double td = t;
        const float f = held(c * math::exp_inline(-td * td / 2.0) -
                                           kLinearSlope * (kXi - std::fabs(td)));
        accept = region.weight * std::fabs(static_cast<double>(z)) <= f;
      }
      if (accept) return z < 0.0f ? t : -t;
    }
  }

  // One standard normal deviate; every deviate takes at least two
  // uniforms, U then V.
  template <class Stream>
  static float deviate(Stream& stream) {
    float u, v;
    stream.pair(u, v);
    return u < kB0 ? main_region(u, v) : outside_main_region(stream, u, v);
  }
};

}  // namespace vrax::detail
