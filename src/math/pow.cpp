// pow(x, y) = exp(y log x).  log x is formed as in log next to 1 (the same
// reduction, carried to about 70 bits: fine_log).  The product with y is
// exact for the 26-bit head H of log x (y split in two parts of 26 and 27
// bits, each product with H exact), and y times the rest is added; then exp
// of the two-part product, with the accuracy of exp.  The relative error
// before the last rounding is about 2^-70 |y log x| from log x and 2^-68
// from exp: below 2^-60 up to the overflow threshold, |y log x| < 746.
// Integer powers that may be exact, and powers of two, are computed exactly.
#include "math/pow.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "math/exact_arithmetic.h"
#include "math/exp_kernel.h"
#include "math/log_reduction.h"
#include "math/variant.h"

namespace vrax::math {
namespace {


// 0 if y is not an integer, 1 if it is an odd integer, 2 if an even one.
int integer_kind(double y) {
  const std::uint64_t iy = bits_of(y) & 0x7FFFFFFFFFFFFFFFULL;
  const int e = static_cast<int>(iy >> 52) - 1023;
  if (e < 0) return iy == 0 ? 2 : 0;
  if (e >= 53) return 2;  // all such doubles are even integers
  const std::uint64_t fraction_mask = (1ULL << (52 - e)) - 1;
  if (iy & fraction_mask) return 0;
  return (iy >> (52 - e)) & 1 ? 1 : 2;
}

// x^y from the pieces of log x, for y finite with 2^-900 < |y| < 2^64.
// y H is exact in both variants (product_with_head): |y H| is at least
// 2^-953, far above underflow.
template <bool kFused>
[[gnu::always_inline]] inline double pow_of_pieces(const detail::LogPieces& t, double y) {
  using namespace detail;
  const auto [s2, lo] = fine_log(t);
  // y log x = y H + y M, H the head of log x.
  const double h = head(s2);
  const double m = (s2 - h) + lo;
  const auto [ph, pe] = product_with_head<kFused>(y, h);
  const auto [zh, zl] = fast_two_sum(ph, pe + y * m);
  return exp_of<kFused>(zh, zl);
}

// x^n for a positive normal x = m 2^e (m odd) and an integer n in [2, 64]
// whose power m^n fits in 64 bits: computed exactly and rounded once, so
// that exact halfway cases (3^34, or q^3 for a float q of 18 bits) round to
// even.  Returns false when m^n does not fit.
bool exact_integer_power(double x, int n, double& result) {
  const std::uint64_t ix = bits_of(x);
  std::uint64_t m = (ix & 0x000FFFFFFFFFFFFFULL) | (1ULL << 52);
  int e = static_cast<int>(ix >> 52) - 1075;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  if (static_cast<int>(std::bit_width(m)) * n > 64) return false;
  std::uint64_t power = 1;
  for (int i = 0; i < n; ++i) power *= m;
  const long long scale = static_cast<long long>(e) * n;  // x^n = power 2^scale
  const int length = static_cast<int>(std::bit_width(power));
  const long long top = scale + length - 1;  // the exponent of the result
  if (top > 1023) {
    result = x * 0x1p1023 * 0x1p1023;  // x > 1 here: +Inf, raising overflow
    return true;
  }
  if (top < -1075) {
    result = x * 0x1p-1022 * 0x1p-1022;  // x < 1 here: +0, raising underflow
    return true;
  }
  // Round power to the 53 bits of a normal result, or to the grid 2^-1074
  // of the subnormals, half to even; then the scaling by 2^scale is exact.
  int drop = length > 53 ? length - 53 : 0;
  if (top < -1022 && -1074 - scale > drop) drop = static_cast<int>(-1074 - scale);
  if (drop == 64) {
    // top = -1075: the value is in [2^-1075, 2^-1074); 2^-1075 rounds to 0.
    result = power > (1ULL << 63) ? 0x1p-1074 : 0.0;
    return true;
  }
  if (drop > 0) {
    const std::uint64_t half = 1ULL << (drop - 1);
    const std::uint64_t rest = power & ((half << 1) - 1);
    power >>= drop;
    if (rest > half || (rest == half && (power & 1))) ++power;
  }
  // power < 2^54 now: exact in a double; 2^(scale + drop) in two steps to
  // stay within the exponent range.
  const long long s = scale + drop;
  const int s1 = static_cast<int>(s / 2), s2 = static_cast<int>(s - s / 2);
  result = double_of_uint64(power) * power_of_two(s1) * power_of_two(s2);
  return true;
}

// Every argument pair outside the common case of positive normal x and
// moderate y.
[[gnu::noinline]] double pow_special(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (x != x || y != y) return x + y;
  const double ax = x < 0.0 ? -x : x;
  const double inf = std::numeric_limits<double>::infinity();
  if (y == inf || y == -inf) {
    if (ax == 1.0) return 1.0;
    return (ax > 1.0) == (y > 0.0) ? inf : 0.0;
  }
  const int kind = integer_kind(y);
  if (x == 0.0 || ax == inf) {
    // x = ±0, or x = ±Inf through pow(±Inf, y) = pow(±0, -y).
    const bool negative = y < 0.0;
    const bool to_inf = (x == 0.0) == negative;
    const bool odd_negative_x = kind == 1 && bits_of(x) >> 63;
    if (to_inf) {
      // 1/(0*0) raises divide-by-zero for the zeros.
      const double r = x == 0.0 ? 1.0 / (x * x) : ax;
      return odd_negative_x ? -r : r;
    }
    return odd_negative_x ? -0.0 : 0.0;
  }
  double sign = 1.0;
  if (x < 0.0) {
    if (kind == 0) return (x - x) / (x - x);  // NaN, raising invalid
    if (kind == 1) sign = -1.0;
  }
  const double ay = y < 0.0 ? -y : y;
  if (ay >= 0x1p64) {
    // |y log x| > 2^11 for every x != 1.
    const bool grows = (ax > 1.0) == (y > 0.0);
    return sign * (grows ? 0x1p1023 * ay : 0x1p-1022 * (0x1p-1022 / ay));
  }
  if (ay <= 0x1p-900) return sign;  // |y log x| < 2^-890: 1 + tiny rounds to 1
  if (ax == 1.0) return sign;
  if (kind != 0 && (bits_of(ax) & 0x000FFFFFFFFFFFFFULL) == 0 && ax >= 0x1p-1022) {
    // A power of two to an integer power: 2^(e y) exactly, 2^-1075 rounding
    // to even, that is to 0.
    const double s = (static_cast<int>(bits_of(ax) >> 52) - 1023) * y;
    if (s > 1023.0) return sign * (0x1p1023 * (2.0 + ay));  // Inf, raising overflow
    if (s <= -1075.0) return sign * (0x1p-1022 * (0x1p-1022 / ay));
    const int k = static_cast<int>(s);
    return sign * power_of_two(k / 2) * power_of_two(k - k / 2);
  }
  const detail::LogPieces t = ax >= 0x1p-1022 ? detail::log_pieces(ax) : detail::subnormal_log_pieces(ax);
  return sign * pow_of_pieces<false>(t, y);
}

template <bool kFused>
[[gnu::always_inline]] inline double pow_of(double x, double y) {
  const std::uint64_t ix = bits_of(x);
  const std::uint32_t ey = static_cast<std::uint32_t>(bits_of(y) >> 52) & 0x7FF;
  // x positive normal finite, 2^-899 <= |y| < 2^64: biased exponent of y in
  // [124, 1086].
  // Powers of two (1 included) go there too, for their exact results.
  if (ix - 0x0010000000000000ULL >= 0x7FE0000000000000ULL || ey - 124U > 1086U - 124U ||
      (ix & 0x000FFFFFFFFFFFFFULL) == 0) [[unlikely]]
    return pow_special(x, y);
  // Integers y from 2 to 64 may give exact results halfway between two
  // doubles; they are computed exactly when they can be.
  if (y >= 2.0 && y <= 64.0) {
    const auto n = static_cast<int>(y);
    double result;
    if (n == y && exact_integer_power(x, n, result)) return result;
  }
  return pow_of_pieces<kFused>(detail::log_pieces<kFused>(x), y);
}

#if VRAX_MATH_FUSED_VARIANT
[[VRAX_MATH_FUSED_TARGET]] double pow_fused(double x, double y) { return pow_of<true>(x, y); }
#endif

}  // namespace

double detail::pow_in(Variant v, double x, double y) {
#if VRAX_MATH_FUSED_VARIANT
  if (v == Variant::fused && fused_variant_available()) return pow_fused(x, y);
#endif
  static_cast<void>(v);
  return pow_of<false>(x, y);
}

double pow(double x, double y) {
#if VRAX_MATH_FUSED_VARIANT
  if (detail::use_fused()) return pow_fused(x, y);
#endif
  return pow_of<false>(x, y);
}

}  // namespace vrax::math
