// Sine and cosine of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// sin and cos return the sine and cosine of x (radians), rounded to
// nearest; the result is the correctly rounded one for all but about one
// argument in 10^5.  No error bound is proven; measured, not proven: below
// 0.5001 ulp on every float argument set of the exhaustive checks
// (tools/math_checks/results/exhaustive.txt), and about 0.5001 ulp at most
// on 10^7 random finite arguments per range.
//
// Special cases are:
//	sin(±0) = ±0
//	cos(±0) = 1
//	sin(±Inf) = cos(±Inf) = NaN
//	sin(NaN) = cos(NaN) = NaN
// errno is never set.
double sin(double x);
double cos(double x);
// sin x and cos x from one argument reduction.
void sincos(double x, double& s, double& c);

}  // namespace vrax::math
