// The convergence measure: the largest change of six summary statistics
// (standard deviation, mean and the 10, 25, 75 and 90 % quantiles) between
// the run without its last M samples and the whole run, in standard
// deviations of the partial sample.  It calls the statistics exports as any
// host would.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "math/fp_environment.h"
#include "stats/statistics_rows.h"
#include "vraxdll.h"

namespace {

using vrax::detail::held;

constexpr float kProportions[4] = {0.1f, 0.25f, 0.75f, 0.9f};

// N - M as a 16-bit count.  With M >= 0 the difference cannot exceed 32767;
// below -32768 it saturates instead of wrapping round to a large positive
// count that would read past the end of X.
int16_t partial_count(int16_t n, int16_t m) {
  const std::int32_t difference = static_cast<std::int32_t>(n) - m;
  return difference < std::numeric_limits<int16_t>::min() ? std::numeric_limits<int16_t>::min()
                                                          : static_cast<int16_t>(difference);
}

}  // namespace

extern "C" {

VRAX_API float VRAX_CALL VRAXCNVERR(const int16_t* M, const int16_t* N, const float* X) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    // A negative M would make the partial sample longer than X: rejected
    // before anything is read, as the library rejects a bad argument.
    if (*M < 0) {
      vrax::RoutineScope scope("VRAXCNVERR");
      std::int32_t code = 1;
      vrax::E1RNGI(*M, "M", 0, -1, code);
      return vrax::missing_value();  // not reached: the error ends the process
    }
    const int16_t np = partial_count(*N, *M);
    const int16_t one = 1, four = 4;
    float stat[vrax::stat_row::kRowCount] = {};
    float q1[4], q2[4];
    VRAXSTAT(&np, &one, X, &np, stat);
    const float mean1 = stat[vrax::stat_row::kMean], sd1 = stat[vrax::stat_row::kStdDev];
    VRAXQTIL(&np, X, &four, kProportions, q1);
    VRAXSTAT(N, &one, X, N, stat);
    const float mean2 = stat[vrax::stat_row::kMean], sd2 = stat[vrax::stat_row::kStdDev];
    VRAXQTIL(N, X, &four, kProportions, q2);

    if (sd1 <= 0.0f) return 0.0f;
    const double changes[6] = {static_cast<double>(sd2) - sd1,      static_cast<double>(mean2) - mean1,
                               static_cast<double>(q2[0]) - q1[0], static_cast<double>(q2[1]) - q1[1],
                               static_cast<double>(q2[2]) - q1[2], static_cast<double>(q2[3]) - q1[3]};
    // The largest of 0 and the six changes; a change that cannot be formed
    // (a NaN standard deviation of fewer than two samples, say) makes it NaN.
    double largest = 0.0;
    for (double change : changes) {
      const double relative = std::fabs(change) / sd1;
      if (std::isnan(relative)) return vrax::missing_value();
      if (relative > largest) largest = relative;
    }
    return held(largest);
  });
}

}  // extern "C"
