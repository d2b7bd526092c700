// Fills of the continuous deviates: uniform, triangular, normal, lognormal
// and correlated normal pairs.  Each gives exactly the deviates of as many
// calls of its export, from the same kernels, with the uniforms drawn in
// blocks.
#include <cstdint>

#include "core/real.h"
#include "math/exp_lanes.h"
#include "math/lanes.h"
#include "modern/entry.h"
#include "modern/fill.h"
#include "modern/lane_width.h"
#include "modern/normal_fill.h"
#include "random/lognormal.h"
#include "random/multivariate_normal.h"
#include "random/normal_kernel.h"
#include "random/triangular.h"
#include "vrax.h"

using vrax::detail::BlockStream;
using vrax::modern::entry;
using vrax::modern::Fill;
using vrax::modern::map_uniforms;
using Normal = vrax::detail::KindermanRamage;
using vrax::detail::held;

namespace {

namespace lanes = vrax::math::lanes;

// x[i] = lognormal_of_normal(mu, sigma, x[i]) for i < count, N at a time.
template <int N>
[[gnu::always_inline]] inline void lognormal_lanes(float* x, std::int64_t count, float mu, float sigma) {
  // Widened once, which is exact for a float, so that the sum and product below are formed in
  // double lanes before the exponential.
  const double m = mu, s = sigma;
  std::int64_t i = 0;
  // Only whole vectors are taken, and each is loaded before its results overwrite the same places.
  // With N = 4 and count = 10 the loop handles i = 0 and 4 and stops at 8.
  for (; i + N <= count; i += N) lanes::store_floats(x + i, lanes::exp<N>(m + s * lanes::floats_at<N>(x + i)));
  // The remaining count % N values, 8 and 9 in that case, go through the scalar kernel. Its bits
  // have to agree with the lanes', or a deviate would depend on its position in the array.
  for (; i < count; ++i) x[i] = vrax::detail::lognormal_of_normal(mu, sigma, x[i]);
}

}  // namespace

