// The Spearman rank correlation export: two work arrays for the ranks, one
// call of spear, and RHO as the result.
#include "errors/storage_failure.h"
#include "math/fp_environment.h"
#include "platform/work_array.h"
#include "stats/spearman.h"
#include "vraxdll.h"

namespace {

// The code under which spear's refused work arrays are reported.
constexpr std::int32_t kSpearStorageCode = 1;

// The widened count and the results that the host does not receive.
struct SpearmanExportCells {
  std::int32_t n = 0;
  float dsq = 0.0f, zdsq = 0.0f, pdsq = 0.0f, rho = 0.0f, prho = 0.0f;
};

SpearmanExportCells cells;

}  // namespace

extern "C" {

VRAX_API float VRAX_CALL VRAXSPEAR(const int16_t* N, const float* X, const float* Y) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    cells.n = *N;
    vrax::platform::WorkArray<float> wx(cells.n);
    if (!wx.obtained()) {
      vrax::detail::report_refused_storage("spear", kSpearStorageCode, "N", cells.n);
      return cells.rho;
    }
    vrax::platform::WorkArray<float> wy(cells.n);
    if (!wy.obtained()) {
      vrax::detail::report_refused_storage("spear", kSpearStorageCode, "N", cells.n);
      return cells.rho;
    }
    vrax::spear(X, Y, cells.n, wx.data(), wy.data(), cells.dsq, cells.zdsq, cells.pdsq, cells.rho, cells.prho);
    return cells.rho;
  });
}

}  // extern "C"
