// The sums behind the statistics of one variable: the mean correctly
// rounded, and the central moments from it by a compensated pass.
//
// Pass 1 adds the values exactly (math/exact_sum.h), counts them and finds
// their extremes; the mean is the exact sum divided by the count, correctly
// rounded, whatever the order of the values and however they cancel.
// Pass 2 adds the second to fourth powers of the deviations d = x s - c from
// c, the mean in the units of s (the power of two that brings the largest
// |x| into [1/2, 1), so that no power overflows or underflows), with 2Sum
// (the rounding error of every addition is kept and added in at the end).
// The gap delta between c and the exact mean in those units is known from
// the exact sum: n delta = (sum - n c/s) s, formed exactly and rounded once.
// It corrects the moments for the rounding of c (the corrected two-pass
// algorithm of Chan, Golub and LeVeque, carried to the third and fourth
// powers, with the sum of the deviations taken exactly):
//   M2 = S2 - n delta^2,  M3 = S3 - 3 delta S2 + 2 n delta^3,
//   M4 = S4 - 4 delta S3 + 6 delta^2 S2 - 3 n delta^4.
// No double lies nearer the exact mean than c, so every |d| is at least
// |delta| and n delta^2 is at most M2: the correction never cancels more
// than half of S2.
//
// Infinite values take the IEEE results: an infinite mean (NaN with both
// signs) and NaN moments, as inf - inf gives.
//
// Element i goes to lane i mod 4 (two vectors of two doubles, math/lanes.h),
// and the lanes are combined in order at the end: the order of every
// operation is fixed by this code, so every build and machine gives the same
// bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/double_bits.h"
#include "math/exact_arithmetic.h"
#include "math/exact_sum.h"
#include "math/lanes.h"

