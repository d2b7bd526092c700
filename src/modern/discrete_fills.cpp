// Fills of the discrete deviates: geometric counts and yes/no trials, each
// exactly the deviates of as many calls of its export.
#include <cstdint>

#include "math/lanes.h"
#include "math/log_lanes.h"
#include "modern/entry.h"
#include "modern/fill.h"
#include "modern/lane_width.h"
#include "random/binomial.h"
#include "random/geometric.h"
#include "vrax.h"

using vrax::modern::entry;
using vrax::modern::Fill;
using vrax::modern::map_uniforms;

namespace {

namespace lanes = vrax::math::lanes;

// out[i] = geometric_of_uniform(u[i], log_q) for i < count, N at a time:
// the integer part of ln(U)/ln(1 - P) + 1 where that is at least 1 and below
// 2^31, else 2147483647 (as truncate_saturating gives for 2^31 and above,
// and for the NaN or -infinity of a vanishing ln(1 - P)).
template <int N>
[[gnu::always_inline]] inline void geometric_lanes(std::int32_t* out, const float* u, std::int64_t count,
                                                   double log_q) {
  std::int64_t i = 0;
  for (; i + N <= count; i += N) {
    const lanes::Doubles<N> x = lanes::log<N>(lanes::floats_at<N>(u + i)) / log_q + 1.0;
    const auto in_range = (x >= 1.0) & (x < 2147483648.0);
    lanes::store_truncated(out + i, lanes::chosen<N>(in_range, x, lanes::Doubles<N>{} + 2147483647.0));
  }
  for (; i < count; ++i) out[i] = vrax::detail::geometric_of_uniform(u[i], log_q);
}

}  // namespace

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_geometric(vrax_stream* s, int64_t n, float p, int32_t* out) {
  return entry([&] {
    const Fill fill("vrax_geometric", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (!vrax::detail::valid_geometric_probability(p))
      return fill.rejected([&] { vrax::detail::report_geometric_arguments(1, p); });
    if (const int32_t status = fill.array("out", out)) return status;
    const double log_q = vrax::detail::geometric_log_q(p);
    vrax::detail::LocalStream stream = fill.stream();
    vrax::modern::by_lane_width([&]<int N>() {
      auto use = [=](const float* u, int64_t first, int64_t count) {
        geometric_lanes<N>(out + first, u, count, log_q);
      };
      vrax::detail::uniform_pieces(stream, n, use);
    });
    fill.store(stream);
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_yes_no(vrax_stream* s, int64_t n, float p, int32_t* out) {
  return entry([&] {
    const Fill fill("vrax_yes_no", s, n);
    if (const int32_t status = fill.check_stream_and_count()) return status;
    if (!vrax::detail::valid_binomial_probability(p))
      return fill.rejected([&] { vrax::detail::report_binomial_arguments(1, 1, p); });
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::detail::BernoulliTrial trial(p);
    vrax::detail::LocalStream stream = fill.stream();
    fill.by_uniforms(stream, [=](const float* u, int64_t first, int64_t count) {
      map_uniforms(out + first, u, count, [=](float x) { return trial.of_uniform(x); });
    });
    fill.store(stream);
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
