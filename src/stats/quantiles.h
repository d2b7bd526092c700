// Empirical quantiles of a sample with missing values (EQTIL and its worker
// E2TIL), and the move of the missing values of a vector to its end (U1MVV).
#pragma once

#include <cstdint>

namespace vrax {

// Q(i) is the empirical quantile of the non-missing X(1..NOBS) for the
// proportion QPROP(i), 0 < QPROP(i) < 1: the value at position
// QPROP(i) * (NGOOD + 1) of the ordered values, interpolated linearly
// between XLO(i) and XHI(i), the order statistics it lies between.  MISCNT
// counts the NaN values left out.  X is never changed; a sample already in
// ascending order with its NaNs at the end is used in place.
void EQTIL(std::int32_t nobs, const float* x, std::int32_t nqprop, const float* qprop, float* q,
           float* xlo, float* xhi, std::int32_t& miscnt);

// The worker of EQTIL.  A sample X in ascending order with its NaNs at the
// end is read in place and `work` is not touched (it may be null); any other
// X is copied into `work`, NOBS values, and ordered there.
void E2TIL(std::int32_t nobs, const float* x, std::int32_t nqprop, const float* qprop, float* q,
           float* xlo, float* xhi, std::int32_t& miscnt, float* work);

// Rearranges V(1..NOBS) so that its `count` NaN values come last.
void U1MVV(std::int32_t nobs, float* v, std::int32_t& count);

namespace detail {

// EQTIL's WARNING 1 (every observation missing) and E2TIL's TERMINAL error
// 3 for proportion number I, each raised by the routine on top of the stack.
void raise_all_missing_warning();
void raise_proportion_error(std::int32_t i, float qprop);
// The same, reported as a call of EQTIL from the user level reports them:
// the warning when EQTIL returns, the error with E2TIL's traceback (and the
// end of the process).
void report_all_missing_quantiles();
void report_quantile_proportion(std::int32_t i, float qprop);

}  // namespace detail

}  // namespace vrax
