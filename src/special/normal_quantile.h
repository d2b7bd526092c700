// The standard normal quantile in double precision.
#pragma once

namespace vrax::special {

// The z with Phi(z) = p for 0 < p < 1, by Wichura's algorithm AS 241
// (PPND16, Applied Statistics 37, 1988): rational approximations of degree
// 7 in three regions, relative error about 1e-16.  p = 0 gives -inf, p = 1
// +inf, and p outside [0, 1] or NaN gives NaN.
double normal_quantile(double p);

}  // namespace vrax::special
