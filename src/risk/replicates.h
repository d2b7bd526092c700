// The spread of Latin hypercube estimates over independent replicates.
#pragma once

#include <cstdint>

namespace vrax::risk {

constexpr int kReplicateRows = 5;

// y holds r replicates of n outputs (replicate k at y[k n]), all finite.
// Statistic s = 0 is the mean, s = 1 .. nprop the quantile p[s - 1] (the
// value at position p (n + 1) of the ordered replicate, interpolated
// linearly and held within the first and last values).  Each statistic is
// formed per replicate; result[5 s .. 5 s + 4] is the mean of the r values,
// their standard deviation (divisor r - 1), the standard error sd /
// sqrt(r), and the limits mean -+ t se with t the two-sided quantile of
// Student's t with r - 1 degrees of freedom for `confidence` percent (NaN
// limits for confidence <= 0, and spread and limits NaN for r = 1).  Every
// mean is the correctly rounded mean of its values (an exact sum).
void replicate_summary(std::int64_t r, std::int64_t n, const double* y, int nprop, const double* p,
                       double confidence, double* result);

}  // namespace vrax::risk
