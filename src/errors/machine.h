// Machine constants of IEEE single precision and 32-bit integers, and the
// NaN that marks a missing value.
#pragma once

#include <bit>
#include <cstdint>

namespace vrax {

// 1 smallest normal, 2 largest finite, 3 2^-24, 4 2^-23, 5 log10(2),
// 6 quiet NaN 7FC00000 (missing value), 7 +infinity, 8 -infinity.
float AMACH(std::int32_t index);
// 1..5 describe INTEGER, 6..12 IEEE single and double precision.
std::int32_t IMACH(std::int32_t index);

// True exactly for a NaN, by a bit test that raises no exception.
inline bool NANTST(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu) > 0x7F800000u; }

// 1-based position of the first NaN among x(1), x(1+incx), ... (n elements),
// or 0 when there is none.
std::int32_t ISANAN(std::int32_t n, const float* x, std::int32_t incx);

// The missing-value marker, AMACH(6), without the index check.
inline float missing_value() { return std::bit_cast<float>(0x7FC00000u); }

}  // namespace vrax
