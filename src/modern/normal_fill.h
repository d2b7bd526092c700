// Standard normal deviates of Kinderman and Ramage's method for a whole
// array, the same deviates as one call after another.
//
// The uniforms are taken from the stream in windows.  A deviate whose first
// uniform U is below B0 (88 % of them) is in the main region and takes the
// pair (U, V); runs of such pairs are formed four at a time in vector lanes.
// Any other deviate starting at position j of the window takes U = u[j],
// V = u[j + 1] and W = u[j + 2] when its first attempt is accepted (84 % of
// them), then u[j + 3], u[j + 4] for a second attempt, and so on.  Before a
// window is walked, the first attempts of every position whose uniform is
// B0 or above are made side by side in vector lanes (whether the walk
// reaches that position or not), with the steps of the method's own code
// (log and exp in lanes have the bits of the scalar functions), so that the
// walk finds the deviate, or that its first attempts were rejected, without
// a branch that depends on the attempts.  A deviate whose first
// kAttempts attempts are all rejected goes to the method's own code, which
// draws what it needs from the same stream.
#pragma once

#include <cstdint>

#include "core/real.h"
#include "math/exp_lanes.h"
#include "math/lanes.h"
#include "math/log_lanes.h"
#include "modern/uniform_block.h"
#include "random/normal_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrax::modern {

using detail::held;

// Four-lane vectors appear only in code compiled for AVX2, where their
// passing between inlined functions does not depend on the ABI.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace normal_detail {

namespace lanes = vrax::math::lanes;
using Method = detail::KindermanRamage;

// Attempts made ahead for a deviate outside the main region.
constexpr int kAttempts = 2;
constexpr int kWindow = 256;
constexpr int kMargin = 2 * kAttempts;

// What the walk finds at a position j whose uniform is B0 or above: the
// deviate and the uniforms it takes (3, 5, ...), or 0 when the first
// kAttempts attempts are all rejected.
struct Ahead {
  float deviate[kWindow];
  std::int32_t taken[kWindow];
};

// Attempt k of the deviates starting at positions j[0 .. N), U = u[j],
// V = u[j + 1 + 2k], W = u[j + 2 + 2k]: the deviate, and whether the
// attempt is accepted; the steps of KindermanRamage::outside_main_region.
template <int N>
[[gnu::always_inline]] inline lanes::Doubles<N> attempt(lanes::Doubles<N> u, lanes::Doubles<N> v,
                                                      lanes::Doubles<N> w, lanes::Mask<N>& accepted) {
  using D = lanes::Doubles<N>;
  auto splat = [](double x) { return D{} + x; };
  // The tail beyond XI: T = XI^2/2 - ln W, accepted when T V^2 <= XI^2/2,
  // giving sqrt(2 T), negative for U from the sign bound on.
  const D half_xi2 = splat(Method::kHalfXiSquared);
  const D tail_t = lanes::held(half_xi2 - lanes::log<N>(w));
  const lanes::Mask<N> tail_accepted = ~(tail_t * v * v > half_xi2);
  const D tail_x = lanes::held(lanes::square_root(2.0 * tail_t));
  const D tail = lanes::chosen<N>(u >= static_cast<double>(Method::kTailSign), lanes::negated<N>(tail_x), tail_x);
  // Regions 1 to 3 by U; Z = V - W, T from the smaller of V and W.
  const lanes::Mask<N> r2 = u >= static_cast<double>(Method::kB2), r1 = (u >= static_cast<double>(Method::kB1)) & ~r2;
  const lanes::Mask<N> r0 = ~(r1 | r2);
  auto by_region = [&](float a, float b, float c) {
    return lanes::chosen<N>(r2, splat(c), lanes::chosen<N>(r1, splat(b), splat(a)));
  };
  const Method::Region* g = Method::kRegions;
  // T0 - SLOPE lo, T0 + SLOPE lo, XI - SLOPE lo: the base plus the signed
  // slope times lo, the same roundings.
  const D base = by_region(Method::kT0, Method::kT0, Method::kXi);
  const D slope = by_region(-g[0].slope, g[1].slope, -g[2].slope);
  const D quick = by_region(g[0].quick, g[1].quick, g[2].quick);
  const D weight = by_region(g[0].weight, g[1].weight, g[2].weight);
  const D z = lanes::held(v - w);
  const lanes::Mask<N> v_smaller = v < w;
  const D lo = lanes::chosen<N>(v_smaller, v, w), hi = lanes::chosen<N>(v_smaller, w, v);
  const D t = lanes::held(base + slope * lo);
  const D density = lanes::exp<N>(lanes::negated<N>(t) * t / 2.0);
  const D f = lanes::held(static_cast<double>(Method::kDensityAtZero) * density -
                          static_cast<double>(Method::kLinearSlope) * (static_cast<double>(Method::kXi) - lanes::magnitude<N>(t)));
  const lanes::Mask<N> region_accepted =
      ~(r0 & (t < 0.0)) & ((hi <= quick) | (weight * lanes::magnitude<N>(z) <= f));
  const D region = lanes::chosen<N>(z < 0.0, t, lanes::negated<N>(t));
  const lanes::Mask<N> in_tail = u >= static_cast<double>(Method::kB3);
  accepted = (in_tail & tail_accepted) | (~in_tail & region_accepted);
  return lanes::chosen<N>(in_tail, tail, region);
}

