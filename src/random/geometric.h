// Geometric deviates by inversion: the number of trials up to and including
// the first success.
#pragma once

#include <cstdint>

namespace vrax {

// IR(1..NR) receive NR geometric deviates (1, 2, 3, ...) with success
// probability 0 < P < 1.  A deviate beyond the INTEGER range, as for a P so
// small that ln(1 - P) vanishes in REAL, is returned as 2147483647.
void RNGEO(std::int32_t nr, float p, std::int32_t* ir);

namespace detail {
void reset_geometric_state();
}  // namespace detail

}  // namespace vrax
