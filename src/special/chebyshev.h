// Chebyshev series: evaluation by Clenshaw's recurrence (CSEVL) and the
// number of terms a series needs for an accuracy target (INITS).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vrax {

// c(1)/2 + c(2) T1(X) + ... + c(N) T(N-1)(X) for COEF = c(1..N).
float CSEVL(float X, const float* COEF, std::int32_t N);

// The number of leading terms of COEF(1..NOS) to keep so that the terms
// left out sum in magnitude to at most ETA; 0 on error.
std::int32_t INITS(const float* COEF, std::int32_t NOS, float ETA);

namespace detail {
// INITS at compile time, for a fixed table: the same sum in double from the
// last coefficient down, 0 where INITS reports that ETA is too small.
template <std::size_t N>
constexpr std::int32_t terms_needed(const std::array<float, N>& coef, float eta) {
  double tail = 0.0;
  std::int32_t i = static_cast<std::int32_t>(N);
  for (; i >= 1; --i) {
    const double c = coef[static_cast<std::size_t>(i - 1)];
    tail += c < 0.0 ? -c : c;
    if (tail > eta) break;
  }
  if (i < 1) i = 1;
  return i == static_cast<std::int32_t>(N) ? 0 : i;
}
}  // namespace detail

}  // namespace vrax
