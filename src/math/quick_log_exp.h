// Quick first evaluations of log and exp, for decisions that are rarely
// close: compare with a margin of the error bound, and call the exact
// function only when the comparison falls inside it.  They share the tables
// and the argument reductions of log and exp and drop the steps that make
// those correctly rounded, to shorten the chain of dependent operations.
//
// Error bounds, from the polynomial errors (tools/gen_math_tables.py
// --print-errors: 2^-46.4 and 2^-43.7) and the rounding errors of the last
// steps, checked on every float argument by tools/math_checks:
//	|quick_log(x) - log x| <= 2^-45 |log x|   for every x > 0
//	|quick_exp(x) - e^x|   <= 2^-43 e^x       for |x| < 512
// Outside the positive normal doubles (quick_log) and from |x| = 512 on
// (quick_exp) they return log(x) and exp(x).
#pragma once

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/exp.h"
#include "math/exp_data.h"
#include "math/log.h"
#include "math/log_data.h"
#include "math/log_reduction.h"

namespace vrax::math {

inline constexpr double kQuickLogBound = 0x1p-45;
inline constexpr double kQuickExpBound = 0x1p-43;

inline double quick_log(double x) {
  using namespace detail;
  if (bits_of(x) - 0x0010000000000000ULL >= 0x7FE0000000000000ULL) [[unlikely]]
    return log(x);
  const LogPieces t = log_pieces(x);
  const double r = t.r, r2 = r * r;
  const double p = r2 * ((kLogQuickPoly[0] + kLogQuickPoly[1] * r) + r2 * (kLogQuickPoly[2] + kLogQuickPoly[3] * r));
  return t.l + (r + (p + t.lo));
}

namespace detail {

// e^x = 2^scale tv (1 + p) to the quick polynomial's accuracy, for |x| < 512:
// exp's reduction without its exact steps.
struct QuickExpPieces {
  double tv, p;
  std::int32_t scale;
};
[[gnu::always_inline]] inline QuickExpPieces quick_exp_pieces(double x) {
  constexpr double kShift = 0x1.8p52;
  double kd = x * kExpInvStep + kShift;
  const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(kd)));
  kd -= kShift;
  const double r = (x - kd * kExpStepHi) - kd * kExpStepLo;
  const DoubleDouble& t = kExpTable[k & ((1 << kExpTableBits) - 1)];
  const double p = r + (r * r) * (kExpQuickPoly[0] + kExpQuickPoly[1] * r);
  return {t.hi + t.lo, p, k >> kExpTableBits};
}

}  // namespace detail

inline double quick_exp(double x) {
  using namespace detail;
  if ((high_word(x) & 0x7FFFFFFFU) >= 0x40800000U) [[unlikely]]
    return exp(x);
  const QuickExpPieces e = quick_exp_pieces(x);
  return (e.tv + e.tv * e.p) * power_of_two(e.scale);
}

}  // namespace vrax::math
