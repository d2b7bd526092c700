// Error-free transformations of IEEE double arithmetic: a sum or a product
// and its rounding error, exactly, as a double-double.  They are exact only
// when every operation is rounded once: every build compiles with
// -ffp-contract=off (no fused multiply-add) and SSE2 arithmetic.  The sums
// work lane by lane on vectors of doubles too.
#pragma once

#include "math/double_bits.h"
#include "math/double_double.h"

namespace vrax::math {

// s + e = a + b exactly with s = a + b rounded, when |a| >= |b| or a = 0
// (Dekker's Fast2Sum).
template <class T>
inline Unevaluated<T> fast_two_sum(T a, T b) {
  const T s = a + b;
  return {s, (a - s) + b};
}

// s + e = a + b exactly with s = a + b rounded, for any a and b (Knuth's
// 2Sum).
template <class T>
inline Unevaluated<T> two_sum(T a, T b) {
  const T s = a + b;
  const T bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// x with the low 27 bits of its fraction cleared: at most 26 significant
// bits, so that its product with a 27-bit number is exact.  x - head(x) is
// exact.
inline double head(double x) { return and_bits(x, 0xFFFFFFFFF8000000ULL); }

// hi + lo = x with hi holding the upper 26 bits, for |x| below 2^995
// (Veltkamp's splitting, as published by Dekker, 1971).
inline DoubleDouble split(double x) {
  const double c = 0x1.0000002p27 * x;  // 2^27 + 1
  const double hi = c - (c - x);
  return {hi, x - hi};
}

// p + e = a b exactly with p = a b rounded, barring underflow, for |a|, |b|
// below 2^995 (Dekker's product).
inline DoubleDouble two_product(double a, double b) {
  const DoubleDouble x = split(a), y = split(b);
  const double p = a * b;
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

}  // namespace vrax::math
