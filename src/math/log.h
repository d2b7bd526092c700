// The natural logarithm of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// log returns the natural logarithm of x, rounded to nearest; the result is
// the correctly rounded one for all but about one argument in 10^6, and
// always within 0.501 ulp.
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
