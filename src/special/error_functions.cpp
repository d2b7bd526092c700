// erfc(x) and exp(x^2) erfc(x) from three Chebyshev series: erf(x)/x on
// |x| <= 1, and y exp(y^2) erfc(y) on 1 < y <= 2 and on y > 2, with the
// reflection erfc(-y) = 2 - erfc(y); each cut once to single precision.
#include <algorithm>
#include <cmath>

#include "errors/errors.h"
#include "errors/machine.h"
#include "special/chebyshev.h"
#include "special/chebyshev_tables.h"
#include "special/error_functions.h"

namespace vrax {
namespace {

constexpr float kSqrtPi = 1.7724539f;
constexpr float kOneThird = 0.33333334f;

struct SeriesCounts {
  std::int32_t erf = 0;  // 0: not yet set up
  std::int32_t tail = 0;
  std::int32_t middle = 0;
};

struct ErrorFunctionState {
  SeriesCounts erfc_counts;
  float erfc_xlow = 0.0f, erfc_xunder = 0.0f, erfc_xsmall = 0.0f;
  SeriesCounts erfce_counts;
  float erfce_xover = 0.0f, erfce_xlow = 0.0f, erfce_xunder = 0.0f, erfce_xsmall = 0.0f;
};

ErrorFunctionState state;

void count_terms(SeriesCounts& counts) {
  const float eta = 0.1f * AMACH(3);
  counts.erf = INITS(detail::kErfSeries.data(), 13, eta);
  counts.tail = INITS(detail::kErfcTailSeries.data(), 24, eta);
  counts.middle = INITS(detail::kErfcMiddleSeries.data(), 23, eta);
}

// The lower limit below which erfc(x) rounds to 2.
float lower_limit() { return static_cast<float>(-std::sqrt(-std::log(double(kSqrtPi) * AMACH(3)))); }
float small_limit() { return static_cast<float>(std::sqrt(2.0 * AMACH(3))); }

// y exp(y^2) erfc(y) - 1/2 for y > 1, from the series for 1 < y <= 2 or y > 2.
float scaled_tail_series(double y2, const SeriesCounts& counts) {
  if (y2 <= 4.0)
    return CSEVL(static_cast<float>((8.0 / y2 - 5.0) * kOneThird), detail::kErfcMiddleSeries.data(),
                 counts.middle);
  return CSEVL(static_cast<float>(8.0 / y2 - 1.0), detail::kErfcTailSeries.data(), counts.tail);
}

// 1 - x (1 + erf series), that is erfc(x) for |x| <= 1.
double near_zero(float x, const SeriesCounts& counts) {
  const double s = CSEVL(static_cast<float>(2.0 * x * x - 1.0), detail::kErfSeries.data(), counts.erf);
  return 1.0 - x * (1.0 + s);
}

void underflow_alert(float x, float limit) {
  E1VALR(1, x);
  E1VALR(2, limit);
  E1MES(kAlert, 1,
        "The function underflows because X = %(R1) is greater than %(R2). The result is set to zero.");
}

}  // namespace

float ERFC(float X) {
  RoutineScope scope("ERFC");
  if (state.erfc_counts.erf == 0) {
    count_terms(state.erfc_counts);
    state.erfc_xlow = lower_limit();
    const double t = std::sqrt(-std::log(double(kSqrtPi) * AMACH(1)));
    state.erfc_xunder = static_cast<float>(t - 0.5 * std::log(t) / t - 0.01);
    state.erfc_xsmall = small_limit();
  }
  if (!(X > state.erfc_xlow)) return 2.0f;  // NaN included
  if (X > state.erfc_xunder) {
    underflow_alert(X, state.erfc_xunder);
    return 0.0f;
  }
  const double y = std::fabs(X);
  if (y <= 1.0) {
    if (y < state.erfc_xsmall) return static_cast<float>(1.0 - 2.0 * X / kSqrtPi);
    return static_cast<float>(near_zero(X, state.erfc_counts));
  }
  const double y2 = y * y;
  const double s = scaled_tail_series(y2, state.erfc_counts);
  double result = std::exp(-y2) * (s + 0.5) / y;
  if (X < 0.0f) result = 2.0 - result;
  return static_cast<float>(result);
}

float ERFCE(float X) {
  RoutineScope scope("ERFCE");
  if (state.erfce_counts.erf == 0) {
    count_terms(state.erfce_counts);
    state.erfce_xover = static_cast<float>(0.01 - std::sqrt(std::log(0.5 * AMACH(2))));
    state.erfce_xlow = lower_limit();
    const double log_under = std::min(-std::log(double(kSqrtPi) * AMACH(1)), std::log(double(AMACH(2))));
    state.erfce_xunder = static_cast<float>(std::exp(log_under - 0.01));
    state.erfce_xsmall = small_limit();
  }
  if (X < state.erfce_xover) {
    E1VALR(1, X);
    E1VALR(2, state.erfce_xover);
    E1MES(kTerminal, 4, "The function overflows because X = %(R1) is less than %(R2).");
    return missing_value();
  }
  const double x = X;
  if (X <= state.erfce_xlow) return static_cast<float>(2.0 * std::exp(x * x));
  if (X > state.erfce_xunder) {
    underflow_alert(X, state.erfce_xunder);
    return 0.0f;
  }
  const double y = std::fabs(x);
  if (y <= 1.0) {
    if (y < state.erfce_xsmall) return static_cast<float>(1.0 - 2.0 * x / kSqrtPi);
    return static_cast<float>(near_zero(X, state.erfce_counts) * std::exp(x * x));
  }
  const double y2 = y * y;
  const double s = scaled_tail_series(y2, state.erfce_counts);
  double result = (s + 0.5) / y;
  if (X < 0.0f) result = 2.0 * std::exp(y2) - result;
  return static_cast<float>(result);
}

namespace detail {
void reset_error_function_state() { state = ErrorFunctionState{}; }
}  // namespace detail

}  // namespace vrax
