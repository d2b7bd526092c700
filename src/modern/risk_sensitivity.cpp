// Rank-based sensitivity measures and Latin hypercube designs.
#include <cstdint>
#include <vector>

#include "keyed/blocks.h"
#include "modern/entry.h"
#include "modern/keyed_fill.h"
#include "modern/risk_checks.h"
#include "modern/status.h"
#include "risk/latin_hypercube.h"
#include "risk/sensitivity.h"
#include "vrax.h"

using vrax::modern::entry;

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_sensitivity(int64_t n, int32_t d, const double* x, int64_t ldx,
                                            const double* y, double* table) {
  return entry([&] {
    constexpr const char* kName = "vrax_sensitivity";
    namespace m = vrax::modern;
    if (const int32_t status = m::check_count(kName, "n", n, 0, m::kMaxCount)) return status;
    if (const int32_t status = m::check_count(kName, "d", d, 1, 1000)) return status;
    if (const int32_t status = m::check_leading_dimension(kName, n, d, ldx)) return status;
    if (const int32_t status = m::check_array(kName, "x", x, n * d)) return status;
    if (const int32_t status = m::check_array(kName, "y", y, n)) return status;
    if (const int32_t status = m::check_array(kName, "table", table, 4 * static_cast<int64_t>(d) + 1))
      return status;
    if (const int32_t status = m::check_finite_panel(kName, "x", n, d, x, ldx)) return status;
    if (const int32_t status = m::check_finite_panel(kName, "y", n, 1, y, n)) return status;
    vrax::risk::sensitivity(n, d, x, ldx, y, table);
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_lhs(vrax_gen* g, int64_t n, int32_t d, double* out) {
  return entry([&] {
    constexpr const char* kName = "vrax_gen_lhs";
    namespace m = vrax::modern;
    const m::KeyedFill fill(kName, g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = m::check_count(kName, "n", n, 0, m::kMaxCount)) return status;
    if (const int32_t status = m::check_count(kName, "d", d, 1, vrax::risk::kMaxLatinColumns)) return status;
    if (const int32_t status = m::check_array(kName, "out", out, n * d)) return status;
    std::vector<std::uint32_t> perm;
    try {
      vrax::risk::latin_hypercube(fill.key(), fill.first(), static_cast<std::uint64_t>(n), d, out, perm);
    } catch (const vrax::keyed::DrawsExhausted&) {
      return m::fail(VRAX_EFAIL, m::exhausted_report(kName, fill.first()));
    }
    fill.advance();
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
