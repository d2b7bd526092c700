// The last stage of a univariate statistics sequence: the running values in
// STAT become the fifteen statistics, with confidence limits from the t and
// chi-square quantiles and a printed warning for every statistic that cannot
// be formed.
#pragma once

#include <cstdint>

namespace vrax::detail {

// Raises the final stage's WARNING `code` (1 to 15, printed when raised)
// about variable `variable`, or with the text that names none (variable 0).
// U2STA must be the routine on top of the error stack.
void raise_univariate_warning(std::int32_t code, std::int32_t variable);

// Columns 1..nvar of STAT hold the running values (mean, M2, M3, M4,
// extremes, count, sum of weights); variation_flags[J-1] is 0 while every
// valid value of variable J equals its first one.  Runs inside U2STA, which
// must be the routine on top of the error stack: the warnings are its own.
void univariate_final_stage(std::int32_t nvar, std::int32_t iwt, float conprm, float conprv,
                            float* stat, std::int32_t ldstat, const float* variation_flags);

// Limits of the underflow tests, from the machine constants tiny = AMACH(1)
// = 2^-126 and eps = AMACH(4) = 2^-23, each the double value of its formula
// (tests/stats/univariate_final_test.cpp recomputes them).
struct UnderflowLimits {
  double zero_weight;    // 10 eps
  double variance;       // tiny^(1/2)
  double third_moment;   // tiny^0.33333334, the REAL 1/3
  double fourth_moment;  // tiny^(1/4)
  double log_tiny;       // ln(tiny)
  double mean;           // eps
};
inline constexpr UnderflowLimits kUnderflowLimits = {0x1.4p-20, 0x1p-63, 0x1.ffffe2e348e54p-43,
                                                     0x1.6a09e667f3bcdp-32, -0x1.5d589f2fe5107p+6, 0x1p-23};

// p / q, or 0 where the quotient would underflow, NaN for a NaN operand or
// 0/0, and an infinity of the quotient's sign where it would overflow.
float guarded_quotient(float p, float q);

}  // namespace vrax::detail
