// Bit access and error-free transformations of IEEE double arithmetic, the
// building blocks of the elementary functions.  They are exact only when
// every operation is rounded once: every build compiles with
// -ffp-contract=off (no fused multiply-add) and SSE2 arithmetic.
#pragma once

#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrax::math::detail {

inline std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }
// The upper 32 bits, which hold the sign, the exponent and 20 fraction bits.
inline std::uint32_t high_word(double x) { return static_cast<std::uint32_t>(bits_of(x) >> 32); }

// 2^e for -1022 <= e <= 1023.
inline double power_of_two(int e) { return from_bits(static_cast<std::uint64_t>(e + 1023) << 52); }

// x with its bits masked (and) or set (or).  With SSE2 the operation stays in
// the floating-point register: a round trip through an integer register
// would lengthen the chain of dependent operations.
inline double and_bits(double x, std::uint64_t mask) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_and_pd(_mm_set_sd(x), _mm_castsi128_pd(_mm_set_epi64x(0, static_cast<long long>(mask)))));
#else
  return from_bits(bits_of(x) & mask);
#endif
}
inline double or_bits(double x, std::uint64_t mask) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_or_pd(_mm_set_sd(x), _mm_castsi128_pd(_mm_set_epi64x(0, static_cast<long long>(mask)))));
#else
  return from_bits(bits_of(x) | mask);
#endif
}

// x with the low 27 bits of its fraction cleared: at most 26 significant
// bits, so that its product with a 27-bit number is exact.  x - head(x) is
// exact.
inline double head(double x) { return and_bits(x, 0xFFFFFFFFF8000000ULL); }

// s + e = a + b exactly with s = a + b rounded, when |a| >= |b| or a = 0
// (Dekker's Fast2Sum).
inline void fast_two_sum(double a, double b, double& s, double& e) {
  s = a + b;
  e = (a - s) + b;
}

// s + e = a + b exactly with s = a + b rounded, for any a and b (Knuth's 2Sum).
inline void two_sum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// hi + lo = x with hi holding the upper 26 bits (Veltkamp's splitting);
// |x| below 2^995.
inline void split(double x, double& hi, double& lo) {
  const double c = 0x1.0000002p27 * x;  // 2^27 + 1
  hi = c - (c - x);
  lo = x - hi;
}

// p + e = a b exactly with p = a b rounded, barring underflow (Dekker's
// product).
inline void two_product(double a, double b, double& p, double& e) {
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  p = a * b;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

}  // namespace vrax::math::detail