namespace vrax::modern::moments {

// The values of one variable: x[i] for the rows i in [0, n) that `skip`
// does not mark (every row without it), n below 2^32.  A NaN value is never
// used.
template <class T>
struct Column {
  const T* x;
  std::int64_t n;
  const std::uint8_t* skip;  // nullptr, or 1 for each row left out
};

// The moments of the values used, in the units of 2^e: m2, m3 and m4 are
// the sums of the second to fourth powers of (x - mean) 2^-e.
struct Moments {
  std::int64_t n = 0;
  double mean = 0.0, min = 0.0, max = 0.0;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  int e = 0;
  // All the values used are equal and finite.
  bool constant() const { return min == max && std::isfinite(min); }
};

namespace detail {

using Vec = math::lanes::Doubles<2>;
using Mask = math::lanes::Mask<2>;
using math::lanes::chosen;
using math::lanes::kept;

// Four consecutive elements (lanes 0, 1 in a, lanes 2, 3 in b) and the masks
// of those used (all bits set) and not (zero).
struct Block {
  Vec a, b;
  Mask use_a, use_b;
};

template <bool Masked, class T>
inline Block load(const T* x, const std::uint8_t* skip, std::int64_t i) {
  Block k;
  k.a = Vec{static_cast<double>(x[i]), static_cast<double>(x[i + 1])};
  k.b = Vec{static_cast<double>(x[i + 2]), static_cast<double>(x[i + 3])};
  k.use_a = k.a == k.a;
  k.use_b = k.b == k.b;
  if constexpr (Masked) {
    k.use_a &= Mask{skip[i] - 1, skip[i + 1] - 1};
    k.use_b &= Mask{skip[i + 2] - 1, skip[i + 3] - 1};
  }
  return k;
}

// Calls body(block, x, skip) for the elements in groups of four, x and skip
// pointing at the group's four values and marks (skip nullptr when no row is
// marked); the last group is padded with NaN values, which are not used.
template <bool Masked, class T, class Body>
void blocks(const Column<T>& c, Body& body) {
  std::int64_t i = 0;
  for (; i + 4 <= c.n; i += 4) body(load<Masked>(c.x, c.skip, i), c.x + i, Masked ? c.skip + i : nullptr);
  if (i == c.n) return;
  T x[4];
  std::uint8_t skip[4];
  for (int k = 0; k < 4; ++k) {
    const bool inside = i + k < c.n;
    x[k] = inside ? c.x[i + k] : std::numeric_limits<T>::quiet_NaN();
    skip[k] = inside && Masked ? c.skip[i + k] : 0;
  }
  body(load<Masked>(x, skip, 0), x, Masked ? skip : nullptr);
}

template <class T, class Body>
void for_blocks(const Column<T>& c, Body&& body) {
  if (c.skip != nullptr)
    blocks<true>(c, body);
  else
    blocks<false>(c, body);
}

// A compensated sum in two lanes.
struct LaneSum {
  Vec s = {0.0, 0.0}, c = {0.0, 0.0};
  void add(Vec x) {
    const math::Unevaluated<Vec> t = math::two_sum(s, x);
    s = t.hi;
    c += t.lo;
  }
};

// The sum of lanes 0 to 3, in that order.
inline math::DoubleDouble total(const LaneSum& a, const LaneSum& b) {
  math::DoubleDouble sum;
  const double s[4] = {a.s[0], a.s[1], b.s[0], b.s[1]};
  const double c[4] = {a.c[0], a.c[1], b.c[0], b.c[1]};
  for (double v : s) {
    const math::DoubleDouble t = math::two_sum(sum.hi, v);
    sum.hi = t.hi;
    sum.lo += t.lo;
  }
  for (double v : c) sum.lo += v;
  return sum;
}

struct FirstPass {
  double min, max;  // +inf and -inf when no value is used
  std::int64_t count;
};

// The extremes of x and the count; `sum` takes every value used exactly (and
// notes the NaN values, which are not used).
template <class T>
FirstPass first_pass(const Column<T>& c, math::ExactSum& sum) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  Vec lo_a = {kInf, kInf}, lo_b = lo_a, hi_a = {-kInf, -kInf}, hi_b = hi_a;
  Mask count_a = {0, 0}, count_b = {0, 0};
  for_blocks(c, [&](const Block& k, const T* x, const std::uint8_t* skip) {
    sum.add<4>(x, skip);
    lo_a = chosen<2>((k.a < lo_a) & k.use_a, k.a, lo_a);
    lo_b = chosen<2>((k.b < lo_b) & k.use_b, k.b, lo_b);
    hi_a = chosen<2>((k.a > hi_a) & k.use_a, k.a, hi_a);
    hi_b = chosen<2>((k.b > hi_b) & k.use_b, k.b, hi_b);
    count_a -= k.use_a;
    count_b -= k.use_b;
  });
  FirstPass p{kInf, -kInf, count_a[0] + count_a[1] + count_b[0] + count_b[1]};
  for (double v : {lo_a[0], lo_a[1], lo_b[0], lo_b[1]}) p.min = v < p.min ? v : p.min;
  for (double v : {hi_a[0], hi_a[1], hi_b[0], hi_b[1]}) p.max = v > p.max ? v : p.max;
  return p;
}

struct SecondPass {
  double s2, s3, s4;
  double cubes;  // the sum of |d|^3, not compensated
};

// The sums of d^2, d^3, d^4 and |d|^3 for d = x scale - shift.
template <class T>
SecondPass second_pass(const Column<T>& c, double scale, double shift) {
  LaneSum s2a, s2b, s3a, s3b, s4a, s4b;
  Vec ca = {0.0, 0.0}, cb = ca;
  const Vec s = {scale, scale}, m = {shift, shift};
  for_blocks(c, [&](const Block& k, const T*, const std::uint8_t*) {
    const Vec da = kept<2>(k.a * s - m, k.use_a), db = kept<2>(k.b * s - m, k.use_b);
    const Vec da2 = da * da, db2 = db * db, da3 = da2 * da, db3 = db2 * db;
    s2a.add(da2);
    s2b.add(db2);
    s3a.add(da3);
    s3b.add(db3);
    s4a.add(da2 * da2);
    s4b.add(db2 * db2);
    ca += math::lanes::magnitude<2>(da3);
    cb += math::lanes::magnitude<2>(db3);
  });
  return {total(s2a, s2b).value(), total(s3a, s3b).value(), total(s4a, s4b).value(),
          (ca[0] + ca[1]) + (cb[0] + cb[1])};
}

// The sum of d^3 for d = x scale - shift, each deviation formed exactly
// (2Sum) and its cube as a double-double (Dekker's products), the cubes
// added with 2Sum: for values far out on both sides of the mean, whose
// cubes cancel, so that the rounding of a deviation or of its cube would
// leave an error of the size of the skewness.
template <class T>
double exact_cubes(const Column<T>& c, double scale, double shift) {
  math::DoubleDouble sum;
  for (std::int64_t i = 0; i < c.n; ++i) {
    const double x = static_cast<double>(c.x[i]);
    if (x != x || (c.skip != nullptr && c.skip[i] != 0)) continue;
    const math::DoubleDouble d = math::two_sum(x * scale, -shift);
    // d^3 = hi^3 + 3 hi^2 lo, less 3 hi lo^2 + lo^3 (below 2^-104 of it).
    const math::DoubleDouble square = math::two_product(d.hi, d.hi), cube = math::two_product(square.hi, d.hi);
    const double rest = cube.lo + square.lo * d.hi + 3.0 * square.hi * d.lo;
    const math::DoubleDouble t = math::two_sum(sum.hi, cube.hi);
    sum.hi = t.hi;
    sum.lo += t.lo + rest;
  }
  return sum.value();
}

// The first value used that equals v (its sign, when v is a zero).
template <class T>
double first_equal(const Column<T>& c, double v) {
  for (std::int64_t i = 0; i < c.n; ++i)
    if ((c.skip == nullptr || c.skip[i] == 0) && c.x[i] == v) return c.x[i];
  return v;
}

}  // namespace detail

