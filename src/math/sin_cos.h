// Sine and cosine of the library's own, identical in every build.
#pragma once

namespace vrax::math {

// sin and cos return the sine and cosine of x (radians), rounded to
// nearest; the result is the correctly rounded one for all but about one
// argument in 10^5, and always within 0.501 ulp, for every finite x.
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
