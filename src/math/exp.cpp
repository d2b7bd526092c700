// exp(x) by Tang's table-driven method: x = k ln2/256 + r with |r| <= ln2/512
// (a Cody-Waite reduction with a two-part ln2/256), and
// exp(x) = 2^(k >> 8) T[k & 255] exp(r), T[j] = 2^(j/256) in two parts.
//
// To be correctly rounded almost always, the sum before the last rounding
// carries about 68 bits.  x - k ln2_hi/256 = t is exact and r = t - p, p the
// small rest of the reduction; the largest part of the correction T t is
// formed exactly from a 27-bit head of T and t rounded to a multiple of
// 2^-26, and its sum with that head of T is exact too.  The terms left are
// below 2^-18 relative, so that their rounding errors stay below 2^-70.
#include "math/exp.h"

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/exp_data.h"

namespace vrax::math {
namespace detail {
namespace {

constexpr double kShift = 0x1.8p52;  // adding it rounds to an integer, read from the low bits
constexpr int kMask = (1 << kExpTableBits) - 1;
constexpr std::uint32_t kHighTiny = 0x3CB00000U;  // high word of 2^-52
constexpr std::uint32_t kHigh512 = 0x40800000U;   // high word of 512

// The common case 2^-52 <= |x| < 512, from the high word of |x|.
inline bool ordinary(double x) { return (high_word(x) & 0x7FFFFFFFU) - kHighTiny < kHigh512 - kHighTiny; }

// e^(x + xlo) = 2^scale (s + c) with s + c in [0.998, 1.998], c the small
// part; for |x| < 746 and |xlo| <= 2^-43.
struct Unscaled {
  double s, c;
  int scale;
};

inline Unscaled unscaled_exp(double x, double xlo) {
  double kd = x * kExpInvStep + kShift;
  const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(kd)));
  kd -= kShift;
  const double t = x - kd * kExpStepHi;  // exact: Sterbenz's lemma
  const double p = kd * kExpStepLo - xlo;
  const double r = t - p;
  const TwoPart& T = kExpTable[k & kMask];
  // T (1 + r + q) = T.hi + T.hi th + [T.hi (t - th - p) + T.lo r + T.lo] + T q
  // with th = t rounded to a multiple of 2^-26: T.hi th is a multiple of
  // 2^-52 below 2^-8, so T.hi + T.hi th is exact.
  constexpr double kGrid = 0x1.8p26;
  const double th = (t + kGrid) - kGrid;
  const double s = T.hi + T.hi * th;
  const double c0 = T.lo + (T.hi * ((t - th) - p) + T.lo * r);
  // q = exp(r) - 1 - r
  const double r2 = r * r;
  const double poly = (kExpPoly[0] + kExpPoly[1] * r) + r2 * (kExpPoly[2] + kExpPoly[3] * r);
  const double tq = ((T.hi + T.lo) * r2) * poly;
  return {s, c0 + tq, k >> kExpTableBits};
}

// 2^scale (s + c) outside the range where 2^scale is a normal double and the
// result is normal: scale above 1023, or a result near or below the smallest
// normal, rounded once on the grid of the subnormals.
[[gnu::noinline]] double scaled_at_the_edges(const Unscaled& u) {
  if (u.scale > 0) return ((u.s + u.c) * power_of_two(u.scale - 1)) * 2.0;
  // In units of 2^-1022 the result is a + b < 2; a + b >= 1 is normal.
  const double f = power_of_two(u.scale + 1022);
  const double a = u.s * f, b = u.c * f;
  const double y = a + b;
  if (y >= 1.0) return y * 0x1p-1022;
  // 1 + a + b rounds on the grid of 2^-52, which is the subnormals' grid.
  double h, l;
  two_sum(1.0, a, h, l);
  const double z = h + (l + b);
  return (z - 1.0) * 0x1p-1022;
}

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

// exp(x + xlo) for |x| < 2^-52 and |x| >= 512, infinities and NaN.
[[gnu::noinline]] double exp_special(double x, double xlo) {
  if (x != x) return x + x;
  if ((high_word(x) & 0x7FFFFFFFU) < kHighTiny) return exp_tiny(x, xlo);
  if (x > 709.8) return x * 0x1p1023;                    // +Inf, raising overflow
  if (x < -746.0) return 0x1p-1000 * (0x1p-1000 / -x);  // +0, raising underflow
  const Unscaled u = unscaled_exp(x, xlo);
  if (u.scale >= -1021 && u.scale <= 1023) return (u.s + u.c) * power_of_two(u.scale);
  return scaled_at_the_edges(u);
}

}  // namespace

double exp_two_part(double hi, double lo) {
  if (!ordinary(hi)) return exp_special(hi, lo);
  const Unscaled u = unscaled_exp(hi, lo);
  return (u.s + u.c) * power_of_two(u.scale);
}

}  // namespace detail

double exp(double x) {
  using namespace detail;
  if (!ordinary(x)) return exp_special(x, 0.0);
  const Unscaled u = unscaled_exp(x, 0.0);
  return (u.s + u.c) * power_of_two(u.scale);
}

}  // namespace vrax::math
