// pow(x, y) = exp(y log x), in two phases (Ziv's strategy).
//
// The first phase is quick: log x is formed as in log next to 1 (the same
// reduction, carried to about 70 bits: fine_log).  The product with y is
// exact for the 26-bit head H of log x (y split in two parts of 26 and 27
// bits, each product with H exact), and y times the rest is added; then exp
// of the two-part product, with the accuracy of exp, as the unrounded sum
// s + c.  Its relative error is below 2^-67 |y log x| + 2^-67.6
// (tools/math_checks/call_sites.md); when the rounding of s + c is the same
// at both ends of twice that bound, it is the correctly rounded result.
//
// Otherwise (about 2^-12 (1 + |y log x|) of the arguments, and results
// outside the normal range) the second phase carries every step in
// double-double arithmetic: log x to a relative 2^-87.9, y log x as Dekker's
// product of y with it, and exp of that double-double argument with the
// low part carried into the reduction, to a relative 2^-81 (the table of
// 2^(j/256) in 80 bits) plus 2^-87.5 |y log x|, before one last rounding.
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

// Double-double arithmetic for the second phase.  Each operation's result
// is normalized (|lo| <= ulp(hi)/2) and its relative error is below 2^-104
// when no sum cancels its operands by more than a few bits.
DoubleDouble dd_add(DoubleDouble a, DoubleDouble b) {
  const auto [s, e] = two_sum(a.hi, b.hi);
  return fast_two_sum(s, e + (a.lo + b.lo));
}
DoubleDouble dd_add(DoubleDouble a, double b) {
  const auto [s, e] = two_sum(a.hi, b);
  return fast_two_sum(s, e + a.lo);
}
DoubleDouble dd_mul(DoubleDouble a, DoubleDouble b) {
  const auto [p, e] = two_product(a.hi, b.hi);
  return fast_two_sum(p, e + (a.hi * b.lo + a.lo * b.hi));
}
DoubleDouble dd_mul(DoubleDouble a, double b) {
  const auto [p, e] = two_product(a.hi, b);
  return fast_two_sum(p, e + a.lo * b);
}

// 1/3, 1/5 and 1/6 as double-doubles, and the rest of ln2/256 beyond
// kExpStepHi + kExpStepLo (rounded; what is left is below 2^-150).
constexpr DoubleDouble kThird{0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr DoubleDouble kFifth{0x1.999999999999ap-3, -0x1.999999999999ap-57};
constexpr DoubleDouble kSixth{0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr double kExpStepRest = -0x1.9ff0342542fc3p-98;

// log x for a positive finite x, to a relative 2^-87.9: with the table of
// log, log x = e ln2 - log(inv) + log1p(r), r = z inv - 1 exact in
// [-0.00286, 0.0039]; e ln2_hi + head is exact, e ln2_lo (Dekker's product)
// and the table's tail are added in double-double.  The tail's own error
// (2^-97) against |log x| >= 2^-9 wherever the table entry is not 1 is the
// largest term; e ln2 beyond ln2_hi + ln2_lo is below 2^-102 e.
// log1p(r) = r + r^2 Q(r), Q the Taylor series -1/2 + r/3 - r^2/4 + ...:
// its terms from r^4 (below 2^-32 of Q) are summed in double by Horner's
// rule, the others in double-double; the terms dropped, from r^11, are
// below 2^-90 of Q.
DoubleDouble accurate_log(double x) {
  using namespace detail;
  int e_extra = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p52;
    e_extra = -52;
  }
  const LogPieces t = log_pieces(x);
  const auto hw = static_cast<std::uint32_t>(bits_of(x) >> 32);
  const std::uint32_t i = (hw >> (20 - kLogTableBits)) & ((1U << kLogTableBits) - 1);
  const double ed = static_cast<std::int32_t>(hw >> 20) - 1023 + e_extra;
  const double l = t.l - (e_extra == 0 ? 0.0 : 52.0 * kLogLn2Hi);  // exact
  const double r = t.r;
  double q = -1.0 / 12;
  q = 1.0 / 11 + r * q;
  q = -1.0 / 10 + r * q;
  q = 1.0 / 9 + r * q;
  q = -1.0 / 8 + r * q;
  q = 1.0 / 7 + r * q;
  q = -1.0 / 6 + r * q;  // Q's terms from r^4, over r^4
  DoubleDouble w = dd_add(kFifth, r * q);
  w = dd_add(dd_mul(w, r), -0.25);
  w = dd_add(dd_mul(w, r), kThird);
  w = dd_add(dd_mul(w, r), -0.5);  // Q(r)
  const DoubleDouble log1p_r = dd_add(dd_mul(dd_mul(w, r), r), r);
  const DoubleDouble rest = dd_add(two_product(ed, kLogLn2Lo), kLogTable[i].tail);
  return dd_add(dd_add(log1p_r, l), rest);
}

// e^(zh + zl) rounded once, for |zh| <= 746 and the pair normalized: Tang's
// reduction as in exp, zh + zl = k ln2/256 + r, with ln2/256 in three parts
// so that k ln2/256 is exact to 2^-130 and r a double-double (|r| <=
// 0.00136); e^r = 1 + r + r^2 E(r), E(r) = 1/2 + r/6 + r^2/24 + ... to r^6
// (the rest below 2^-85 of E), its terms from r^2 in double; then the
// table's 2^(j/256) (80 bits) times e^r in double-double.
double accurate_exp(double zh, double zl) {
  using namespace detail;
  constexpr double kShift = 0x1.8p52;
  double kd = zh * kExpInvStep + kShift;
  const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(kd)));
  kd -= kShift;
  const double t = zh - kd * kExpStepHi;  // exact: Sterbenz's lemma
  const DoubleDouble p = dd_add(two_product(kd, kExpStepLo), kd * kExpStepRest - zl);
  const DoubleDouble r = dd_add(DoubleDouble{t, 0.0}, DoubleDouble{-p.hi, -p.lo});
  const double rh = r.hi;
  double e = 1.0 / 40320;
  e = 1.0 / 5040 + rh * e;
  e = 1.0 / 720 + rh * e;
  e = 1.0 / 120 + rh * e;
  e = 1.0 / 24 + rh * e;  // E's terms from r^2, over r^2
  DoubleDouble w = dd_add(kSixth, rh * e);
  w = dd_add(dd_mul(w, r), 0.5);  // E(r)
  const DoubleDouble em1 = dd_add(dd_mul(dd_mul(w, r), r), r);  // e^r - 1
  // The table's pair (a 27-bit head and its rest) normalized, exactly.
  const DoubleDouble& entry = kExpTable[k & ((1 << kExpTableBits) - 1)];
  const DoubleDouble T = fast_two_sum(entry.hi, entry.lo);
  const DoubleDouble v = dd_add(T, dd_mul(T, em1));
  const Unscaled u{v.hi, v.lo, k >> kExpTableBits};
  if (u.scale >= -1021 && u.scale <= 1023) return (u.s + u.c) * power_of_two(u.scale);
  return scaled_at_the_edges(u);
}

