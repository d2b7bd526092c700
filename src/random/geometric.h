// Geometric deviates by inversion: the number of trials up to and including
// the first success.
#pragma once

#include <cmath>
#include <cstdint>

#include "math/log.h"
#include "core/real.h"
#include "random/integer_conversion.h"

namespace vrax {

// IR(1..NR) receive NR geometric deviates (1, 2, 3, ...) with success
// probability 0 < P < 1.  A deviate beyond the INTEGER range, as for a P so
// small that ln(1 - P) vanishes in REAL, is returned as 2147483647.
void RNGEO(std::int32_t nr, float p, std::int32_t* ir);

namespace detail {

// 0 < P < 1, false for NaN.
inline bool valid_geometric_probability(float p) { return p > 0.0f && p < 1.0f; }

// The set-up of the inversion: ln(1 - P), held as REAL.
inline float geometric_log_q(float p) { return held(math::log(1.0 - static_cast<double>(p))); }

// The deviate of one uniform U: the integer part of ln(U)/ln(1 - P) + 1.
inline std::int32_t geometric_of_uniform(float u, double log_q) {
  const double x = math::log(static_cast<double>(u)) / log_q + 1.0;
  // x >= 1 unless ln(1 - P) is 0 in REAL (x is then -infinity).
  return x >= 1.0 ? truncate_saturating<std::int32_t>(x) : 2147483647;
}

void reset_geometric_state();

// Reports RNGEO's argument errors (NR < 1, P outside (0, 1)); ends the process.
void report_geometric_arguments(std::int32_t nr, float p);

}  // namespace detail
}  // namespace vrax
