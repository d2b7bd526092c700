// Cheng's BB (Cheng 1978, algorithm BB) for the checks of its quick
// attempt: the quick attempt (random/cheng_attempt.h) run at one, two or
// four lanes, its comparison with the exact attempt, and attempts whose
// exact test is nearly a tie, where an error of the quick evaluations or a
// margin too small changes the decision.  Shared by tests/math/lanes_test.cpp
// and tools/math_checks/lane_checks.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/exp.h"
#include "math/lanes.h"
#include "math/log.h"
#include "random/beta_kernel.h"
#include "random/cheng_attempt.h"

namespace vrax::cheng_checks {

// One attempt's quick result.
struct Outcome {
  bool sure, accepted;
  double w;
};

// The quick attempts of the pairs (u1[j], u2[j]), j < N, in N lanes.
template <int N>
[[gnu::always_inline]] inline void quick_in_lanes(const detail::ChengSetup& c, const float* u1, const float* u2,
                                                  Outcome* out) {
  namespace lanes = math::lanes;
  if constexpr (N == 1) {
    const detail::ChengQuickAttempt<1> q = detail::cheng_quick_attempt<1>(c, u1[0], u2[0]);
    out[0] = {q.sure, q.accepted, q.w};
  } else {
    const detail::ChengQuickAttempt<N> q =
        detail::cheng_quick_attempt<N>(c, lanes::floats_at<N>(u1), lanes::floats_at<N>(u2));
    const int sure = lanes::lane_bits(q.sure), accepted = lanes::lane_bits(q.accepted);
    double w[N];
    std::memcpy(w, &q.w, sizeof w);
    for (int j = 0; j < N; ++j) out[j] = {((sure >> j) & 1) != 0, ((accepted >> j) & 1) != 0, w[j]};
  }
}

inline void quick_in_one_lane(const detail::ChengSetup& c, const float* u1, const float* u2, Outcome* out) {
  quick_in_lanes<1>(c, u1, u2, out);
}
inline void quick_in_two_lanes(const detail::ChengSetup& c, const float* u1, const float* u2, Outcome* out) {
  quick_in_lanes<2>(c, u1, u2, out);
}
#if defined(VRAX_MATH_LANES_AVX2)
[[gnu::target("avx2")]] inline void quick_in_four_lanes(const detail::ChengSetup& c, const float* u1,
                                                        const float* u2, Outcome* out) {
  quick_in_lanes<4>(c, u1, u2, out);
}
inline bool have_four_lanes() { return __builtin_cpu_supports("avx2"); }
#else
inline void quick_in_four_lanes(const detail::ChengSetup&, const float*, const float*, Outcome*) {}
inline bool have_four_lanes() { return false; }
#endif

// The widths to check: 1, 2 and, where the processor has AVX2, 4.
struct Width {
  int lanes;
  void (*run)(const detail::ChengSetup&, const float*, const float*, Outcome*);
};
inline constexpr Width kWidths[] = {{1, quick_in_one_lane}, {2, quick_in_two_lanes}, {4, quick_in_four_lanes}};
inline bool width_available(const Width& w) { return w.lanes < 4 || have_four_lanes(); }

// Whether a quick outcome that is sure disagrees with the exact attempt
// (its decision, or W where accepted).
inline bool disagrees(const Outcome& quick, const detail::ChengMethod::Attempt& exact) {
  if (!quick.sure) return false;
  std::uint64_t a, b;
  std::memcpy(&a, &quick.w, sizeof a);
  std::memcpy(&b, &exact.w, sizeof b);
  return quick.accepted != exact.accepted || (exact.accepted && a != b);
}

namespace near_tie_detail {
inline float step(float x, int k) {
  while (k > 0) x = std::nextafter(x, 2.0f), --k;
  while (k < 0) x = std::nextafter(x, 0.0f), ++k;
  return x;
}
}  // namespace near_tie_detail

// For U1, a U2 in (0, 1) whose attempt is decided by the exact test with
// TT the REAL nearest to the test's value RR + AL ln(AL/(B + W)): the
// quick tests do not accept, and the decision turns on less than half an
// ulp of TT.  False where no such U2 exists.
inline bool near_tie_u2(const detail::ChengMethod& cheng, float u1, float& u2) {
  using detail::held;
  const detail::ChengSetup& c = cheng.setup();
  const double u = u1;
  const double v = held(c.beta * math::log(u / (1.0 - u)));
  const double w = held(c.a * math::exp(v));
  const double rr = held(c.gamma * v - detail::kChengLn4);
  const double s = held(c.a + rr - w);
  const float tt = held(rr + c.al * math::log(c.al / (c.b + w)));
  if (!(s < tt) || !(tt < 0.0f)) return false;
  const float z0 = held(math::exp(tt));
  for (int i = -3; i <= 3; ++i) {
    const float z = near_tie_detail::step(z0, i);
    if (held(math::log(z)) != tt || !(s + detail::kChengOnePlusLn5 < 5.0 * z)) continue;
    const float t0 = held(z / (u * u));
    for (int k = -3; k <= 3; ++k) {
      const float t = near_tie_detail::step(t0, k);
      if (t > 0.0f && t < 1.0f && held(u * u * t) == z) {
        u2 = t;
        return true;
      }
    }
  }
  return false;
}

}  // namespace vrax::cheng_checks
