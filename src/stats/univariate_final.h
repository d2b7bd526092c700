// The last stage of a univariate statistics sequence: the running values in
// STAT become the fifteen statistics, with confidence limits from the t and
// chi-square quantiles and a printed warning for every statistic that cannot
// be formed.  The warning codes and the formulas below are shared with the
// double twin of this stage in modern/statistics.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/real.h"

namespace vrax::detail {

// The final stage's WARNING codes (6 is not used).
namespace warning {
enum Code : std::int32_t {
  kFewObservations = 1,
  kConstant = 2,
  kNegativeVariance = 3,
  kMaxBelowMin = 4,
  kNoCoefVariation = 5,
  kNegativeStdDevLimits = 7,
  kTFailed = 8,
  kNegativeVarianceLimits = 9,
  kLowerChiFailed = 10,
  kUpperChiFailed = 11,
  kVarianceUnderflow = 12,
  kThirdMomentUnderflow = 13,
  kFourthMomentUnderflow = 14,
  kZeroWeights = 15
};
}  // namespace warning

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

// x rounded to T: held as REAL on the float path, unchanged on the double
// path.  The formulas below form their values in double and hold them here.
template <class T>
constexpr T held_as(double x) {
  if constexpr (std::is_same_v<T, float>)
    return held(x);
  else
    return x;
}

// p / q in T, or 0 where the quotient would underflow, NaN for a NaN
// operand or 0/0, and an infinity of the quotient's sign where it would
// overflow.
template <class T>
T guarded_quotient(T p, T q) {
  using limits = std::numeric_limits<T>;
  if (std::isnan(p) || std::isnan(q)) return limits::quiet_NaN();
  const double ap = std::fabs(static_cast<double>(p)), aq = std::fabs(static_cast<double>(q));
  if (aq > 1.0) return ap < static_cast<double>(limits::min()) * aq ? T{0} : p / q;
  if (ap >= static_cast<double>(limits::max()) * aq) {
    if (p == T{0}) return limits::quiet_NaN();
    return std::signbit(p) == std::signbit(q) ? limits::infinity() : -limits::infinity();
  }
  return p / q;
}

// The coefficient of variation sd / mean; NaN where the mean is NaN or
// smaller in magnitude than eps.
template <class T>
T coefficient_of_variation(T sd, T mean) {
  if (std::isnan(mean) || std::fabs(static_cast<double>(mean)) < kUnderflowLimits.mean)
    return std::numeric_limits<T>::quiet_NaN();
  return guarded_quotient(sd, mean);
}

// The confidence limits of the mean, mean -+ t sd / sqrt(n) (Student's t).
template <class T>
struct MeanLimits {
  T lower, upper;
};
template <class T>
MeanLimits<T> mean_limits(T mean, T sd, double n, double t) {
  const T h = held_as<T>(static_cast<double>(sd) / std::sqrt(n) * t);
  return {mean - h, mean + h};
}

// A confidence limit of the variance, variance df / chi2, for chi2 the
// chi-square quantile with df degrees of freedom at one tail probability.
template <class T>
T variance_limit(T variance, double chi2, double df) {
  return held_as<T>(static_cast<double>(variance) / chi2 * df);
}

}  // namespace vrax::detail
