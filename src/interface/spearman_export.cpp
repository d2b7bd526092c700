// The Spearman rank correlation export: two work arrays for the ranks, one
// call of spear, and RHO as the result.
#include <cstddef>

#include "errors/errors.h"
#include "errors/machine.h"
#include "platform/platform.h"
#include "stats/spearman.h"
#include "vraxdll.h"

namespace {

// The widened count and the results that the host does not receive.
struct SpearmanExportCells {
  std::int32_t n = 0;
  float dsq = 0.0f, zdsq = 0.0f, pdsq = 0.0f, rho = 0.0f, prho = 0.0f;
};

SpearmanExportCells cells;

// A refused work array is reported like the library's other storage
// failures, as a TERMINAL error of the routine the export calls.
void report_storage_refused(std::int32_t n) {
  vrax::RoutineScope scope("spear");
  vrax::E1VALI(1, n);
  vrax::E1MES(vrax::kTerminal, 12,
              "The required storage cannot be allocated.  The workspace allocation is based on N = %(I1).");
}

}  // namespace

extern "C" {

VRAX_API float VRAX_CALL VRAXSPEAR(const int16_t* N, const float* X, const float* Y) {
  cells.n = *N;
  // spear touches no work element when N <= 0; ask for one all the same.
  const std::size_t bytes = static_cast<std::size_t>(cells.n > 0 ? cells.n : 1) * sizeof(float);
  auto* wx = static_cast<float*>(vrax::platform::obtain_storage(bytes));
  auto* wy = wx != nullptr ? static_cast<float*>(vrax::platform::obtain_storage(bytes)) : nullptr;
  if (wy == nullptr) {
    if (wx != nullptr) vrax::platform::release_storage(wx);
    report_storage_refused(cells.n);
    return vrax::missing_value();
  }
  vrax::spear(X, Y, cells.n, wx, wy, cells.dsq, cells.zdsq, cells.pdsq, cells.rho, cells.prho);
  vrax::platform::release_storage(wy);
  vrax::platform::release_storage(wx);
  return cells.rho;
}

}  // extern "C"
