// The final statistics from the running sums: variance with divisor n - 1,
// skewness and excess kurtosis as moment ratios with divisor n, the range,
// the coefficient of variation, and confidence limits for the mean (Student's
// t) and for the variance (chi-square).  A statistic that cannot be formed is
// set to NaN (or 0 where it underflows) and a WARNING is printed at once.
//
// Twin of the double final stage in modern/statistics.cpp; both take the
// limits' and the coefficient of variation's formulas from univariate_final.h.
// This one works from the running moments of a sequence of calls, holds its
// values as REAL at the points where they are stored (those roundings fix its
// results), checks each variable on its own count and weights, guards the
// moments against underflow, and forms the tail probabilities in REAL.
#include "math/log.h"
#include "stats/univariate_final.h"

#include <cmath>
#include <cstddef>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/inverse_distributions.h"
#include "stats/statistics_rows.h"

namespace vrax::detail {
namespace {

using namespace stat_row;

// The warning texts, by code.  The spelling and spacing are part of the
// reports that hosts see.
constexpr const char* kFewObservations =
    "Fewer than two valid observations are present.  The corresponding statistics are set to NaN "
    "(not a number), (except for the mean, which is not correct if no valid observations are "
    "present, or is correct if one observation is present).";
// The %(I1) in this and the other per-variable texts stands for the variable number that
// raise_univariate_warning hands to E1VALI.
constexpr const char* kFewObservationsOf =
    "Fewer than two valid observations are present for variable %(I1).  The corresponding "
    "statistics are set to NaN (not a number), (except for the mean, which is not correct if no "
    "valid observations are present, or is correct if one observation is present).";
constexpr const char* kConstant = "The observations on variable %(I1) are constant.";
constexpr const char* kNegativeVariance =
    "The variance and standard deviation are negative for variable %(I1).";
constexpr const char* kMaxBelowMin =
    "The maximum value is less than the minimum value.  The corresponding statistics are  set to "
    "NaN (not a number).";
constexpr const char* kMaxBelowMinOf =
    "The maximum value is less than the minimum value for variable %(I1).  The corresponding "
    "statistics are  set to NaN (not a number).";
constexpr const char* kNoCoefVariation =
    "The coefficient of variation is set to NaN (not a number) for variable %(I1).  This is due to "
    "the value of the mean, standard deviation, or both.";
constexpr const char* kNegativeStdDevLimits =
    "The standard deviation is negative for variable %(I1).  The corresponding confidence limits "
    "for the mean are set to NaN (not a number).";
constexpr const char* kTFailed =
    "An error occured in determining the t statistic.  The confidence limits are set to NaN (not a "
    "number).";
constexpr const char* kNegativeVarianceLimits =
    "The variance is negative for variable %(I1).  The corresponding confidence limits for the "
    "variance are set to NaN (not a number).";
constexpr const char* kLowerChiFailed =
    "An error occured in determining the chi-sqaured statistic.  The lower confidence limit for "
    "the variance is set to NaN (not a number).";
constexpr const char* kUpperChiFailed =
    "An error occured in determining the chi-squared statistic.  The upper confidence limit for "
    "the variance is set to NaN (not a number).";
constexpr const char* kVarianceUnderflow =
    "Since the range of variable %(I1) is very small, the variance for this variable underflows.  "
    "Therefore, the variance and standard deviation are set to 0, and the skewness and kurtosis "
    "are set to NaN (not a number).";
constexpr const char* kThirdMomentUnderflow =
    "Since the range of variable %(I1) is very small, the higher order moments for this variable "
    "underflow.  Therefore, the skewness and kurtosis are set to NaN (not a number).";
constexpr const char* kFourthMomentUnderflow =
    "Since the range of variable %(I1) is very small, the fourth order moment for this variable "
    "underflows.  Therefore, the kurtosis is set to NaN (not a number).";
constexpr const char* kZeroWeights =
    "The sum of the weights is zero. The statistics, except for the minima, maxima, ranges and "
    "counts, are set to NaN (not a number).";
constexpr const char* kZeroWeightsOf =
    "The sum of the weights for variable %(i1) is zero. The statistics, except for the minima, "
    "maxima, ranges and counts, are set to NaN (not a number).";

// The text of warning `code`, naming a variable or (variable 0) not.
const char* warning_text(std::int32_t code, bool of_variable) {
  switch (code) {
    case warning::kFewObservations: return of_variable ? kFewObservationsOf : kFewObservations;
    case warning::kConstant: return kConstant;
    case warning::kNegativeVariance: return kNegativeVariance;
    case warning::kMaxBelowMin: return of_variable ? kMaxBelowMinOf : kMaxBelowMin;
    case warning::kNoCoefVariation: return kNoCoefVariation;
    case warning::kNegativeStdDevLimits: return kNegativeStdDevLimits;
    case warning::kTFailed: return kTFailed;
    case warning::kNegativeVarianceLimits: return kNegativeVarianceLimits;
    case warning::kLowerChiFailed: return kLowerChiFailed;
    case warning::kUpperChiFailed: return kUpperChiFailed;
    case warning::kVarianceUnderflow: return kVarianceUnderflow;
    case warning::kThirdMomentUnderflow: return kThirdMomentUnderflow;
    case warning::kFourthMomentUnderflow: return kFourthMomentUnderflow;
    default: return of_variable ? kZeroWeightsOf : kZeroWeights;
  }
}

void warn(warning::Code code, std::int32_t variable = 0) { raise_univariate_warning(code, variable); }

class FinalStage {
 public:
  FinalStage(std::int32_t nvar, std::int32_t iwt, float conprm, float conprv, float* stat,
             std::int32_t ldstat, const float* flags)
      : nvar_(nvar), iwt_(iwt), conprm_(conprm), conprv_(conprv), stat_(stat), ldstat_(ldstat),
        flags_(flags) {}

