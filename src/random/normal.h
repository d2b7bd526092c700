// Standard normal deviates by the method of Kinderman and Ramage: a large
// main region that needs two uniforms and no function evaluation, three small
// regions near the centre and the tail beyond 2.2160358, both by rejection.
#pragma once

#include <cstdint>

namespace vrax {

// R(1..NR) receive NR standard normal deviates, in index order.
void RNNOA(std::int32_t nr, float* r);

}  // namespace vrax
