// Lognormal deviates exp(XM + S * Z) from standard normal deviates Z.
#pragma once

#include <cstdint>

namespace vrax {

// R(1..NR) receive NR lognormal deviates with underlying normal mean XM and
// standard deviation S > 0.
void RNLNL(std::int32_t nr, float xm, float s, float* r);

}  // namespace vrax
