// The regularized incomplete beta function I_x(a, b) from its continued
// fraction (modified Lentz method), and ln gamma by Lanczos' approximation
// with gamma = 5 and six terms.
//
// The continued fraction and its front factor are carried in double and the
// result is held as REAL.  With the fraction's values held as REAL, its
// denominators 1 + AK/C cancel to a few significant bits once a is large
// (AK near -1), and a wrong value then passes the convergence test; and
// a + b, a + 1 in REAL drop b or 1 once a exceeds 2^24.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "math/double_bits.h"
#include "math/log.h"
#include "math/exp.h"
#include "math/log1p.h"
#include "core/real.h"
#include "platform/console_pause.h"
#include "special/incomplete_beta.h"

namespace vrax {

using detail::held;

namespace {

constexpr float kRelativeAccuracy = 3.0e-7f;
constexpr double kTiny = 1.0e-30;  // smallest magnitude allowed for a denominator
// Near the switch point x = (a + 1)/(a + b + 2) the fraction needs about
// sqrt(max(a, b)) terms (measured: at most 6 for max(a, b) <= 1, 0.7 sqrt
// at 10^4, 0.1 sqrt at 10^9); the bound leaves room for every a and b up to
// about 10^19 and keeps a call below about 10^7 steps.
constexpr std::int64_t kFewestIterations = 100;
constexpr std::int64_t kMostIterations = 10'000'000;

std::int64_t iteration_limit(double a, double b) {
  const double bound = static_cast<double>(kFewestIterations) + 2.0 * std::sqrt(std::max(a, b));
  // Also for a NaN parameter, whose fraction never converges.
  if (!(bound < static_cast<double>(kMostIterations))) return kMostIterations;
  return static_cast<std::int64_t>(bound);
}

constexpr double kLanczosFirst = 1.000000000190015;
constexpr std::array<double, 6> kLanczos = {76.18009172947146,     -86.50532032941678,
                                           24.01409824083091,     -1.231739572450155,
                                           0.001208650973866179, -5.395239384953e-6};
constexpr double kSqrtTwoPi = 2.5066282746310007;

double away_from_zero(double d) { return std::fabs(d) < kTiny ? kTiny : d; }

// The continued fraction of I_x(a, b), with its convergence flag.
double continued_fraction(double a, double b, double x, bool& converged) {
  const double sab = a + b, ap1 = a + 1.0, am1 = a - 1.0;
  double c = 1.0;
  double d = 1.0 / away_from_zero(1.0 - sab * x / ap1);
  double frac = d;
  const std::int64_t limit = iteration_limit(a, b);
  converged = true;
  for (std::int64_t m = 1; m <= limit; ++m) {
    const double md = math::double_of_int64(m), m2 = 2.0 * md;
    // Even step.
    double ak = md * (b - md) * x / ((am1 + m2) * (a + m2));
    d = 1.0 / away_from_zero(1.0 + ak * d);
    c = away_from_zero(1.0 + ak / c);
    frac *= d * c;
    // Odd step.
    ak = -(a + md) * (sab + md) * x / ((a + m2) * (ap1 + m2));
    d = 1.0 / away_from_zero(1.0 + ak * d);
    c = away_from_zero(1.0 + ak / c);
    const double ratio = d * c;
    frac *= ratio;
    if (std::fabs(ratio - 1.0) < kRelativeAccuracy) return frac;
  }
  converged = false;
  return frac;
}

double fraction_or_pause(double a, double b, double x) {
  bool converged;
  const double frac = continued_fraction(a, b, x, converged);
  if (!converged) platform::pause_on_console("a or b too big, or MAXIT too small in betacf");
  return frac;
}

// The two parts of Lanczos' ln gamma(x): (x + 1/2) ln(x + 11/2) - (x + 11/2),
// and the logarithm of the series over x.
double lanczos_lead(double x) { return (x + 0.5) * math::log(x + 5.5) - (x + 5.5); }
double lanczos_rest(double x) {
  double y = x;
  double sum = kLanczosFirst;
  for (double c : kLanczos) {
    y += 1.0;
    sum += c / y;
  }
  return math::log(kSqrtTwoPi * sum / x);
}

// ln(x^a (1 - x)^b / B(a, b)).  The lead parts of ln gamma(a + b) and
// ln gamma(a), each about a ln a, are subtracted in closed form, a the
// larger parameter: lead(a + b) - lead(a) =
// (a + 1/2) ln(1 + b/(a + 11/2)) + b ln(a + b + 11/2) - b.
double log_front(double a, double b, double x) {
  const double big = std::max(a, b), other = std::min(a, b);
  const double leads = (big + 0.5) * math::log1p(other / (big + 5.5)) +
                       other * math::log(big + other + 5.5) - other;
  return leads + lanczos_rest(big + other) - lanczos_rest(big) - lanczos_lead(other) - lanczos_rest(other) +
         a * math::log(x) + b * math::log1p(-x);
}

}  // namespace

double loggam(float x) {
  const double xd = x;
  return lanczos_lead(xd) + lanczos_rest(xd);
}

float betacf(float a, float b, float x) { return held(fraction_or_pause(a, b, x)); }

float betai(float a, float b, float x) {
  if (x < 0.0f || x > 1.0f) platform::pause_on_console("bad argument x in betai");
  const double ad = a, bd = b, xd = x;
  const double front = x != 0.0f && x != 1.0f ? math::exp(log_front(ad, bd, xd)) : 0.0;
  if (xd < (ad + 1.0) / (ad + bd + 2.0)) return held(front * fraction_or_pause(ad, bd, xd) / ad);
  return held(1.0 - front * fraction_or_pause(bd, ad, 1.0 - xd) / bd);
}

}  // namespace vrax
