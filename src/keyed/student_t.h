// Chi-square deviates, 2 X for X gamma of shape df/2 (keyed/gamma.h), and
// Student's t, Z / sqrt(C / df) for a standard normal Z and C chi-square of
// df degrees of freedom drawn after it: Z / sqrt(X / h), h = df/2.  Below
// h = 1 the gamma deviate may underflow, and t is formed from its
// logarithm, Z exp((ln h - ln X) / 2).  df = +inf gives Z; the smallest
// subnormal df, whose half rounds to 0, gives a chi-square of 0 and a t of
// +-inf (deviates that lie beyond every double all but always).
#pragma once

#include <cmath>

#include "keyed/blocks.h"
#include "keyed/gamma.h"
#include "keyed/normal.h"
#include "math/exp.h"
#include "math/log.h"

namespace vrax::keyed {

inline double chi_square(Draws& draws, const GammaSetup& half_df) {
  if (half_df.shape == 0.0) return 0.0;  // df/2 rounded to 0: the smallest subnormal df
  return 2.0 * standard_gamma(draws, half_df);
}

struct StudentTSetup {
  bool normal;     // df = +inf
  bool infinite;   // df/2 rounds to 0 (df the smallest subnormal): |t| beyond every double
  GammaSetup half_df;
  double log_half_df;
};

inline StudentTSetup student_t_setup(double df) {
  StudentTSetup s{};
  s.normal = std::isinf(df);
  if (s.normal) return s;
  s.infinite = 0.5 * df == 0.0;
  s.half_df = gamma_setup(0.5 * df);
  s.log_half_df = math::log(0.5 * df);
  return s;
}

inline double student_t(Draws& draws, const StudentTSetup& s) {
  const double z = standard_normal(draws);
  if (s.normal || z == 0.0) return z;
  if (s.infinite) return z > 0.0 ? HUGE_VAL : -HUGE_VAL;
  if (!s.half_df.boosted) return z / std::sqrt(marsaglia_tsang(draws, s.half_df.d, s.half_df.c) / s.half_df.shape);
  return z * math::exp(0.5 * (s.log_half_df - log_standard_gamma(draws, s.half_df)));
}

}  // namespace vrax::keyed
