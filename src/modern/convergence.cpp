// The convergence measure of vrax_convergence and vrax_convergence_f64, that
// of VRAXCNVERR in double: the run without its last m samples,
// x[0 .. n - m - 1], against the whole run, x[0 .. n - 1], on the standard
// deviation, the mean and the 10, 25, 75 and 90 % quantiles.  The result is
// 0 when the shorter run's standard deviation is 0, else the largest of 0
// and the six absolute changes, each divided by that standard deviation;
// NaN when one of them is NaN (a shorter run with fewer than two values).
// The statistics and quantiles are those of vrax_statistics (no limits) and
// vrax_quantiles, computed in the order of VRAXCNVERR's four calls, whose
// warnings the call leaves in that order.
#include <cmath>
#include <cstdint>
#include <limits>

#include "modern/entry.h"
#include "modern/reduction_kernels.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

constexpr double kProportions[4] = {0.1, 0.25, 0.75, 0.9};
constexpr int kMean = 0, kStdDev = 2;

// The standard deviation, the mean and the four quantiles of x[0 .. n-1].
template <class T>
std::int32_t summary(const Reduction& r, std::int64_t n, const T* x, double (&out)[6]) {
  double stat[15];
  if (const std::int32_t status = univariate_statistics(r, n, 1, x, n, 0.0, stat)) return status;
  out[0] = stat[kStdDev];
  out[1] = stat[kMean];
  return empirical_quantiles(r, n, x, 4, kProportions, out + 2);
}

template <class T>
std::int32_t convergence_entry(const char* routine, std::int64_t m, std::int64_t n, const T* x,
                               double* result) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    if (const std::int32_t status = r.count("n", n)) return status;
    if (const std::int32_t status = check_count(routine, "m", m, 0, n - 1)) return status;
    if (const std::int32_t status = r.array("x", x, n)) return status;
    if (const std::int32_t status = r.array("result", result, 1)) return status;
    double partial[6], whole[6];
    if (const std::int32_t status = summary(r, n - m, x, partial)) return status;
    if (const std::int32_t status = summary(r, n, x, whole)) return status;
    const double sd = partial[0];
    double largest = 0.0;
    if (!(sd <= 0.0)) {
      for (int i = 0; i < 6; ++i) {
        const double change = std::fabs(whole[i] - partial[i]) / sd;
        if (std::isnan(change)) {
          largest = std::numeric_limits<double>::quiet_NaN();
          break;
        }
        if (change > largest) largest = change;
      }
    }
    *result = largest;
    return static_cast<std::int32_t>(VRAX_OK);
  });
}

}  // namespace
}  // namespace vrax::modern

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_convergence(int64_t m, int64_t n, const float* x, double* result) {
  return vrax::modern::convergence_entry("vrax_convergence", m, n, x, result);
}

VRAX_API int32_t VRAX_CALL vrax_convergence_f64(int64_t m, int64_t n, const double* x, double* result) {
  return vrax::modern::convergence_entry("vrax_convergence_f64", m, n, x, result);
}

}  // extern "C"
