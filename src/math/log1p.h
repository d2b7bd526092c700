// log(1 + x) of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// log1p returns the natural logarithm of 1 + x, rounded to nearest, without
// the loss of accuracy that forming 1 + x would cost for small x; the result
// is the correctly rounded one for all but a few arguments in 10^6; its
// error is at most 0.5 + 2^-14 ulp by analysis
// (tools/math_checks/call_sites.md).
//
// Special cases are:
//	log1p(±0) = ±0
//	log1p(-1) = -Inf
//	log1p(x < -1) = NaN
//	log1p(+Inf) = +Inf
//	log1p(NaN) = NaN
// Subnormal arguments return themselves.  errno is never set.
double log1p(double x);

}  // namespace vrax::math
