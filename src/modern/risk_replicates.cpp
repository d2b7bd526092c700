// The summary of Latin hypercube replicates: the mean and quantiles of each
// replicate, and their mean, spread and confidence limits over the
// replicates.  Student's t comes from TIN, whose reports are captured as
// vrax_statistics captures those of its limits.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "errors/report_capture.h"
#include "modern/entry.h"
#include "modern/risk_checks.h"
#include "modern/status.h"
#include "platform/platform.h"
#include "risk/replicates.h"
#include "vrax.h"

using vrax::modern::entry;

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_lhs_replicates(int64_t r, int64_t n, const double* y, int32_t nprop,
                                               const double* p, double confidence, double* result) {
  return entry([&] {
    constexpr const char* kName = "vrax_lhs_replicates";
    namespace m = vrax::modern;
    if (const int32_t status = m::check_count(kName, "r", r, 1, m::kMaxCount)) return status;
    if (const int32_t status = m::check_count(kName, "n", n, 1, m::kMaxCount)) return status;
    if (const int32_t status = m::check_count(kName, "nprop", nprop, 0, 1000000)) return status;
    if (r * n > (int64_t{1} << 40))
      return m::fail(VRAX_ECOUNT, m::terminal_report(kName, VRAX_ECOUNT,
                                                     "r = " + std::to_string(r) + " and n = " +
                                                         std::to_string(n) +
                                                         ".  r n must not exceed 2^40."));
    if (const int32_t status = m::check_array(kName, "y", y, r * n)) return status;
    if (const int32_t status = m::check_array(kName, "p", p, nprop)) return status;
    for (int32_t s = 0; s < nprop; ++s)
      if (!(p[s] >= 0.0 && p[s] <= 1.0))
        return m::fail(VRAX_EARG, m::terminal_report(kName, VRAX_EARG,
                                                     "p[" + std::to_string(s) + "] = " + std::to_string(p[s]) +
                                                         ".  A proportion lies in 0 to 1."));
    if (const int32_t status = m::check_number(kName, "confidence", confidence)) return status;
    if (const int32_t status = m::check_array(kName, "result", result, 5 * (int64_t{1} + nprop))) return status;
    if (const int32_t status = m::check_finite_panel(kName, "y", r * n, 1, y, r * n)) return status;
    // Formed aside: nothing is written where TIN ends the call.
    std::vector<double> table(5 * (static_cast<std::size_t>(nprop) + 1));
    vrax::ReportCapture capture;
    try {
      vrax::risk::replicate_summary(r, n, y, nprop, p, confidence, table.data());
    } catch (const vrax::platform::CapturedEnd&) {
      return m::fail(VRAX_EFAIL, capture.text());
    }
    for (std::size_t k = 0; k < table.size(); ++k) result[k] = table[k];
    if (!capture.text().empty()) m::append_error_text(capture.text());
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
