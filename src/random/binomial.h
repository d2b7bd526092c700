// Binomial deviates: inversion of the distribution function for expected
// counts up to 10, otherwise Kachitvichyanukul and Schmeiser's BTPE
// (triangle, parallelogram and two exponential tails).
#pragma once

#include <cstdint>

namespace vrax {

// IR(1..NR) receive NR deviates, each the number of successes in N trials
// with success probability 0 < P < 1.
void RNBIN(std::int32_t nr, std::int32_t n, float p, std::int32_t* ir);

namespace detail {
void reset_binomial_state();
}  // namespace detail

}  // namespace vrax