  void run() {
    // The range comes first: the stage may end before it would otherwise be
    // formed, and row 8 must not keep what the caller had in it.
    for (std::int32_t j = 1; j <= nvar_; ++j) {
      float* s = column(j);
      s[kRange] = NANTST(s[kMinimum]) || NANTST(s[kMaximum]) ? 0.0f : s[kMaximum] - s[kMinimum];
    }
    if (too_few_overall() || no_weight_overall() || max_below_min_overall()) return;
    for (std::int32_t j = 1; j <= nvar_; ++j) finish_variable(j);
  }

 private:
  float* column(std::int32_t j) const {
    // The product is formed in 64 bits because (j - 1) * ldstat can exceed a 32-bit integer. With
    // ldstat 15, column 3 starts at offset 30.
    return stat_ + static_cast<std::ptrdiff_t>(static_cast<std::int64_t>(j - 1) * ldstat_);
  }

  void set_limits_missing(float* s) const {
    if (conprm_ > 0.0f) s[kMeanLower] = s[kMeanUpper] = missing_value();
    if (conprv_ > 0.0f) s[kVarianceLower] = s[kVarianceUpper] = missing_value();
  }

  // Rows 2 to 5, 9 and the limits; with `mean`, row 1 too.
  void set_missing(float* s, bool mean) const {
    const int first = mean ? kMean : kVariance;
    for (int row = first; row <= kKurtosis; ++row) s[row] = missing_value();
    s[kCoefVariation] = missing_value();
    set_limits_missing(s);
  }

  bool too_few_overall() {
    for (std::int32_t j = 1; j <= nvar_; ++j)
      if (column(j)[kCount] > 1.0f) return false;
    for (std::int32_t j = 1; j <= nvar_; ++j) set_missing(column(j), false);
    warn(warning::kFewObservations);
    return true;
  }