// The attempts ahead for every position j < window of u (u[window + kMargin]
// readable) whose uniform is B0 or above.
template <int N>
[[gnu::always_inline]] inline void attempts_ahead(const float* u, int window, Ahead& ahead) {
  using D = lanes::Doubles<N>;
  std::int32_t at[kWindow + N];
  int count = 0;
  for (int j = 0; j < window; ++j) {
    at[count] = j;
    count += u[j] >= Method::kB0;
  }
  if (count == 0) return;
  for (int l = count; l % N != 0; ++l) at[l] = at[count - 1];
  for (int c = 0; c < count; c += N) {
    D uu, deviate = {};
    for (int l = 0; l < N; ++l) uu[l] = u[at[c + l]];
    lanes::Mask<N> open = ~lanes::Mask<N>{};  // no attempt accepted yet
    lanes::Mask<N> taken = {};
    for (int k = 0; k < kAttempts; ++k) {
      D v, w;
      for (int l = 0; l < N; ++l) {
        v[l] = u[at[c + l] + 1 + 2 * k];
        w[l] = u[at[c + l] + 2 + 2 * k];
      }
      lanes::Mask<N> accepted;
      const D x = attempt<N>(uu, v, w, accepted);
      const lanes::Mask<N> now = open & accepted;
      deviate = lanes::chosen<N>(now, x, deviate);
      taken = (taken & ~now) | (now & (3 + 2 * k));
      open = open & ~accepted;
    }
    for (int l = 0; l < N; ++l) {
      ahead.deviate[at[c + l]] = static_cast<float>(deviate[l]);
      ahead.taken[at[c + l]] = static_cast<std::int32_t>(taken[l]);
    }
  }
}

}  // namespace normal_detail

// out[i] = MEAN + SD * Z(i), carried in double and held as REAL, for n
// deviates Z of the stream, with the attempts ahead in N lanes.
template <int N>
[[gnu::always_inline]] inline void normal_fill(BlockStream& stream, std::int64_t n, double mean, double sd,
                                               float* out) {
  using Method = detail::KindermanRamage;
  using namespace normal_detail;
  std::int64_t i = 0;
#if defined(__SSE2__)
  const __m128d xi = _mm_set1_pd(Method::kXi), slope = _mm_set1_pd(Method::kSlope),
                one = _mm_set1_pd(1.0), m = _mm_set1_pd(mean), d = _mm_set1_pd(sd);
  const __m128 b0 = _mm_set1_ps(Method::kB0);
  // z = XI (SLOPE U + V - 1) held as REAL, then MEAN + SD z held as REAL.
  auto two = [&](__m128 u, __m128 v) {
    const __m128d z = _mm_cvtps_pd(_mm_cvtpd_ps(
        _mm_mul_pd(xi, _mm_sub_pd(_mm_add_pd(_mm_mul_pd(slope, _mm_cvtps_pd(u)), _mm_cvtps_pd(v)), one))));
    return _mm_cvtpd_ps(_mm_add_pd(m, _mm_mul_pd(d, z)));
  };
  Ahead ahead;
  while (n - i >= 4) {
    // A window of about the uniforms the deviates left need (2.2 each), so
    // that a short fill draws few ahead.
    const int wanted = n - i < kWindow / 2 - 4 ? static_cast<int>(2 * (n - i)) + 8 : kWindow;
    stream.make_available(wanted + kMargin);
    const float* p = stream.ahead();
    const int window = stream.available() - kMargin < wanted ? stream.available() - kMargin : wanted;
    attempts_ahead<N>(p, window, ahead);
    int pos = 0;
    bool by_method = false;
    while (pos + 8 <= window && n - i >= 4) {
      const __m128 a = _mm_loadu_ps(p + pos), b = _mm_loadu_ps(p + pos + 4);
      const __m128 u = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 v = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
      const __m128 z = _mm_movelh_ps(two(u, v), two(_mm_movehl_ps(u, u), _mm_movehl_ps(v, v)));
      // All four are stored; the pairs before the first one outside the
      // main region are kept, the others rewritten.
      _mm_storeu_ps(out + i, z);
      const int main = _mm_movemask_ps(_mm_cmplt_ps(u, b0));
      const int kept = __builtin_ctz(~main);  // 4 when all are in the main region
      i += kept;
      pos += 2 * kept;
      if (kept == 4) continue;
      const std::int32_t taken = ahead.taken[pos];
      if (taken == 0) [[unlikely]] {
        by_method = true;
        break;
      }
      out[i++] = held(mean + sd * static_cast<double>(ahead.deviate[pos]));
      pos += taken;
    }
    stream.skip(pos);
    if (by_method) {
      float first, second;
      stream.pair(first, second);
      out[i++] = held(mean + sd * Method::outside_main_region(stream, first, second));
    }
  }
#endif
  for (; i < n; ++i) out[i] = held(mean + sd * Method::deviate(stream));
}

#pragma GCC diagnostic pop

}  // namespace vrax::modern
