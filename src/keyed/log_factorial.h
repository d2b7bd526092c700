// Logarithms of probabilities of counts, accurate where they are large: the
// error of Stirling's approximation to ln k!, and the deviance term
// x ln(x / m) + m - x, both after Loader ("Fast and accurate computation of
// binomial probabilities", 2000).  With them
//   ln(m^k e^-m / k!)                 = -bd0(k, m) - ln(2 pi k)/2 - stirling_error(k),
// and the ratios of the rejection tests keep their accuracy for counts up to
// 2^53, where the direct forms (k ln m - m - ln k!) lose every digit to
// cancellation.
#pragma once

#include <cmath>

#include "math/log.h"

namespace vrax::keyed {

// ln(2 pi) / 2.
constexpr double kHalfLogTwoPi = 0.9189385332046728;

// ln k! - ((k + 1/2) ln k - k + ln(2 pi)/2), for k >= 1: a table to 15
// (rounded from values to 50 digits), Stirling's series beyond, whose first
// omitted term, 691 / (360360 k^11), is below 1.2e-16 from k = 16.
inline double stirling_error(double k) {
  static constexpr double kTable[16] = {
      0.0,  // unused: 0! has no Stirling form
      0.08106146679532726,   0.0413406959554093,    0.02767792568499834,
      0.020790672103765093,  0.016644691189821193,  0.013876128823070748,
      0.01189670994589177,   0.010411265261972096,  0.009255462182712733,
      0.00833056343336287,   0.007573675487951841,  0.00694284010720953,
      0.006408994188004207,  0.0059513701127588475, 0.005554733551962801,
  };
  if (k < 16.0) return kTable[static_cast<int>(k)];
  const double k2 = 1.0 / (k * k);
  return (1.0 / 12.0 - k2 * (1.0 / 360.0 - k2 * (1.0 / 1260.0 - k2 * (1.0 / 1680.0 - k2 / 1188.0)))) / k;
}

// x ln(x / m) + m - x >= 0, for x >= 0 and m > 0, with a small relative
// error also where x is near m (there by the series of
// ln((1 + v)/(1 - v)), v = (x - m)/(x + m)).
inline double bd0(double x, double m) {
  if (x == 0.0) return m;
  const double d = x - m, s = x + m;
  if (std::fabs(d) < 0.1 * s) {
    const double v = d / s, v2 = v * v;
    double sum = d * v;
    double term = 2.0 * x * v;
    for (int j = 1; j < 64; ++j) {
      term *= v2;
      const double next = sum + term / (2 * j + 1);
      if (next == sum) break;
      sum = next;
    }
    return sum;
  }
  return x * math::log(x / m) - d;
}

}  // namespace vrax::keyed
