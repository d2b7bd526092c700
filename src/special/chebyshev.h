// Chebyshev series: evaluation by Clenshaw's recurrence (CSEVL) and the
// number of terms a series needs for an accuracy target (INITS).
#pragma once

#include <cstdint>

namespace vrax {

// c(1)/2 + c(2) T1(X) + ... + c(N) T(N-1)(X) for COEF = c(1..N).
float CSEVL(float X, const float* COEF, std::int32_t N);

// The number of leading terms of COEF(1..NOS) to keep so that the terms
// left out sum in magnitude to at most ETA; 0 on error.
std::int32_t INITS(const float* COEF, std::int32_t NOS, float ETA);

}  // namespace vrax