// The count, mean, extremes and moments of the values used.  The extremes
// are the first smallest and the first largest value (which tells the sign
// of a zero); constant values give the mean exactly and zero moments.
template <class T>
Moments of(const Column<T>& c) {
  constexpr double kInf = std::numeric_limits<double>::infinity(), kNaN = std::numeric_limits<double>::quiet_NaN();
  Moments r;
  math::ExactSum sum;
  const detail::FirstPass p = detail::first_pass(c, sum);
  r.n = p.count;
  if (r.n == 0) {
    r.mean = r.min = r.max = kNaN;
    return r;
  }
  r.min = p.min == 0.0 ? detail::first_equal(c, 0.0) : p.min;
  r.max = p.max == 0.0 ? detail::first_equal(c, 0.0) : p.max;
  if (r.min == -kInf || r.max == kInf) {
    r.mean = r.min == -kInf && r.max == kInf ? kNaN : r.max == kInf ? kInf : -kInf;
    r.m2 = r.m3 = r.m4 = kNaN;
    return r;
  }
  if (r.constant()) {
    r.mean = r.min;
    return r;
  }
  const auto count = static_cast<std::uint32_t>(r.n);
  r.mean = sum.quotient_of_finite(count);
  std::frexp(std::max(std::fabs(r.min), std::fabs(r.max)), &r.e);
  r.e = std::clamp(r.e, -1000, 1000);
  const double scale = std::ldexp(1.0, -r.e), n = math::double_of_int64(r.n);
  // The mean in the units of 2^e (rounded only where it falls below the
  // normal range there), and its gap to the exact mean.  shift 2^e is exact.
  const double shift = r.mean * scale;
  math::ExactSum gap = sum;
  gap.subtract_multiple(count, std::ldexp(shift, r.e));
  const double delta = gap.quotient_of_finite(count, -r.e), delta2 = delta * delta;
  const detail::SecondPass q = detail::second_pass(c, scale, shift);
  r.m2 = q.s2 - n * delta2;
  r.m3 = q.s3 - 3.0 * delta * q.s2 + 2.0 * n * delta2 * delta;
  // The rounding of the deviations and of their cubes leaves at most
  // 6u |d|^3 (u = 2^-53) each in S3.  Within a few standard deviations of
  // the mean these errors are a random walk, far below that bound; values
  // further out can leave theirs whole.  Where such values are there (or
  // the values are few, and the pass is cheap) and the bound reaches a
  // tenth of the skewness's accuracy (1e-12 relative or 1e-15 absolute,
  // against n sn^3 = M2 sn), S3 is formed again from exact deviations.
  const double sd = std::sqrt(r.m2 / n), farthest = std::max(r.max * scale - shift, shift - r.min * scale);
  if ((farthest > 8.0 * sd || r.n <= 256) &&
      8.0 * 0x1p-53 * q.cubes > std::max(1e-13 * std::fabs(r.m3), 1e-16 * r.m2 * sd))
    r.m3 = detail::exact_cubes(c, scale, shift) - 3.0 * delta * q.s2 + 2.0 * n * delta2 * delta;
  r.m4 = q.s4 - 4.0 * delta * q.s3 + 6.0 * delta2 * q.s2 - 3.0 * n * delta2 * delta2;
  return r;
}

}  // namespace vrax::modern::moments
