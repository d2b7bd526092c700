// The regularized incomplete beta function, for the significance of the
// rank correlation and for the inverse beta distribution.  Like the Spearman
// family that uses it, it keeps no error state: a continued fraction that
// does not converge pauses on the console with a message.
#pragma once

namespace vrax {

// The regularized incomplete beta function I_x(a, b).
float betai(float a, float b, float x);
// Its continued fraction, by the modified Lentz method.
float betacf(float a, float b, float x);
// ln gamma(x) for x > 0, carried and returned in double precision.
double loggam(float x);

}  // namespace vrax
