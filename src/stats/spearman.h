// Spearman's rank correlation and its helpers: a quicksort that carries a
// second array, midranks for ties and a fitted erfc; the incomplete beta
// function of its significance is in special/incomplete_beta.h.  This family
// keeps no error state: its few impossible situations pause on the console
// with a message (platform/console_pause.h).
//
// It has its own erfc, ln gamma and quicksort rather than the library's
// ERFC, GAMMA and sorts (SVRGN, SVRBP): those register on the error stack
// and report through it, which this family never touches, and its results
// are those of its own approximations, which the library's would change.
#pragma once

#include <cstdint>

namespace vrax {

// Ranks X and Y (into WX, WY, with midranks for ties) and forms the sum of
// squared rank differences DSQ, its normal deviate ZDSQ and two-sided
// significance PDSQ, the tie-corrected coefficient RHO and its two-sided
// significance PRHO (Student's t with N - 2 degrees of freedom).
void spear(const float* X, const float* Y, std::int32_t N, float* WX, float* WY, float& DSQ,
           float& ZDSQ, float& PDSQ, float& RHO, float& PRHO);

// Sorts A(1..N) ascending and applies every move to B(1..N) as well.
void sort2(std::int32_t N, float* A, float* B);

// Replaces the ascending W(1..N) by its ranks, ties by their midrank; S
// receives the sum of t^3 - t over the groups of t equal values.
void midrnk(std::int32_t N, float* W, float& S);

// erfc(x) with a fractional error below 1.2e-7.
float erfcap(float x);

}  // namespace vrax
