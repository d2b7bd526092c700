// Sorting a REAL vector into a copy: by increasing absolute value with the
// permutation applied (SVRBP), or in increasing algebraic order (SVRGN).
#pragma once

#include <cstdint>

namespace vrax {

// RB(1..N) = RA(1..N) ordered by increasing absolute value, signs kept;
// IPERM(1..N), which must hold positive values on entry, is reordered along
// with it, so that with the identity on entry RB(I) = RA(IPERM(I)).  RB may
// be RA itself.  NaN values are placed after all numbers.
void SVRBP(std::int32_t n, const float* ra, float* rb, std::int32_t* iperm);

// RB(1..N) = RA(1..N) in increasing order; RB may be RA itself.  NaN values
// are placed after all numbers.
void SVRGN(std::int32_t n, const float* ra, float* rb);

}  // namespace vrax
