// The chi-square distribution function: the power series of the lower
// incomplete gamma function, or the asymptotic series of its complement,
// up to 65 degrees of freedom, and the Wilson-Hilferty normal approximation
// above.
#include <algorithm>
#include <cmath>

#include "math/log.h"
#include "math/exp.h"
#include "math/pow.h"
#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "special/gamma.h"
#include "special/inverse_distributions.h"
#include "special/normal_distribution.h"

namespace vrax {

using detail::held;

namespace {

constexpr float kTwoNinths = 0.22222222f;
constexpr float kOneThird = 0.33333334f;
constexpr float kSmallest = 1.0e-12f;   // at or below it the function is 0
constexpr float kNormalFrom = 65.0f;    // degrees of freedom above which Wilson-Hilferty is used
constexpr float kUnderflowZ = -18.8055f;
constexpr int kPowerTerms = 50;
constexpr int kAsymptoticTerms = 49;

}  // namespace

float CHIDF(float CHSQ, float DF) {
  RoutineScope scope("CHIDF");
  if (CHSQ < 0.0f) {
    E1VALR(1, CHSQ);
    E1MES(kNote, 1, "Since CHSQ = %(R1) is less than zero, the distribution function is zero at CHSQ.");
    return 0.0f;
  }
  if (!(DF >= 0.5f)) {
    E1VALR(1, DF);
    E1MES(kTerminal, 2,
          "The number of degrees of freedom of the distribution, DF = %(R1), must be at least equal "
          "to 0.5.");
    return missing_value();
  }
  const double eps = 10.0f * AMACH(4);
  if (!(CHSQ > kSmallest)) return 0.0f;  // NaN included
  const double df = DF, chsq = CHSQ;

  if (DF > kNormalFrom) {
    if (CHSQ < 2.0f) return 0.0f;
    const double h = kTwoNinths / df;
    const float z = held((math::pow(chsq / df, double(kOneThird)) - (1.0 - h)) / std::sqrt(h));
    if (z > 5.0f) return 1.0f;
    if (z < kUnderflowZ) {
      E1MES(kAlert, 3,
            "The normal distribution is used for large degrees of freedom.  However, it has produced "
            "underflow.  Therefore, the probability is set to 0.");
      return 0.0f;
    }
    return ANORDF(z);
  }

  if (CHSQ > 200.0f) return 1.0f;
  const float a = 0.5f * DF, x = 0.5f * CHSQ;
  const double ad = a, xd = x;
  const float g = GAMMA(a);
  const double scale = math::exp(ad * math::log(xd) - xd);
  if (xd < std::max(ad / 2.0, 13.0)) {
    // P(a, x) = x^a e^-x sum_i x^i / gamma(a + i + 1).
    if (DF > 25.0f && CHSQ < 2.0f) return 0.0f;
    double term = 1.0 / (double(g) * ad);
    double sum = term;
    for (int i = 1; i <= kPowerTerms; ++i) {
      term *= xd / (ad + i);
      if (term <= eps * sum) break;
      sum += term;
    }
    return held(scale * sum);
  }
  // 1 - P(a, x) ~ x^(a-1) e^-x (1 + (a-1)/x + (a-1)(a-2)/x^2 + ...)/gamma(a),
  // cut at the first term below the accuracy or of negative sign.
  const double r = 1.0 / xd;
  double am = ad - 1.0;
  double term = am * r;
  double sum = 1.0 + term;
  for (int i = 1; i <= kAsymptoticTerms; ++i) {
    am -= 1.0;
    term *= am * r;
    if (term <= eps * sum) break;
    sum += term;
  }
  return held(1.0 - scale * r * sum / g);
}

}  // namespace vrax
