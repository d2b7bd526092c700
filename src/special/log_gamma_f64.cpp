// ln gamma in double precision.  Taylor series of ln gamma about 1, 3/2 and 2
// (the coefficients psi^(k-1)(c)/k!, tools/gen_gamma_f64_tables.py) on
// 3/4 <= x < 5/2, the recurrence gamma(x + 1) = x gamma(x) down to there
// below 10 and up from x < 3/4, Stirling's formula with its series above 10,
// and the reflection formula gamma(x) gamma(1 - x) = pi / sin(pi x) below 0.
// Every shift x - c of these steps is exact.
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "math/log.h"
#include "math/log1p.h"
#include "math/sin_cos.h"
#include "special/log_gamma_f64.h"
#include "special/log_gamma_f64_tables.h"

namespace vrax::special {

namespace {

template <std::size_t N>
double horner(const std::array<double, N>& c, double t) {
  double sum = c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;) sum = sum * t + c[k];
  return sum;
}

// ln gamma(1 + a) for -1/4 <= a <= 3/4: about 1 for |a| <= 1/4, about 3/2
// (t = a - 1/2, exact) above.
double log_gamma_one_plus(double a) {
  if (a <= 0.25) return horner(detail::kAboutOne, a);
  return horner(detail::kAboutThreeHalves, a - 0.5);
}

// ln gamma(x) for 3/4 <= x < 5/2.
double log_gamma_middle(double x) {
  if (x < 1.25) return horner(detail::kAboutOne, x - 1.0);
  if (x < 1.75) return horner(detail::kAboutThreeHalves, x - 1.5);
  return horner(detail::kAboutTwo, x - 2.0);
}

// Stirling's series at x >= 10: sum B(2k) / (2k (2k - 1) x^(2k - 1)).
double stirling_series(double x) {
  const double z = 1.0 / x;
  return z * horner(detail::kStirling, z * z);
}

// ln gamma(x) for x > 0.
double log_gamma_positive(double x) {
  if (x < 0.75) return log_gamma_one_plus(x) - math::log(x);
  if (x < 2.5) return log_gamma_middle(x);
  if (x < 10.0) {
    // gamma(x) = (x - 1)(x - 2)...(x - m) gamma(x - m), x - m in [1.5, 2.5):
    // each factor x - j is exact, the product of at most eight rounded.
    double y = x, product = 1.0;
    while (y >= 2.5) {
      y -= 1.0;
      product *= y;
    }
    return log_gamma_middle(y) + math::log(product);
  }
  // (x - 1/2)(ln x - 1) + (ln sqrt(2 pi) - 1/2) + the series.
  const double lx = math::log(x);
  return (x - 0.5) * (lx - 1.0) + ((detail::kLnSqrtTwoPi - 0.5) + (stirling_series(x) + detail::kLnSqrtTwoPiLow));
}

}  // namespace

double log_gamma_f64(double x) {
  if (std::isnan(x)) return x;
  if (x > 0.0) return log_gamma_positive(x);
  if (x == -std::numeric_limits<double>::infinity()) return std::numeric_limits<double>::infinity();
  // ln |gamma(x)| = ln pi - ln |sin(pi x)| - ln gamma(1 - x); sin(pi x) from
  // the distance r of x to its nearest integer, |r| <= 1/2 (x + 1/2 and
  // x - nearest are exact for a negative x that is not an integer).
  if (x == std::floor(x)) return std::numeric_limits<double>::infinity();
  const double r = x - std::floor(x + 0.5);
  const double s = std::fabs(math::sin(3.141592653589793 * r));
  return detail::kLnPi - math::log(s) - log_gamma_positive(1.0 - x);
}

double log_gamma_correction_f64(double x) {
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (x >= 10.0) return stirling_series(x);
  const double lx = math::log(x);
  return log_gamma_positive(x) - ((x - 0.5) * lx - x + detail::kLnSqrtTwoPi);
}

double log1p_gamma_f64(double a) {
  if (std::isnan(a)) return a;
  if (a >= -0.25 && a <= 0.75) return log_gamma_one_plus(a);
  // ln gamma(1 + a) = ln gamma(2 + a) - ln(1 + a): 2 + a = 3/2 + t with
  // t = a + 1/2 exact for -1/2 <= a < -1/4.
  if (a >= -0.5 && a < -0.25) return horner(detail::kAboutThreeHalves, a + 0.5) - math::log1p(a);
  // About 2, with t = a - 1 exact, through the zero at a = 1.
  if (a > 0.75 && a <= 1.5) return horner(detail::kAboutTwo, a - 1.0);
  return log_gamma_f64(1.0 + a);
}

}  // namespace vrax::special
