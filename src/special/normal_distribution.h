// The standard normal distribution function and its inverse.
#pragma once

namespace vrax {

// Phi(X) = P(Z <= X) for a standard normal Z.
float ANORDF(float X);
// The z with Phi(z) = P, for 0 < P < 1.
float ANORIN(float P);

namespace detail {
void reset_normal_distribution_state();
}

}  // namespace vrax