  bool no_weight_overall() {
    if (iwt_ <= 0) return false;
    bool all_zero = true;
    for (std::int32_t j = 1; j <= nvar_; ++j)
      all_zero = all_zero && column(j)[kWeightSum] < kUnderflowLimits.zero_weight;
    if (all_zero) {
      for (std::int32_t j = 1; j <= nvar_; ++j) set_missing(column(j), true);
      warn(warning::kZeroWeights);
      return true;
    }
    // Such a variable still goes through the later steps, from NaN values.
    for (std::int32_t j = 1; j <= nvar_; ++j) {
      float* s = column(j);
      if (s[kCount] > 1.0f && s[kWeightSum] < kUnderflowLimits.zero_weight) {
        set_missing(s, true);
        warn(warning::kZeroWeights, j);
      }
    }
    return false;
  }

  bool max_below_min_overall() {
    bool all_negative = true;
    for (std::int32_t j = 1; j <= nvar_; ++j) all_negative = all_negative && column(j)[kRange] < 0.0f;
    if (all_negative) {
      for (std::int32_t j = 1; j <= nvar_; ++j) set_max_below_min(column(j));
      warn(warning::kMaxBelowMin);
      return true;
    }
    for (std::int32_t j = 1; j <= nvar_; ++j) {
      float* s = column(j);
      if (s[kRange] < 0.0f) {
        set_max_below_min(s);
        warn(warning::kMaxBelowMin, j);
      }
    }
    return false;
  }

  void set_max_below_min(float* s) const {
    set_missing(s, false);
    // The NaN range makes finish_variable pass over this variable, so its rows stay as set here.
    s[kRange] = missing_value();
  }

  void finish_variable(std::int32_t j) {
    float* s = column(j);
    if (NANTST(s[kRange])) return;
    if (!(s[kCount] > 1.0f)) {
      set_missing(s, false);
      warn(warning::kFewObservations, j);
      return;
    }
    dispersion_and_shape(j, s);
    set_coefficient_of_variation(j, s);
    if (conprm_ > 0.0f) set_mean_limits(j, s);
    if (conprv_ > 0.0f) set_variance_limits(j, s);
  }

  void dispersion_and_shape(std::int32_t j, float* s) const {
    if (flags_[j - 1] == 0.0f) {
      warn(warning::kConstant, j);
      s[kVariance] = s[kStdDev] = s[kSkewness] = s[kKurtosis] = 0.0f;
      return;
    }
    const float m2 = s[kVariance], m3 = s[kSkewness], m4 = s[kKurtosis], n = s[kCount];
    const double range = s[kRange];
    if (m2 <= 0.0f) {
      s[kStdDev] = m2;
      warn(warning::kNegativeVariance, j);
      return;
    }
    const float vn = held(static_cast<double>(m2) / n);
    const float sn = held(std::sqrt(static_cast<double>(vn)));
    if (range < kUnderflowLimits.variance) {
      s[kVariance] = s[kStdDev] = 0.0f;
      s[kSkewness] = s[kKurtosis] = missing_value();
      warn(warning::kVarianceUnderflow, j);
      return;
    }
    s[kVariance] = held(m2 / (n - 1.0));
    s[kStdDev] = held(std::sqrt(static_cast<double>(s[kVariance])));

    if (range < kUnderflowLimits.third_moment) {
      s[kSkewness] = s[kKurtosis] = missing_value();
      warn(warning::kThirdMomentUnderflow, j);
    } else if (3.0 * math::log(static_cast<double>(sn)) >= kUnderflowLimits.log_tiny) {
      s[kSkewness] = held(m3 / (static_cast<double>(sn) * sn * n * sn));
    } else {  // sn^3 would underflow: divide by one factor at a time
      s[kSkewness] = held(m3 / (static_cast<double>(n) * sn));
      s[kSkewness] = held(s[kSkewness] / static_cast<double>(sn));
      s[kSkewness] = held(s[kSkewness] / static_cast<double>(sn));
    }

    if (range < kUnderflowLimits.fourth_moment) {
      s[kKurtosis] = missing_value();
      warn(warning::kFourthMomentUnderflow, j);
    } else if (2.0 * math::log(static_cast<double>(vn)) >= kUnderflowLimits.log_tiny) {
      s[kKurtosis] = held(m4 / (static_cast<double>(n) * vn * vn) - 3.0);
    } else {  // vn^2 would underflow
      s[kKurtosis] = held(m4 / (static_cast<double>(n) * vn));
      s[kKurtosis] = held(s[kKurtosis] / static_cast<double>(vn) - 3.0);
    }
  }

