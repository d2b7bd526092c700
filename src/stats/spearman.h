// Spearman's rank correlation and its helpers: a quicksort that carries a
// second array, midranks for ties, the regularized incomplete beta function,
// ln gamma and a fitted erfc.  This family keeps no error state: its few
// impossible situations pause on the console with a message.
#pragma once

#include <cstdint>
#include <string_view>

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

// The regularized incomplete beta function I_x(a, b).
float betai(float a, float b, float x);
// Its continued fraction, by the modified Lentz method.
float betacf(float a, float b, float x);
// ln gamma(x) for x > 0, carried and returned in double precision.
double loggam(float x);
// erfc(x) with a fractional error below 1.2e-7.
float erfcap(float x);

namespace detail {
// Writes the message to the console and waits for one line of input; at
// the end of input it goes on.
void pause_on_console(std::string_view message);
}  // namespace detail

}  // namespace vrax
