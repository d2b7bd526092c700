// log(x) by Tang's table-driven method: x = 2^e z with z in [1, 2), z in one
// of 256 subintervals [F, F + 2^-8), and
// log x = e ln2 - log(inv) + log1p(r), r = z inv - 1,
// where inv is a 9-bit number close to 1/z on the subinterval; inv is 1 on
// [1, 1 + 2^-8) and 1/2 on [2 - 2^-8, 2), so that r = x - 1 next to x = 1,
// where log x is small (for x just below 1, e = -1 and e ln2 - log(1/2) is
// exactly 0).
//
// r is exact: z - F has at most 44 bits (read directly from the fraction
// bits), so (z - F) inv is exact, and r = (z - F) inv + (F inv - 1) fits in
// 53 bits (the table generator checks both).  e ln2_hi - log(inv)_hi is
// exact (multiples of 2^-42) and Fast2Sum catches the rounding of its sum
// with r; what is left is below 2^-16 relative, and the sum before the last
// rounding carries about 64 bits where |log x| > 2^-6.  Next to x = 1 (see
// log_near_one) the head of -r^2/2, formed exactly from a 26-bit head of r,
// joins through another Fast2Sum, and a longer polynomial follows: about 70
// bits.
#include "math/log.h"
#include "math/log_kernel.h"

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/log_data.h"
#include "math/log_reduction.h"
#include "math/variant.h"

namespace vrax::math {
namespace detail {

// log x for x in [1 - 2^-6, 1 + 2^-6), where |log x| < 2^-6 is small
// beside r: the rounding of r^2/2 would be up to 2^-61 relative.  It takes
// x rather than its pieces so that the common path keeps them in registers.
[[gnu::noinline]] double log_near_one(double x) {
  const auto [hi, lo] = fine_log(log_pieces(x));
  return hi + lo;
}

// NaN, +Inf, zeros, negative numbers and subnormals.  The results of the
// first four are computed from x so that they raise the exceptions of C99's
// Annex F (divide-by-zero for the zeros, invalid for x < 0).
[[gnu::noinline]] double log_special(double x) {
  if (x != x) return x + x;
  if (x == 0.0) return -1.0 / (x * x);
  if (x < 0.0) return (x - x) / (x - x);
  if (x > 0x1p1023) return x;  // +Inf
  return combine(subnormal_log_pieces(x));
}

namespace {

#if VRAX_MATH_FUSED_VARIANT
[[VRAX_MATH_FUSED_TARGET]] double log_fused(double x) { return log_of<true>(x); }
#endif

}  // namespace

double log_in(Variant v, double x) {
#if VRAX_MATH_FUSED_VARIANT
  if (v == Variant::fused && fused_variant_available()) return log_fused(x);
#endif
  static_cast<void>(v);
  return log_of<false>(x);
}

}  // namespace detail

double log(double x) {
#if VRAX_MATH_FUSED_VARIANT
  if (detail::use_fused()) return detail::log_fused(x);
#endif
  return detail::log_of<false>(x);
}

}  // namespace vrax::math
