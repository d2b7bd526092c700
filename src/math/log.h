// The natural logarithm of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// log returns the natural logarithm of x, rounded to nearest; the result is
// the correctly rounded one for all but about one argument in 10^6.  Its
// error is at most 0.5 + 2^-8 ulp by analysis (0.5 + 2^-14 for x within 2^-6
// of 1; tools/math_checks/call_sites.md); measured, below 0.5003 ulp on
// every float argument set of the exhaustive checks and below 0.5005 ulp on
// the call sites' arguments (tools/math_checks/results).
//
// Special cases are:
//	log(+Inf) = +Inf
//	log(±0) = -Inf
//	log(x < 0) = NaN
//	log(NaN) = NaN
//	log(1) = +0
// Subnormal arguments are exact inputs like any other.  errno is never set.
double log(double x);

}  // namespace vrax::math
