// Lognormal deviates exp(XM + S * Z) from standard normal deviates Z.
#pragma once

#include <cmath>
#include "math/log.h"
#include "math/exp.h"
#include "core/real.h"
#include <cstdint>

namespace vrax {

// R(1..NR) receive NR lognormal deviates with underlying normal mean XM and
// standard deviation S > 0.
void RNLNL(std::int32_t nr, float xm, float s, float* r);

namespace detail {

// The parameters of the underlying normal law for a lognormal quantity
// whose own mean is XMEAN and own standard deviation SD:
// SIGMA^2 = ln(1 + CV^2) with CV = SD/XMEAN, MU = ln(XMEAN) - SIGMA^2/2,
// each held as REAL.
struct LognormalParameters {
  float mu, sigma;
};
inline LognormalParameters lognormal_parameters(float xmean_in, float sd) {
  const double xmean = xmean_in;
  const double cv = sd / xmean;
  const double spread = math::log(1.0 + cv * cv);
  const float t = held(-0.5 * spread);
  return {held(math::log(xmean) + t), held(std::sqrt(spread))};
}

// lognormal_parameters(XMEAN, SD), kept for the last XMEAN and SD (compared
// by their bits): a host asks for one deviate per call, mostly with the
// same parameters.
const LognormalParameters& kept_lognormal_parameters(float xmean, float sd);

void reset_lognormal_state();

// S > 0, false for NaN.
inline bool valid_lognormal_scale(float s) { return s > 0.0f; }

// exp(XM + S * Z) held as REAL.
inline float lognormal_of_normal(float xm, float s, float z) {
  return held(math::exp(static_cast<double>(xm) + static_cast<double>(s) * z));
}

// Reports RNLNL's argument errors (NR < 1, S not positive); ends the process.
void report_lognormal_arguments(std::int32_t nr, float s);

}  // namespace detail
}  // namespace vrax
