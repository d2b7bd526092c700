// The exponential function of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// exp returns e^x, rounded to nearest; the result is the correctly rounded
// one for all but about one argument in 10^6, and always within 0.501 ulp.
//
// Special cases are:
//	exp(±0) = 1
//	exp(+Inf) = +Inf
//	exp(-Inf) = +0
//	exp(NaN) = NaN
// Results above the largest double are +Inf; results below the smallest
// normal are subnormal, rounded once, down to +0.  errno is never set.
double exp(double x);

namespace detail {
// e^(hi + lo) for |lo| <= 2^-50 |hi|, with the accuracy of exp; the last step
// of pow.
double exp_two_part(double hi, double lo);
}  // namespace detail

}  // namespace vrax::math
