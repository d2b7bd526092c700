// The regularized incomplete beta function I_x(a, b) from its continued
// fraction (modified Lentz method), and ln gamma by Lanczos' approximation
// with gamma = 5 and six terms.
#include <array>
#include <cmath>

#include "stats/spearman.h"

namespace vrax {
namespace {

constexpr int kMaxIterations = 100;
constexpr float kRelativeAccuracy = 3.0e-7f;
constexpr float kTiny = 1.0e-30f;  // smallest magnitude allowed for a denominator

constexpr std::array<double, 6> kLanczos = {76.18009172947146,     -86.50532032941678,
                                           24.01409824083091,     -1.231739572450155,
                                           0.001208650973866179, -5.395239384953e-6};

float away_from_zero(float d) { return std::fabs(d) < kTiny ? kTiny : d; }

}  // namespace

double loggam(float x) {
  const double xd = x;
  double y = xd;
  const double lead = (xd + 0.5) * std::log(xd + 5.5) - (xd + 5.5);
  double sum = 1.000000000190015;
  for (double c : kLanczos) {
    y += 1.0;
    sum += c / y;
  }
  return lead + std::log(2.5066282746310007 * sum / xd);
}

float betacf(float a, float b, float x) {
  const float sab = a + b, ap1 = a + 1.0f, am1 = a - 1.0f;
  float c = 1.0f;
  float d = away_from_zero(static_cast<float>(1.0 - double(sab) * x / ap1));
  d = static_cast<float>(1.0 / d);
  float frac = d;
  for (int m = 1; m <= kMaxIterations; ++m) {
    const double md = m, m2 = 2.0 * m;
    // Even step.
    float ak = static_cast<float>(md * (b - md) * x / ((am1 + m2) * (a + m2)));
    d = away_from_zero(static_cast<float>(1.0 + double(ak) * d));
    c = away_from_zero(static_cast<float>(1.0 + double(ak) / c));
    d = static_cast<float>(1.0 / d);
    frac = static_cast<float>(double(frac) * d * c);
    // Odd step.
    ak = static_cast<float>(-(a + md) * (sab + md) * x / ((a + m2) * (ap1 + m2)));
    d = away_from_zero(static_cast<float>(1.0 + double(ak) * d));
    c = away_from_zero(static_cast<float>(1.0 + double(ak) / c));
    d = static_cast<float>(1.0 / d);
    const float ratio = static_cast<float>(double(d) * c);
    frac = static_cast<float>(double(frac) * ratio);
    if (std::fabs(double(ratio) - 1.0) < kRelativeAccuracy) return frac;
  }
  detail::pause_on_console("a or b too big, or MAXIT too small in betacf");
  return frac;
}

float betai(float a, float b, float x) {
  if (x < 0.0f || x > 1.0f) detail::pause_on_console("bad argument x in betai");
  float front = 0.0f;
  if (x != 0.0f && x != 1.0f) {
    const double xd = x;
    front = static_cast<float>(std::exp(loggam(a + b) - loggam(a) - loggam(b) + a * std::log(xd) +
                                        b * std::log(1.0 - xd)));
  }
  if (double(x) < (double(a) + 1.0) / (double(a) + b + 2.0))
    return static_cast<float>(double(front) * betacf(a, b, x) / a);
  return static_cast<float>(1.0 - double(front) * betacf(b, a, 1.0f - x) / b);
}

}  // namespace vrax