extern "C" {

// The first check that fails decides the status returned, and each check comes before the first
// draw and the first write to out. One uniform gives one deviate, so output i depends on the i-th
// uniform of the fill alone.
VRAX_API int32_t VRAX_CALL vrax_uniform(vrax_stream* s, int64_t n, float a, float b, float* out) {
  return entry([&] {
    const Fill fill("vrax_uniform", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (const int32_t status = fill.number("a", a)) return status;
    if (const int32_t status = fill.number("b", b)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    vrax::detail::LocalStream stream = fill.stream();
    // Each piece arrives with its offset: uniforms u[0 .. count) belong to out[first .. first +
    // count).
    fill.by_uniforms(stream, [=](const float* u, int64_t first, int64_t count) {
      map_uniforms(out + first, u, count, [=](float x) { return vrax::detail::scaled_uniform(a, b, x); });
    });
    // The draws advanced the local stream; this hands its final state back through the fill.
    fill.store(stream);
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_triangular(vrax_stream* s, int64_t n, float a, float c, float b,
                                           float* out) {
  return entry([&] {
    const Fill fill("vrax_triangular", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (const int32_t status = fill.number("a", a)) return status;
    if (const int32_t status = fill.number("c", c)) return status;
    if (const int32_t status = fill.number("b", b)) return status;
    if (const int32_t status = fill.triangle(a, c, b)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::detail::TriangularInversion inversion(a, c, b);
    vrax::detail::LocalStream stream = fill.stream();
    fill.by_uniforms(stream, [=](const float* u, int64_t first, int64_t count) {
      map_uniforms(out + first, u, count, [=](float x) { return inversion.of_uniform(x); });
    });
    fill.store(stream);
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_normal(vrax_stream* s, int64_t n, float mean, float sd, float* out) {
  return entry([&] {
    const Fill fill("vrax_normal", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (const int32_t status = fill.number("mean", mean)) return status;
    if (const int32_t status = fill.number("sd", sd)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    // normal_fill draws from the stream itself instead of being handed one uniform per output, so
    // the state to store is asked of the stream afterwards and not worked out from n.
    BlockStream stream(fill.state(), 2 * n + 2);
    vrax::modern::normal_fill(stream, n, mean, sd, out);
    fill.store(stream.state());
    return static_cast<int32_t>(VRAX_OK);
  });
}

// Works in two passes over out: standard normals are written there first, then replaced in place
// by their exponentials, so no second array is needed. mean and sd enter only through the derived
// normal.mu and normal.sigma.
VRAX_API int32_t VRAX_CALL vrax_lognormal(vrax_stream* s, int64_t n, float mean, float sd, float* out) {
  return entry([&] {
    const Fill fill("vrax_lognormal", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    // A NaN mean or sd makes the scale NaN, which the export rejects.
    const vrax::detail::LognormalParameters normal = vrax::detail::lognormal_parameters(mean, sd);
    // The derived scale is tested, and reported, before out is looked at; with both at fault the
    // scale decides the status.
    if (!vrax::detail::valid_lognormal_scale(normal.sigma))
      return fill.rejected([&] { vrax::detail::report_lognormal_arguments(1, normal.sigma); });
    if (const int32_t status = fill.array("out", out)) return status;
    BlockStream stream(fill.state(), 2 * n + 2);
    // The standard normal deviates of a piece (held(0 + 1 z) is z, or +0
    // for z = -0, which exp(MU + SIGMA z) does not tell apart), then their
    // exponentials in vector lanes while the piece is in the cache.
    vrax::modern::by_lane_width([&]<int N>() {
      // A multiple of the lane counts 2 and 4, so only the last piece can leave values to the
      // scalar loop. For n = 2503 the pieces are 1024, 1024 and 455, and with four lanes the last
      // 3 values are done singly.
      constexpr int64_t kPiece = 1024;
      for (int64_t first = 0; first < n; first += kPiece) {
        const int64_t count = n - first < kPiece ? n - first : kPiece;
        // The one stream runs on from piece to piece, so cutting the fill into pieces does not
        // restart the draws.
        vrax::modern::normal_fill(stream, count, 0.0, 1.0, out + first);
        lognormal_lanes<N>(out + first, count, normal.mu, normal.sigma);
      }
    });
    fill.store(stream.state());
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_correlated_normals(vrax_stream* s, int64_t n, float mean1, float sd1,
                                                   float mean2, float sd2, float corr, float* z1,
                                                   float* z2) {
  return entry([&] {
    const Fill fill("vrax_correlated_normals", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (const int32_t status = fill.number("mean1", mean1)) return status;
    if (const int32_t status = fill.number("sd1", sd1)) return status;
    if (const int32_t status = fill.number("mean2", mean2)) return status;
    if (const int32_t status = fill.number("sd2", sd2)) return status;
    if (const int32_t status = fill.number("corr", corr)) return status;
    // The factor depends on the two standard deviations and the correlation, not on the means or
    // on i, so one serves all n pairs. It is judged before z1 and z2 are checked.
    const vrax::detail::BivariateFactor factor = vrax::detail::bivariate_factor(sd1, sd2, corr);
    if (!vrax::detail::factor_acceptable(2, factor.rsig, 2))
      return fill.rejected(
          [&] { vrax::detail::report_multivariate_normal_arguments(1, 2, factor.rsig, 2, 1); });
    if (const int32_t status = fill.array("z1", z1)) return status;
    if (const int32_t status = fill.array("z2", z2)) return status;
    // Each pair takes two normal deviates, hence twice the n term of vrax_normal: 100 pairs are
    // 200 deviates, and 4 * 100 + 2 = 2 * 200 + 2 = 402.
    BlockStream stream(fill.state(), 4 * n + 2);
    const double m1 = mean1, m2 = mean2;
    for (int64_t i = 0; i < n; ++i) {
      float w[2];
      // Two separate statements fix the order of the draws: w[0] gets the earlier uniforms.
      // Exchanging them would change the pairs a given stream produces.
      w[0] = Normal::deviate(stream);
      w[1] = Normal::deviate(stream);
      // Overwrites w with the correlated pair, still without the means, which must therefore be
      // added after this step.
      vrax::detail::multiply_row_by_factor(w, 2, factor.rsig, 2, 1);
      z1[i] = held(m1 + w[0]);
      z2[i] = held(m2 + w[1]);
    }
    fill.store(stream.state());
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
