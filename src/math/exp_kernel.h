// The common path of exp (src/math/exp.cpp), shared with pow: Tang's
// table-driven method, x = k ln2/256 + r with |r| <= ln2/512 (a Cody-Waite
// reduction with a two-part ln2/256), and
// exp(x) = 2^(k >> 8) T[k & 255] exp(r), T[j] = 2^(j/256) in two parts.
//
// To be correctly rounded almost always, the sum before the last rounding
// carries about 68 bits.  x - k ln2_hi/256 = t is exact and r = t - p, p the
// small rest of the reduction; the largest part of the correction T t is
// formed exactly from a 27-bit head of T and t rounded to a multiple of
// 2^-26, and its sum with that head of T is exact too.  The terms left are
// below 2^-18 relative, so that their rounding errors stay below 2^-70.
#pragma once

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/exp_data.h"
#include "math/variant.h"

namespace vrax::math::detail {

inline constexpr std::uint32_t kExpHighTiny = 0x3CB00000U;  // high word of 2^-52
inline constexpr std::uint32_t kExpHigh512 = 0x40800000U;   // high word of 512

// The common case 2^-52 <= |x| < 512, from the high word of |x|.
inline bool exp_ordinary(double x) { return (high_word(x) & 0x7FFFFFFFU) - kExpHighTiny < kExpHigh512 - kExpHighTiny; }

// e^(x + xlo) = 2^scale (s + c) with s + c in [0.998, 1.998], c the small
// part; for |x| < 746 and |xlo| <= 2^-43.
struct Unscaled {
  double s, c;
  int scale;
};

// Both variants give the same bits: the two products they fuse, k ln2_hi/256
// (a 19-bit integer times a 34-bit constant) and T.hi th (27 bits times 18),
// are exact.
template <bool kFused>
[[gnu::always_inline]] inline Unscaled unscaled_exp(double x, double xlo) {
  constexpr double kShift = 0x1.8p52;  // adding it rounds to an integer, read from the low bits
  double kd = x * kExpInvStep + kShift;
  const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(kd)));
  kd -= kShift;
  const double t = add_exact_product<kFused>(x, -kd, kExpStepHi);  // exact: Sterbenz's lemma
  const double p = kd * kExpStepLo - xlo;
  const double r = t - p;
  const DoubleDouble& T = kExpTable[k & ((1 << kExpTableBits) - 1)];
  // T (1 + r + q) = T.hi + T.hi th + [T.hi (t - th - p) + T.lo r + T.lo] + T q
  // with th = t rounded to a multiple of 2^-26: T.hi th is a multiple of
  // 2^-52 below 2^-8, so T.hi + T.hi th is exact.
  constexpr double kGrid = 0x1.8p26;
  const double th = (t + kGrid) - kGrid;
  const double s = add_exact_product<kFused>(T.hi, T.hi, th);
  const double c0 = T.lo + (T.hi * ((t - th) - p) + T.lo * r);
  // q = exp(r) - 1 - r
  const double r2 = r * r;
  const double poly = (kExpPoly[0] + kExpPoly[1] * r) + r2 * (kExpPoly[2] + kExpPoly[3] * r);
  const double tq = ((T.hi + T.lo) * r2) * poly;
  return {s, c0 + tq, k >> kExpTableBits};
}

// 2^scale (s + c) outside the range where 2^scale is a normal double and the
// result is normal: scale above 1023, or a result near or below the smallest
// normal, rounded once on the grid of the subnormals (src/math/exp.cpp).
double scaled_at_the_edges(const Unscaled& u);

// exp(x + xlo) for |x| < 2^-52 and |x| >= 512, infinities and NaN
// (src/math/exp.cpp).
double exp_special(double x, double xlo);

// e^(x + xlo) for |xlo| <= 2^-50 |x|, with the accuracy of exp.
template <bool kFused>
[[gnu::always_inline]] inline double exp_of(double x, double xlo) {
  if (!exp_ordinary(x)) [[unlikely]]
    return exp_special(x, xlo);
  const Unscaled u = unscaled_exp<kFused>(x, xlo);
  return (u.s + u.c) * power_of_two(u.scale);
}

}  // namespace vrax::math::detail
