// Fills of the discrete deviates: geometric counts and yes/no trials, each
// exactly the deviates of as many calls of its export.
#include <cstdint>

#include "modern/entry.h"
#include "modern/fill.h"
#include "random/binomial.h"
#include "random/geometric.h"
#include "vrax.h"

using vrax::modern::entry;
using vrax::modern::Fill;
using vrax::modern::map_uniforms;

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
    fill.by_uniforms(stream, [=](const float* u, int64_t first, int64_t count) {
      map_uniforms(out + first, u, count, [=](float x) { return vrax::detail::geometric_of_uniform(x, log_q); });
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
