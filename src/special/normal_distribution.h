// The standard normal distribution function and its inverse.
#pragma once

namespace vrax {

// Phi(X) = P(Z <= X) for a standard normal Z.
float ANORDF(float X);
// The z with Phi(z) = P, for 0 < P < 1.
float ANORIN(float P);

}  // namespace vrax
