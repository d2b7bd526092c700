// The fill of beta deviates: n calls of VRAXBETA, each of which asks the
// beta sampler for one deviate, so the method is the one random/beta_method.h
// picks for a single deviate: Cheng's BB (Cheng 1978, algorithm BB) for both
// parameters above 1, inversion, Johnk's method (Johnk 1964), the
// switching method, or the law's limit where PIN + QIN overflows REAL (one
// uniform per deviate, as for the inversion).
//
// Every attempt of Cheng's BB draws exactly two uniforms, so attempt j of a
// fill takes the uniforms 2j and 2j + 1 of its stream whichever attempts
// before it were accepted, and the deviates are the accepted attempts in
// order.  The fill computes a block of attempts side by side in vector
// lanes, with the steps of the scalar method's quick attempt (the quick
// evaluations in lanes make the scalar ones' operations) and the exact
// attempt in the rare lane they leave open, keeps the accepted ones in
// order, and leaves the stream after the attempt that gave the last
// deviate.
#include <cstdint>

#include "math/lanes.h"
#include "modern/entry.h"
#include "modern/fill.h"
#include "modern/lane_width.h"
#include "random/beta_kernel.h"
#include "random/beta_method.h"
#include "random/cheng_attempt.h"
#include "random/uniform_block.h"
#include "vrax.h"

using vrax::detail::BlockStream;
using vrax::modern::entry;
using vrax::modern::Fill;

