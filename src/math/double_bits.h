// Bit access of IEEE doubles, and the operations that work on their bits
// directly (masking, truncation to a 32-bit integer) without a round trip
// through an integer register.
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

}  // namespace vrax::math
