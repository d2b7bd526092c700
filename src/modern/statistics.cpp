// The fifteen statistics of vrax_statistics and vrax_statistics_f64, in the
// row layout of VRAXSTAT and with its definitions, computed in double.
//
// The moments come from the compensated two-pass sums of modern/moments.h.
// From them: variance M2/(n - 1), standard deviation its square root,
// skewness M3/(n sn^3) with sn^2 = M2/n, excess kurtosis M4/(n sn^4) - 3
// with the numerator n M4 - 3 M2^2 formed exactly (Dekker's product), so
// that a kurtosis near that of the normal keeps its relative accuracy.
// Confidence limits: mean -+ t sd/sqrt(n) and variance (n - 1)/chi2, with
// a = (100 - confidence)/200 and t the double quantile of Student's t
// with n - 1 degrees of freedom (special/student_t_f64.h) at 1 - a, taken
// as -t(a) so that a small a keeps its digits; it has a value for every
// confidence in (0, 100).
// The chi-square quantiles of the variance's limits are the double ones of
// special/incomplete_gamma_f64.h at the tail probability a of each side,
// for every confidence in (0, 100): (n - 1)/chi2 at the upper tail a gives
// the lower limit, at the lower tail a the upper.
//
// The final stage below is the double twin of stats/univariate_final.cpp,
// sharing its warning codes and the formulas of the limits and the
// coefficient of variation.  It stays apart because its moments need no
// underflow guards or REAL roundings (they come scaled from moments.h), all
// variables share one count, so each quantile is asked for once, and the tail
// probabilities are formed in double from a double confidence level.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/message_format.h"
#include "errors/report_capture.h"
#include "math/double_bits.h"
#include "modern/entry.h"
#include "math/exact_arithmetic.h"
#include "math/lanes.h"
#include "modern/moments.h"
#include "modern/reduction_kernels.h"
#include "platform/work_array.h"
#include "special/incomplete_gamma_f64.h"
#include "special/student_t_f64.h"
#include "stats/statistics_rows.h"
#include "stats/univariate_final.h"
#include "stats/univariate_statistics.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

using namespace stat_row;

struct StatColumn {
  double row[kRowCount];
};
// Copied into stat as it stands: fifteen doubles per variable.
static_assert(sizeof(StatColumn) == sizeof(double) * kRowCount);

namespace warning = detail::warning;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// n M4 / M2^2 - 3, the numerator n M4 - 3 M2^2 formed exactly.
double excess_kurtosis(double n, double m4, double m2) {
  const math::DoubleDouble a = math::two_product(n, m4), q = math::two_product(m2, m2);
  const math::DoubleDouble b = math::two_product(3.0, q.hi), d = math::two_sum(a.hi, -b.hi);
  return (d.hi + (d.lo + a.lo - b.lo - 3.0 * q.lo)) / q.value();
}

// Rows 1 to 8 and 10 from the moments; the others NaN until the final stage.
void fill_rows(const moments::Moments& m, double* s) {
  const double n = math::double_of_int64(m.n);
  for (int row = 0; row < kRowCount; ++row) s[row] = kNaN;
  s[kMean] = m.mean;
  s[kMinimum] = m.min;
  s[kMaximum] = m.max;
  s[kRange] = m.max - m.min;
  s[kCount] = n;
  if (m.n < 2) return;
  if (m.constant()) {
    s[kVariance] = s[kStdDev] = s[kSkewness] = s[kKurtosis] = 0.0;
    return;
  }
  const double v = m.m2 / (n - 1.0);
  s[kVariance] = std::ldexp(v, 2 * m.e);
  s[kStdDev] = std::ldexp(std::sqrt(v), m.e);
  s[kSkewness] = m.m3 / (m.m2 * std::sqrt(m.m2 / n));
  s[kKurtosis] = excess_kurtosis(n, m.m4, m.m2);
}

// The final stage of UVSTA on rows 1 to 10: warnings, the coefficient of
// variation and the limits.  Runs inside U2STA called by UVSTA.
class FinalStage {
 public:
  FinalStage(std::int32_t nvar, double n, double confidence, StatColumn* stat)
      : nvar_(nvar), n_(n), confidence_(confidence), stat_(stat) {
    // The t of the mean's limits, the same for every variable (they share
    // the count).
    if (n > 1.0 && confidence > 0.0) t_ = -special::student_t_quantile_f64((100.0 - confidence) / 200.0, n - 1.0);
  }

  void run() {
    if (!(n_ > 1.0)) {
      detail::raise_univariate_warning(warning::kFewObservations, 0);
      return;
    }
    for (std::int32_t j = 0; j < nvar_; ++j) finish(j + 1, stat_[j].row);
  }

 private:
  void finish(std::int32_t variable, double* s) {
    if (s[kMinimum] == s[kMaximum]) detail::raise_univariate_warning(warning::kConstant, variable);
    const double mean = s[kMean];
    s[kCoefVariation] = detail::coefficient_of_variation(s[kStdDev], mean);
    if (std::isnan(s[kCoefVariation])) detail::raise_univariate_warning(warning::kNoCoefVariation, variable);
    if (!(confidence_ > 0.0)) return;

    if (!std::isnan(s[kStdDev])) {
      const detail::MeanLimits<double> limits = detail::mean_limits(mean, s[kStdDev], n_, t_);
      s[kMeanLower] = limits.lower;
      s[kMeanUpper] = limits.upper;
    }
    const double variance = s[kVariance];
    if (std::isnan(variance)) return;
    const double df = n_ - 1.0;
    const double tail = (100.0 - confidence_) / 200.0;
    if (!chi_known_) {
      chi_upper_ = special::chi_square_upper_quantile_f64(tail, df);
      chi_lower_ = special::chi_square_quantile_f64(tail, df);
      // For a confidence near 0 both are the median, each within its last
      // ulps: keep the limits in order.
      if (chi_upper_ < chi_lower_) chi_upper_ = chi_lower_;
      chi_known_ = true;
    }
    s[kVarianceLower] = detail::variance_limit(variance, chi_upper_, df);
    s[kVarianceUpper] = detail::variance_limit(variance, chi_lower_, df);
  }