namespace {

namespace lanes = vrax::math::lanes;
using Cheng = vrax::detail::ChengMethod;

template <class Method>
void fill_by(const Method& method, BlockStream& stream, int64_t n, float* out) {
  for (int64_t i = 0; i < n; ++i) out[i] = method.deviate(stream);
}

// One deviate of each uniform of the stream, by the inversion or the limit.
template <class Method>
void by_uniforms(const Fill& fill, const Method method, float* out) {
  vrax::detail::LocalStream stream = fill.stream();
  fill.by_uniforms(stream, [=](const float* u, int64_t first, int64_t count) {
    vrax::modern::map_uniforms(out + first, u, count, [=](float x) { return method.of_uniform(x); });
  });
  fill.store(stream);
}

// The uniforms of attempts j .. j + N - 1 at u: the first of each pair in
// u1, the second in u2.
template <int N>
[[gnu::always_inline]] inline void attempt_uniforms(const float* u, lanes::Doubles<N>& u1, lanes::Doubles<N>& u2) {
  const lanes::Doubles<N> a = lanes::floats_at<N>(u), b = lanes::floats_at<N>(u + N);
  if constexpr (N == 2) {
    u1 = __builtin_shufflevector(a, b, 0, 2);
    u2 = __builtin_shufflevector(a, b, 1, 3);
  } else {
    u1 = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    u2 = __builtin_shufflevector(a, b, 1, 3, 5, 7);
  }
}

// Attempts 0 .. m - 1 (m a multiple of N) of Cheng's BB on the uniforms
// u[0 .. 2m): the deviate each would give and whether it is accepted.  The
// lanes make the quick attempt (cheng_quick_attempt, whose one-lane form is
// ChengMethod::quick_attempt); a lane it leaves open takes
// ChengMethod::exact_attempt instead, so that every attempt has the bits of
// the method's exact steps.
template <int N>
[[gnu::always_inline]] inline void cheng_attempts(const Cheng& cheng, const vrax::detail::ChengSetup& c,
                                                  const float* u, int m, float* value, std::int32_t* accepted) {
  using D = lanes::Doubles<N>;
  const D highest = D{} + static_cast<double>(vrax::detail::kBetaHighest);
  const D lowest = D{} + static_cast<double>(vrax::detail::kBetaLowest);
  const bool a_is_pin = cheng.a_is_pin();
  for (int j = 0; j < m; j += N) {
    D u1, u2;
    attempt_uniforms<N>(u + 2 * j, u1, u2);
    const vrax::detail::ChengQuickAttempt<N> quick = vrax::detail::cheng_quick_attempt<N>(c, u1, u2);
    D w = quick.w;
    int taken = lanes::lane_bits(quick.accepted);
    const int open = lanes::lane_bits(quick.sure) ^ ((1 << N) - 1);
    if (open != 0) [[unlikely]] {
      for (int l = 0; l < N; ++l) {
        if (!(open & (1 << l))) continue;
        const Cheng::Attempt exact = cheng.exact_attempt(u1[l], u2[l]);
        w[l] = exact.w;
        taken = exact.accepted ? taken | (1 << l) : taken & ~(1 << l);
      }
    }
    const D bw = lanes::held(c.b + w);
    D x = lanes::held((a_is_pin ? w : D{} + c.b) / bw);
    // beta_clamped, on the float values.
    x = lanes::chosen<N>(x >= 1.0, highest, x);
    x = lanes::chosen<N>(x <= static_cast<double>(vrax::detail::kBetaLowest), lowest, x);
    lanes::store_floats(value + j, x);
    for (int l = 0; l < N; ++l) accepted[j + l] = (taken >> l) & 1;
  }
}

// n deviates of Cheng's BB from `stream`, which is left after the attempt
// of the last one.
template <int N>
[[gnu::always_inline]] inline void cheng_fill(const Cheng& cheng, vrax::detail::LocalStream& stream,
                                              int64_t n, float* out) {
  const vrax::detail::ChengSetup c = cheng.setup();
  constexpr int kAttempts = 256;
  alignas(32) float u[2 * kAttempts];
  alignas(32) float value[kAttempts];
  std::int32_t accepted[kAttempts];
  int64_t k = 0;
  while (k < n) {
    // At least n - k attempts are needed; a block of fewer than 256 is
    // rounded up to whole vectors.
    const int m = n - k >= kAttempts ? kAttempts : static_cast<int>((n - k + N - 1) / N * N);
    vrax::detail::LocalStream ahead = stream;
    vrax::detail::uniform_block(ahead, u, 2 * m);
    cheng_attempts<N>(cheng, c, u, m, value, accepted);
    int last = m - 1;  // the attempt of the fill's last deviate, if in this block
    if (k + m <= n) {
      // Every accepted attempt fits: stored without a branch, the next
      // store overwriting a rejected one.
      for (int j = 0; j < m; ++j) {
        out[k] = value[j];
        k += accepted[j];
      }
      if (k == n)
        while (!accepted[last]) --last;
    } else {
      for (int j = 0; j < m; ++j) {
        if (!accepted[j]) continue;
        out[k++] = value[j];
        if (k == n) {
          last = j;
          break;
        }
      }
    }
    if (k < n) {
      stream = ahead;
    } else {
      stream.state = vrax::detail::jumped_state(stream.state, 2 * (last + 1));
    }
  }
}

}  // namespace

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_beta(vrax_stream* s, int64_t n, float p, float q, float* out) {
  return entry([&] {
    const Fill fill("vrax_beta", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (!vrax::detail::valid_beta_parameters(p, q))
      return fill.rejected([&] { vrax::detail::report_beta_arguments(1, p, q); });
    if (const int32_t status = fill.array("out", out)) return status;
    // The sampler's method for one deviate, as each VRAXBETA call asks.
    const vrax::detail::BetaMethod method = vrax::detail::beta_method(p, q, 1);
    if (method == vrax::detail::BetaMethod::kInversion) {
      by_uniforms(fill, vrax::detail::BetaInversion(p, q), out);
      return static_cast<int32_t>(VRAX_OK);
    }
    if (method == vrax::detail::BetaMethod::kLimit) [[unlikely]] {
      by_uniforms(fill, vrax::detail::BetaLimit(p, q), out);
      return static_cast<int32_t>(VRAX_OK);
    }
    if (method == vrax::detail::BetaMethod::kCheng) {
      const Cheng cheng(p, q);
      vrax::detail::LocalStream stream = fill.stream();
      vrax::modern::by_lane_width([&]<int N>() { cheng_fill<N>(cheng, stream, n, out); });
      fill.store(stream);
      return static_cast<int32_t>(VRAX_OK);
    }
    BlockStream stream(fill.state(), 2 * n + 2);  // two uniforms an attempt
    if (method == vrax::detail::BetaMethod::kJohnk) {
      fill_by(vrax::detail::JohnkMethod(p, q), stream, n, out);
    } else {
      fill_by(vrax::detail::SwitchingMethod(p, q), stream, n, out);
    }
    fill.store(stream.state());
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