  void set_coefficient_of_variation(std::int32_t j, float* s) const {
    if (NANTST(s[kCoefVariation])) return;  // already given up on, with its own warning
    s[kCoefVariation] = coefficient_of_variation(s[kStdDev], s[kMean]);
    if (NANTST(s[kCoefVariation])) warn(warning::kNoCoefVariation, j);
  }

  // mean -+ t sd / sqrt(n), t the quantile of Student's t at P = CONPRM/200 + 1/2.
  void set_mean_limits(std::int32_t j, float* s) const {
    const float p = conprm_ * 0.005f + 0.5f;
    const float n = s[kCount];
    const float df = held(n - 1.0);
    if (s[kStdDev] < 0.0f) {
      warn(warning::kNegativeStdDevLimits, j);
      s[kMeanLower] = s[kMeanUpper] = missing_value();
      return;
    }
    const float t = TIN(p, df);
    if (N1RTY(1) >= kTerminal) {
      warn(warning::kTFailed);
      s[kMeanLower] = s[kMeanUpper] = missing_value();
    } else if (NANTST(s[kStdDev])) {
      s[kMeanLower] = s[kMeanUpper] = missing_value();
    } else {
      const MeanLimits<float> limits = mean_limits(s[kMean], s[kStdDev], n, t);
      s[kMeanLower] = limits.lower;
      s[kMeanUpper] = limits.upper;
    }
  }

  // variance (n - 1) / chi2 at the upper and at the lower tail probability.
  void set_variance_limits(std::int32_t j, float* s) const {
    const float a = (conprv_ * -0.01f + 1.0f) * 0.5f;
    const float b = 1.0f - a;
    const float df = held(s[kCount] - 1.0);
    const float variance = s[kVariance];
    if (variance < 0.0f) {
      warn(warning::kNegativeVarianceLimits, j);
      s[kVarianceLower] = s[kVarianceUpper] = missing_value();
      return;
    }
    if (NANTST(variance)) {
      s[kVarianceLower] = s[kVarianceUpper] = missing_value();
      return;
    }
    float c = CHIIN(b, df);
    if (N1RTY(1) >= kFatal) {
      warn(warning::kLowerChiFailed);
      s[kVarianceLower] = missing_value();
    } else {
      s[kVarianceLower] = variance_limit(variance, c, df);
    }
    c = CHIIN(a, df);
    if (N1RTY(1) >= kFatal) {
      warn(warning::kUpperChiFailed);
      s[kVarianceUpper] = missing_value();
    } else {
      s[kVarianceUpper] = variance_limit(variance, c, df);
    }
  }

  std::int32_t nvar_, iwt_;
  float conprm_, conprv_;
  float* stat_;
  std::int32_t ldstat_;
  const float* flags_;
};

}  // namespace

void raise_univariate_warning(std::int32_t code, std::int32_t variable) {
  // The number has to be set before E1MES is called with the text that refers to it.
  if (variable > 0) E1VALI(1, variable);
  E1MES(kWarningNow, code, warning_text(code, variable > 0));
}

void univariate_final_stage(std::int32_t nvar, std::int32_t iwt, float conprm, float conprv,
                            float* stat, std::int32_t ldstat, const float* variation_flags) {
  // The object lives for this one call, so nothing is carried over between calls except what STAT
  // holds.
  FinalStage(nvar, iwt, conprm, conprv, stat, ldstat, variation_flags).run();
}

}  // namespace vrax::detail
