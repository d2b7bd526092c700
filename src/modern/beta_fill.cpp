// The fill of beta deviates: n calls of VRAXBETA, each of which asks the
// beta sampler for one deviate, so the method is the one the sampler picks
// for a single deviate (Cheng's BB for both parameters above 1).
#include <cstdint>

#include "modern/entry.h"
#include "modern/fill.h"
#include "modern/uniform_block.h"
#include "random/beta_kernel.h"
#include "vrax.h"

using vrax::modern::BlockStream;
using vrax::modern::entry;
using vrax::modern::Fill;

namespace {

template <class Method>
void fill_by(const Method& method, BlockStream& stream, int64_t n, float* out) {
  for (int64_t i = 0; i < n; ++i) out[i] = method.deviate(stream);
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
    // The sampler's choice of method, in its order.
    if (!(p < 1.0f && q < 1.0f) && (p == 1.0f || q == 1.0f)) {
      const vrax::detail::BetaInversion method(p, q);
      vrax::detail::LocalStream stream = fill.stream();
      fill.by_uniforms(stream, [=](const float* u, int64_t first, int64_t count) {
        vrax::modern::map_uniforms(out + first, u, count, [=](float x) { return method.of_uniform(x); });
      });
      fill.store(stream);
      return static_cast<int32_t>(VRAX_OK);
    }
    BlockStream stream(fill.state());
    if (p < 1.0f && q < 1.0f) {
      fill_by(vrax::detail::JohnkMethod(p, q), stream, n, out);
    } else if (p < 1.0f || q < 1.0f) {
      fill_by(vrax::detail::SwitchingMethod(p, q), stream, n, out);
    } else {
      fill_by(vrax::detail::ChengMethod(p, q), stream, n, out);
    }
    fill.store(stream.state());
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