// The second phase: x^y for x > 0 finite and y finite with 2^-900 < |y| <
// 2^64, rounded once from about 80 bits.
[[gnu::noinline]] double pow_accurate(double x, double y) {
  using namespace detail;
  const DoubleDouble lx = accurate_log(x);
  const auto [ph, pe] = two_product(y, lx.hi);
  const auto [zh, zl] = fast_two_sum(ph, pe + y * lx.lo);
  // Results that overflow, underflow to 0 or round to a neighbour of 1, as
  // exp decides them.
  if (zh > 709.8 || zh < -746.0 || (high_word(zh) & 0x7FFFFFFFU) < kExpHighTiny) return exp_special(zh, zl);
  return accurate_exp(zh, zl);
}

// The high word of 707.5: below it k >= -1021 2^8 in Tang's reduction, so
// that the result is normal.
constexpr std::uint32_t kExpHighNormal = 0x40861C00U;

// x^y from the pieces of log x, for x > 0 finite and y finite with
// 2^-900 < |y| < 2^64.  y H is exact in both variants (product_with_head):
// |y H| is at least 2^-953, far above underflow.  Both variants make the
// same decisions from the same bits.
template <bool kFused>
[[gnu::always_inline]] inline double pow_of_pieces(const detail::LogPieces& t, double x, double y) {
  using namespace detail;
  const auto [s2, lo] = fine_log(t);
  // y log x = y H + y M, H the head of log x.
  const double h = head(s2);
  const double m = (s2 - h) + lo;
  const auto [ph, pe] = product_with_head<kFused>(y, h);
  const auto [zh, zl] = fast_two_sum(ph, pe + y * m);
  if ((high_word(zh) & 0x7FFFFFFFU) - kExpHighTiny < kExpHighNormal - kExpHighTiny) [[likely]] {
    // 2^-52 <= |zh| < 707.5.  s + c = v + dv exactly, v rounded; the first
    // phase's error bound, doubled, is 2^-66 (1 + |zh|) of v < 2, and the
    // rounding test's own roundings are far below that.
    const double bound = 0x1p-65 + 0x1p-65 * and_bits(zh, 0x7FFFFFFFFFFFFFFFULL);
    const Unscaled u = unscaled_exp<kFused>(zh, zl);
    const auto [v, dv] = fast_two_sum(u.s, u.c);
    const double result = v + (dv + bound);
    if (result == v + (dv - bound)) [[likely]]
      return result * power_of_two(u.scale);
  }
  return pow_accurate(x, y);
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
  // m^n >= 2^((w - 1) n) for m of w bits: surely too long from (w - 1) n = 64;
  // otherwise (3^34 among them) the products are checked.
  if ((static_cast<int>(std::bit_width(m)) - 1) * n >= 64) return false;
  std::uint64_t power = 1;
  for (int i = 0; i < n; ++i)
    if (__builtin_mul_overflow(power, m, &power)) return false;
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
  return sign * pow_of_pieces<false>(t, ax, y);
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
  // m^n fits in 64 bits only for m of at most 32 bits, so that the low 21
  // bits of x's fraction are 0: other x are not tried.
  if (y >= 2.0 && y <= 64.0) {
    const auto n = static_cast<int>(y);
    double result;
    if (n == y && (ix & 0x1FFFFFULL) == 0 && exact_integer_power(x, n, result)) return result;
  }
  return pow_of_pieces<kFused>(detail::log_pieces<kFused>(x), x, y);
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
