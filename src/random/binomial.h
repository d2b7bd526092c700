// Binomial deviates: inversion of the distribution function for expected
// counts up to 10, otherwise Kachitvichyanukul and Schmeiser's BTPE
// (triangle, parallelogram and two exponential tails).
#pragma once

#include <cstdint>
#include "core/real.h"

namespace vrax {

// IR(1..NR) receive NR deviates, each the number of successes in N trials
// with success probability 0 < P < 1.
void RNBIN(std::int32_t nr, std::int32_t n, float p, std::int32_t* ir);

namespace detail {

// 0 < P < 1, false for NaN.
inline bool valid_binomial_probability(float p) { return p > 0.0f && p < 1.0f; }

// One trial (N = 1): P above 0.5 is folded to 1 - P (held as REAL) and the
// count complemented, as for any N.  The search of the distribution function
// stops after its first term, since q + q (p/q) in REAL is not below any
// uniform deviate for any P, so the count is 1 exactly when U > q.
class BernoulliTrial {
 public:
  explicit BernoulliTrial(float p)
      : complemented_(!(p <= 0.5f)),
        q_(complemented_ ? p : held(1.0 - static_cast<double>(p))) {}
  std::int32_t of_uniform(float u) const {
    const std::int32_t x = u > q_;
    return complemented_ ? 1 - x : x;
  }

 private:
  bool complemented_;
  float q_;
};

// Reports RNBIN's argument errors (NR < 1, N < 1, P outside (0, 1)); ends
// the process.
void report_binomial_arguments(std::int32_t nr, std::int32_t n, float p);

void reset_binomial_state();

}  // namespace detail

}  // namespace vrax
