// The gamma function, the correction term of Stirling's formula for
// ln gamma, and the arguments beyond which gamma leaves single precision.
#pragma once

namespace vrax {

// gamma(X) for positive and negative X.
float GAMMA(float X);
// ln gamma(X) - ((X - 1/2) ln X - X + ln sqrt(2 pi)), for X >= 10.
float R9LGMC(float X);
// The limits outside which gamma underflows (XMIN) or overflows (XMAX).
void R9GAML(float& XMIN, float& XMAX);

}  // namespace vrax
