// The nearest correlation matrix and Iman and Conover's rank correlation.
#include <cstdint>
#include <string>

#include "modern/entry.h"
#include "modern/risk_checks.h"
#include "modern/status.h"
#include "risk/matrix.h"
#include "risk/nearest_correlation.h"
#include "risk/rank_correlation.h"
#include "vrax.h"

using vrax::modern::entry;

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_nearest_correlation(int32_t d, const double* c, double* out,
                                                    double* change) {
  return entry([&] {
    constexpr const char* kName = "vrax_nearest_correlation";
    namespace m = vrax::modern;
    if (const int32_t status = m::check_count(kName, "d", d, 1, vrax::risk::kMaxDimension)) return status;
    vrax::risk::Square a;
    if (const int32_t status = m::check_correlation_matrix(kName, "c", d, c, a)) return status;
    if (const int32_t status = m::check_array(kName, "out", out, static_cast<int64_t>(d) * d)) return status;
    if (const int32_t status = m::check_array(kName, "change", change, 1)) return status;
    const vrax::risk::NearestCorrelation nearest = vrax::risk::nearest_correlation(a);
    if (!nearest.converged)
      return m::fail(VRAX_EFAIL, m::terminal_report(kName, VRAX_EFAIL,
                                                    "The alternating projections did not converge "
                                                    "in 20000 iterations."));
    for (std::size_t k = 0; k < nearest.x.a.size(); ++k) out[k] = nearest.x.a[k];
    *change = nearest.change;
    if (nearest.repaired) m::warn(kName, m::repair_text("c", nearest.change));
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_rank_correlate(int64_t n, int32_t d, double* x, int64_t ldx,
                                               const double* target) {
  return entry([&] {
    constexpr const char* kName = "vrax_rank_correlate";
    namespace m = vrax::modern;
    if (const int32_t status = m::check_count(kName, "n", n, 0, m::kMaxCount)) return status;
    if (const int32_t status = m::check_count(kName, "d", d, 1, vrax::risk::kMaxDimension)) return status;
    if (const int32_t status = m::check_leading_dimension(kName, n, d, ldx)) return status;
    if (const int32_t status = m::check_array(kName, "x", x, n * d)) return status;
    vrax::risk::Square t;
    if (const int32_t status = m::check_correlation_matrix(kName, "target", d, target, t)) return status;
    if (const int32_t status = m::check_finite_panel(kName, "x", n, d, x, ldx)) return status;
    const vrax::risk::RankCorrelation r = vrax::risk::rank_correlate(n, d, x, ldx, t);
    if (r.failed)
      return m::fail(VRAX_EFAIL, m::terminal_report(kName, VRAX_EFAIL,
                                                    "The target has no Cholesky factor after its repair."));
    if (r.repaired)
      m::warn(kName, m::repair_text("The target's Pearson form 2 sin(pi target / 6)", r.change));
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
