// Beta deviates on (0, 1) by five methods chosen by the shape parameters:
// Johnk's method (both below 1), inversion (one of them 1), Atkinson and
// Whittaker's switching method (one below 1, the other above), Cheng's BB
// (both above 1, up to four deviates) and Schmeiser and Babu's B4PE (both
// above 1, five deviates or more); where both are above 1 and their sum
// overflows REAL, the law's limit, a point (one uniform per deviate).
#pragma once

#include <cstdint>

namespace vrax {

// R(1..NR) receive NR beta(PIN, QIN) deviates, each clamped into
// [2^-24, 1 - 2^-23].
void RNBET(std::int32_t nr, float pin, float qin, float* r);

namespace detail {
void reset_beta_state();
}  // namespace detail

}  // namespace vrax
