// The exponential function of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// exp returns e^x, rounded to nearest; the result is the correctly rounded
// one for all but about one argument in 10^6.  For |x| < 512 its error is
// at most 0.5 + 2^-14 ulp by analysis (tools/math_checks/call_sites.md);
// beyond, the same value is scaled, and a subnormal result is rounded once,
// on the subnormals' grid.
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