  std::int32_t nvar_;
  double n_, confidence_;
  StatColumn* stat_;
  double t_ = kNaN;
  bool chi_known_ = false;
  double chi_upper_ = 0.0, chi_lower_ = 0.0;
};

template <class T>
std::int32_t statistics_into(const Reduction& r, std::int64_t nrow, std::int32_t nvar, const T* x,
                             std::int64_t ldx, double confidence, StatColumn* stat) {
  auto column = [&](std::int32_t j) { return x + static_cast<std::int64_t>(j) * ldx; };
  // With several variables, a row with a NaN in any of them is marked and
  // left out of all.
  bool any_nan = false;
  for (std::int32_t j = 0; j < nvar && nvar > 1 && !any_nan; ++j) any_nan = math::lanes::has_nan(column(j), nrow);
  platform::WorkArray<std::uint8_t> skip(any_nan ? static_cast<std::int32_t>(nrow) : 0);
  if (!skip.obtained()) return r.refused_storage("nrow", nrow);
  if (any_nan) {
    std::memset(skip.data(), 0, static_cast<std::size_t>(nrow));
    for (std::int32_t j = 0; j < nvar; ++j) {
      const T* c = column(j);
      for (std::int64_t i = 0; i < nrow; ++i) skip.data()[i] |= c[i] != c[i];
    }
  }
  std::int64_t count = nrow;
  for (std::int32_t j = 0; j < nvar; ++j) {
    const moments::Moments m = moments::of(moments::Column<T>{column(j), nrow, skip.data()});
    fill_rows(m, stat[j].row);
    count = m.n;
  }

  FinalStage stage(nvar, math::double_of_int64(count), confidence, stat);
  ReportCapture capture;
  try {
    detail::as_u2sta([&] { stage.run(); });
  } catch (const platform::CapturedEnd&) {
    // A routine of the limits ended the process, as the export would.
    return fail(VRAX_EFAIL, capture.text());
  }
  if (!capture.text().empty()) append_error_text(capture.text());
  return VRAX_OK;
}

template <class T>
std::int32_t statistics_entry(const char* routine, std::int64_t nrow, std::int32_t nvar, const T* x,
                              std::int64_t ldx, double confidence, double* stat) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    if (const std::int32_t status = r.count("nrow", nrow)) return status;
    if (const std::int32_t status = r.count("nvar", nvar)) return status;
    if (ldx < nrow) {
      if (ldx >= INT32_MIN)
        return r.rejected([&] {
          detail::as_u2sta([&] {
            detail::raise_row_dimension_errors(static_cast<std::int32_t>(nrow), static_cast<std::int32_t>(ldx));
          });
        });
      return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG,
                                             "ldx = " + std::to_string(ldx) +
                                                 ".  ldx must be greater than or equal to nrow = " +
                                                 std::to_string(nrow) + "."));
    }
    if (const std::int32_t status = r.number("confidence", confidence)) return status;
    if (!(confidence < 100.0))
      return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG,
                                             "confidence = " + message::render_real(static_cast<float>(confidence)) +
                                                 ".  The confidence level, in percent, must be less "
                                                 "than 100.0."));
    if (const std::int32_t status = r.array("x", x, nrow)) return status;
    if (const std::int32_t status = r.array("stat", stat, std::int64_t{kRowCount} * nvar)) return status;
    return univariate_statistics(r, nrow, nvar, x, ldx, confidence, stat);
  });
}

}  // namespace

template <class T>
std::int32_t univariate_statistics(const Reduction& r, std::int64_t nrow, std::int32_t nvar, const T* x,
                                   std::int64_t ldx, double confidence, double* stat) {
  StatColumn single;
  platform::WorkArray<StatColumn> several(nvar > 1 ? nvar : 0);
  if (!several.obtained()) return r.refused_storage("nvar", nvar);
  StatColumn* columns = nvar > 1 ? several.data() : &single;
  const std::int32_t status = statistics_into(r, nrow, nvar, x, ldx, confidence, columns);
  if (status == VRAX_OK) std::memcpy(stat, columns, sizeof(StatColumn) * static_cast<std::size_t>(nvar));
  return status;
}

template std::int32_t univariate_statistics<float>(const Reduction&, std::int64_t, std::int32_t, const float*,
                                                   std::int64_t, double, double*);
template std::int32_t univariate_statistics<double>(const Reduction&, std::int64_t, std::int32_t, const double*,
                                                    std::int64_t, double, double*);

}  // namespace vrax::modern

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_statistics(int64_t nrow, int32_t nvar, const float* x, int64_t ldx,
                                           double confidence, double* stat) {
  return vrax::modern::statistics_entry("vrax_statistics", nrow, nvar, x, ldx, confidence, stat);
}

VRAX_API int32_t VRAX_CALL vrax_statistics_f64(int64_t nrow, int32_t nvar, const double* x, int64_t ldx,
                                               double confidence, double* stat) {
  return vrax::modern::statistics_entry("vrax_statistics_f64", nrow, nvar, x, ldx, confidence, stat);
}

}  // extern "C"
