// Bit access of IEEE doubles, the operations that work on their bits
// directly (masking, truncation to a 32-bit integer) without a round trip
// through an integer register, and the conversions of 64-bit integers to the
// nearest double.
#pragma once

#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrax::math {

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

// x truncated toward zero to int32, with 0x80000000 for x outside the range
// of int32 or NaN (the x86 conversion's "integer indefinite"), so that a
// caller can test the result instead of the argument.
[[gnu::always_inline]] inline std::int32_t truncated_to_int32(double x) {
#if defined(__SSE2__)
  return _mm_cvttsd_si32(_mm_set_sd(x));
#else
  return x > -2147483649.0 && x < 2147483648.0 ? static_cast<std::int32_t>(x) : INT32_MIN;
#endif
}

// The double nearest to x (ties to even), whatever the x87 precision
// control.  x86-64 converts in SSE2 (cvtsi2sd with a 64-bit operand), but the
// 32-bit x86 instruction set has no SSE2 conversion of a 64-bit integer, and
// GCC converts there with the x87 unit: fild, then for an unsigned value of
// 2^63 or more an fadd of 2^64, which the precision control rounds (to 24
// bits under a host that set single precision).  There the value is split
// into 32-bit halves, x = hi 2^32 + lo, each converted exactly (a double
// holds every integer below 2^53) and combined with one addition:
//   double(hi) 2^32 is exact (a power-of-two scaling of a value below 2^32
//   in magnitude, far from overflow and underflow), double(lo) is exact, and
//   so the one IEEE addition of the two exact parts returns their exact sum,
//   x, rounded once to nearest: the correctly rounded double of x.
// lo, an unsigned 32-bit value, cannot go through cvtsi2sd (which takes a
// signed int32): its bits are placed in the fraction of 2^52, which gives
// 2^52 + lo exactly, and 2^52 subtracted exactly.
#if defined(__i386__) && defined(__SSE2__)
namespace detail {
inline double exact_double_of_uint32(std::uint32_t u) { return from_bits(0x4330000000000000ULL | u) - 0x1p52; }
}  // namespace detail
inline double double_of_uint64(std::uint64_t x) {
  const double hi = detail::exact_double_of_uint32(static_cast<std::uint32_t>(x >> 32));
  return hi * 0x1p32 + detail::exact_double_of_uint32(static_cast<std::uint32_t>(x));
}
inline double double_of_int64(std::int64_t x) {
  const double hi = static_cast<double>(static_cast<std::int32_t>(x >> 32));  // cvtsi2sd: exact
  return hi * 0x1p32 + detail::exact_double_of_uint32(static_cast<std::uint32_t>(x));
}
#else
inline double double_of_uint64(std::uint64_t x) { return static_cast<double>(x); }
inline double double_of_int64(std::int64_t x) { return static_cast<double>(x); }
#endif

}  // namespace vrax::math
