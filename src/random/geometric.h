// Geometric deviates by inversion: the number of trials up to and including
// the first success.
#pragma once

#include <cmath>
#include <cstdint>

#include "math/double_bits.h"
#include "math/log.h"
#include "math/quick_in_range.h"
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

// geometric_of_uniform out of line, for the rare arguments that the quick
// evaluation below leaves to it.
[[gnu::noinline]] std::int32_t geometric_of_uniform_exactly(float u, double log_q);

// The same deviate with a shorter first evaluation, for a positive normal
// ln(1 - P) (else the exact steps decide): xq = quick_log(U)/ln(1 - P) + 1,
// with the reciprocal known, is within 2^-44.8 xq of the x of
// geometric_of_uniform (quick_log within 2^-45 of ln U, log within
// 2^-52.9, five roundings of 2^-53), so within 2^-13 of it below 2^31.
// Where the fraction of xq lies in (2^-13, 1 - 2^-13), the integer part of
// xq is that of x: the deviate (xq > 1 + 2^-31 for every float U < 1 and
// REAL ln(1 - P) < 0, and from 2^31 - 1 to 2^31 the deviate is 2^31 - 1).
// Elsewhere, about one U in 4000, and for ln(1 - P) = 0, the exact steps
// decide.  tools/math_checks/lane_checks.cpp compares the two on every
// float U.
inline std::int32_t geometric_of_uniform_quick(float u, double log_q, double inverse_log_q) {
  const double xq = math::quick_log_of_normal(static_cast<double>(u)) * inverse_log_q + 1.0;
  // 0x80000000 for xq outside the range of int32 or NaN: the test then fails.
  const std::int32_t k = math::truncated_to_int32(xq);
  if (std::fabs((xq - k) - 0.5) < 0.5 - 0x1p-13) [[likely]]
    return k;
  return geometric_of_uniform_exactly(u, log_q);
}

void reset_geometric_state();

// Reports RNGEO's argument errors (NR < 1, P outside (0, 1)); ends the process.
void report_geometric_arguments(std::int32_t nr, float p);

}  // namespace detail
}  // namespace vrax
