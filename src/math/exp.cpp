// exp(x): the common path is in exp_kernel.h; here the rare paths and the
// dispatch between the two variants (variant.h).
#include "math/exp.h"

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/exp_kernel.h"
#include "math/variant.h"

namespace vrax::math {
namespace detail {

[[gnu::noinline]] double scaled_at_the_edges(const Unscaled& u) {
  if (u.scale > 0) return ((u.s + u.c) * power_of_two(u.scale - 1)) * 2.0;
  // In units of 2^-1022 the result is a + b < 2; a + b >= 1 is normal.
  const double f = power_of_two(u.scale + 1022);
  const double a = u.s * f, b = u.c * f;
  const double y = a + b;
  if (y >= 1.0) return y * 0x1p-1022;
  // 1 + a + b rounds on the grid of 2^-52, which is the subnormals' grid.
  const auto [h, l] = two_sum(1.0, a);
  const double z = h + (l + b);
  return (z - 1.0) * 0x1p-1022;
}

namespace {

// e^x for x + xlo with |x| < 2^-52: 1 + x + x^2/2 (x^3/6 is below 2^-157)
// lies between the doubles next to 1, and which of them is nearest is
// decided by comparing x + xlo + x^2/2 with the three midpoints 2^-53,
// -2^-54 and -3 2^-54.  x - midpoint is exact (Sterbenz's lemma) where the
// comparison is close, so that x^2/2 is not lost in rounding (the general
// path would round 1 + 2^-53 to even, to 1, though e^(2^-53) is above it).
inline double exp_tiny(double x, double xlo) {
  const double t = 0.5 * x * x;
  auto above = [&](double midpoint) { return ((x - midpoint) + xlo) + t; };
  if (x >= 0.0) return above(0x1p-53) > 0.0 ? 1.0 + 0x1p-52 : 1.0;
  if (above(-0x1p-54) >= 0.0) return 1.0;
  return above(-0x1.8p-53) > 0.0 ? 1.0 - 0x1p-53 : 1.0 - 0x1p-52;
}

}  // namespace

[[gnu::noinline]] double exp_special(double x, double xlo) {
  if (x != x) return x + x;
  if ((high_word(x) & 0x7FFFFFFFU) < kExpHighTiny) return exp_tiny(x, xlo);
  if (x > 709.8) return x * 0x1p1023;                    // +Inf, raising overflow
  if (x < -746.0) return 0x1p-1000 * (0x1p-1000 / -x);  // +0, raising underflow
  const Unscaled u = unscaled_exp<false>(x, xlo);
  if (u.scale >= -1021 && u.scale <= 1023) return (u.s + u.c) * power_of_two(u.scale);
  return scaled_at_the_edges(u);
}

double exp_two_part(double hi, double lo) { return exp_of<false>(hi, lo); }

#if VRAX_MATH_FUSED_VARIANT
namespace {
[[VRAX_MATH_FUSED_TARGET]] double exp_fused(double x) { return exp_of<true>(x, 0.0); }
}  // namespace
#endif

double exp_in(Variant v, double x) {
#if VRAX_MATH_FUSED_VARIANT
  if (v == Variant::fused && fused_variant_available()) return exp_fused(x);
#endif
  static_cast<void>(v);
  return exp_of<false>(x, 0.0);
}

}  // namespace detail

double exp(double x) {
#if VRAX_MATH_FUSED_VARIANT
  if (detail::use_fused()) return detail::exp_fused(x);
#endif
  return detail::exp_of<false>(x, 0.0);
}

}  // namespace vrax::math
