// The common path of log (src/math/log.cpp): the method is described there.
#pragma once

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/log_data.h"
#include "math/log_reduction.h"
#include "math/variant.h"

namespace vrax::math::detail {

// log x from its pieces.
[[gnu::always_inline]] inline double combine(const LogPieces& t) {
  const auto [s, e] = fast_two_sum(t.l, t.r);
  // log1p(r) - r
  const double r = t.r, r2 = r * r, r4 = r2 * r2;
  const double p = r2 * (((kLogPoly[0] + kLogPoly[1] * r) + r2 * (kLogPoly[2] + kLogPoly[3] * r)) +
                         r4 * (kLogPoly[4] + kLogPoly[5] * r));
  return s + ((e + t.lo) + p);
}

// log x for x in [1 - 2^-6, 1 + 2^-6), where |log x| < 2^-6 is small
// beside r: the rounding of r^2/2 would be up to 2^-61 relative.  It takes
// x rather than its pieces so that the common path keeps them in registers.
double log_near_one(double x);

// NaN, +Inf, zeros, negative numbers and subnormals.  The results of the
// first four are computed from x so that they raise the exceptions of C99's
// Annex F (divide-by-zero for the zeros, invalid for x < 0).
double log_special(double x);

template <bool kFused>
[[gnu::always_inline]] inline double log_of(double x) {
  // Positive normal finite x: the exponent field in [1, 0x7FE] and no sign.
  if (bits_of(x) - 0x0010000000000000ULL >= 0x7FE0000000000000ULL) [[unlikely]]
    return log_special(x);
  // x in [1 - 2^-6, 1 + 2^-6).
  if (high_word(x) - 0x3FEF8000U < 0xC000U) [[unlikely]]
    return log_near_one(x);
  return combine(log_pieces<kFused>(x));
}

}  // namespace vrax::math::detail
