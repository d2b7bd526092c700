// Poisson counts.  Below a mean of 10, inversion: a sequential search of the
// distribution function from 0 with one uniform.  From 10, Hoermann's PTRS
// (transformed rejection with squeeze: "The transformed rejection method
// for generating Poisson random variables", 1993): two uniforms an attempt,
// accepted at once in the central region (about 89% of attempts), else by
// the exact test against ln(lambda^k e^-lambda / k!) in Loader's form
// (log_factorial.h), which keeps it exact for means up to 10^12 and beyond.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "keyed/blocks.h"
#include "keyed/inversion_table.h"
#include "keyed/log_factorial.h"
#include "math/exp.h"
#include "math/log.h"

namespace vrax::keyed {

// The mean at and above which PTRS replaces inversion, and the count of a
// fill from which the inversion is made a table (the same values).
constexpr double kPoissonRejectionFrom = 10.0;
constexpr std::int64_t kTableFrom = 32;

struct PoissonSetup {
  double lambda;
  // Inversion: e^-lambda.
  double p0;
  // PTRS: b, a, ln alpha and v_r (Hoermann's constants).
  double b, a, log_alpha, vr;
  // Inversion for fills of many values: the search as a table.
  std::optional<InversionTable> table;
};

// The set-up for a fill of `count` values.
inline PoissonSetup poisson_setup(double lambda, std::int64_t count) {
  PoissonSetup s{};
  s.lambda = lambda;
  if (lambda < kPoissonRejectionFrom) {
    s.p0 = math::exp(-lambda);
    if (count >= kTableFrom)
      s.table.emplace(s.p0, INT64_MAX, [lambda](std::int64_t k, double p) {
        return p * (lambda / static_cast<double>(k));
      });
    return s;
  }
  const double root = std::sqrt(lambda);
  s.b = 0.931 + 2.53 * root;
  s.a = -0.059 + 0.02483 * s.b;
  s.log_alpha = math::log(1.1239 + 1.1328 / (s.b - 3.4));
  s.vr = 0.9277 - 3.6224 / (s.b - 2.0);
  return s;
}

// Inversion: the first k with u < F(k).  The partial sums, rounded, may stay
// below a u within 2^-52 of 1; the search then ends where the terms vanish.
inline std::int64_t poisson_inversion(Draws& d, const PoissonSetup& s) {
  const double u = d.unit();
  std::int64_t k = 0;
  if (s.table && s.table->find(u, k)) return k;
  double p = s.p0, f = p;
  while (u >= f && p > 0.0) {
    ++k;
    p *= s.lambda / static_cast<double>(k);
    f += p;
  }
  return k;
}

inline std::int64_t poisson_ptrs(Draws& d, const PoissonSetup& s) {
  for (;;) {
    const double u = d.unit() - 0.5;
    const double v = d.unit();
    const double us = 0.5 - std::fabs(u);
    if (us < 0.013 && v > us) continue;
    if (us == 0.0) continue;
    const double k = std::floor((2.0 * s.a / us + s.b) * u + s.lambda + 0.43);
    if (us >= 0.07 && v <= s.vr) return static_cast<std::int64_t>(k);
    if (k < 0.0 || k > 0x1p62) continue;
    // ln(v alpha / (a / us^2 + b)) against ln p(k).
    const double lhs = math::log(v) + s.log_alpha - math::log(s.a / (us * us) + s.b);
    const double log_pk = k == 0.0 ? -s.lambda
                                   : -bd0(k, s.lambda) - 0.5 * math::log(k) - kHalfLogTwoPi -
                                         stirling_error(k);
    if (lhs <= log_pk) return static_cast<std::int64_t>(k);
  }
}

inline std::int64_t poisson(Draws& d, const PoissonSetup& s) {
  if (s.lambda < kPoissonRejectionFrom) return poisson_inversion(d, s);
  return poisson_ptrs(d, s);
}

}  // namespace vrax::keyed
