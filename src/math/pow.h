// x raised to the power y, the library's own, identical in every build.
#pragma once

namespace vrax::math {

// pow returns x^y, rounded to nearest.  For x > 0 its error is at most
// 0.5 + 2^-28 + 2^-34.5 |y ln x| ulp by analysis, 0.5 + 2^-24.8 as |y ln x|
// nears 746, subnormal results included (tools/math_checks/call_sites.md):
// the result is the correctly rounded one wherever the exact value lies
// farther than that from a midpoint between two doubles.  Integer powers
// that are exactly halfway between two doubles round to even.
//
// Special cases are (C99 Annex F):
//	pow(x, ±0) = 1 for any x, NaN included
//	pow(1, y) = 1 for any y, NaN included
//	pow(x, y) = NaN if x or y is NaN (other than the two above)
//	pow(±0, y) = ±Inf for y an odd integer < 0
//	pow(±0, y) = +Inf for other y < 0, -Inf included
//	pow(±0, y) = ±0 for y an odd integer > 0
//	pow(±0, y) = +0 for other y > 0, +Inf included
//	pow(-1, ±Inf) = 1
//	pow(x, +Inf) = +Inf for |x| > 1, +0 for |x| < 1
//	pow(x, -Inf) = +0 for |x| > 1, +Inf for |x| < 1
//	pow(+Inf, y) = +Inf for y > 0, +0 for y < 0
//	pow(-Inf, y) = pow(-0, -y)
//	pow(x, y) = NaN for finite x < 0 and finite non-integer y
//	pow(x, y) = -pow(-x, y) for x < 0 and y an odd integer,
//	            pow(-x, y) for x < 0 and y an even integer
// Overflow gives ±Inf, underflow subnormals rounded once, down to ±0.
// errno is never set.
double pow(double x, double y);

}  // namespace vrax::math
