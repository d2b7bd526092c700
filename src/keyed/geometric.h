// The keyed geometric distribution: the number of trials to the first
// success, 1, 2, ..., by inversion, K = ceil(t) with t = log(u) / log1p(-p)
// and u in (0, 1]: K > k exactly when u < (1 - p)^k, which has probability
// (1 - p)^k.  The quotient t carries rounding errors, which matter only where
// it falls next to an integer n (u = 1/4 and p = 1/2 give t = 2 exactly): there
// the comparison itself decides, K = n where (1 - p)^n <= u and n + 1
// otherwise, with (1 - p)^n by math::pow where 1 - p is exact and by
// exp(n log1p(-p)) where it is not.  Counts beyond 2^63 - 1 (p below about
// 2^-57 and a small u) saturate there.
#pragma once

#include <cmath>
#include <cstdint>

#include "keyed/blocks.h"
#include "math/double_bits.h"
#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"

namespace vrax::keyed {

constexpr std::int64_t kGeometricSaturation = INT64_MAX;

struct Geometric {
  double p, log_q;
  bool q_exact;
  explicit Geometric(double p_) : p(p_), log_q(math::log1p(-p_)), q_exact((1.0 - (1.0 - p_)) == p_) {}

  // (1 - p)^n <= u, decided as closely as the library's functions allow.
  bool power_at_most(double n, double u) const {
    const double power = q_exact ? math::pow(1.0 - p, n) : math::exp(n * log_q);
    return power <= u;
  }

  std::int64_t operator()(Draws& draws) const {
    const double u = draws.open_unit();
    const double t = math::log(u) / log_q;  // >= 0; 0 or -0 where p = 1 or u = 1
    if (!(t < 0x1p63)) return kGeometricSaturation;
    if (t <= 1.0) {
      // K = 1 unless t lies just above 1.
      if (t < 1.0 - 0x1p-40) return 1;
      return power_at_most(1.0, u) ? 1 : 2;
    }
    const double n = std::floor(t + 0.5);
    if (t < 0x1p52 && std::fabs(t - n) <= 0x1p-40 * t) {
      const std::int64_t k = static_cast<std::int64_t>(n);
      return power_at_most(n, u) ? k : k + (k < kGeometricSaturation ? 1 : 0);
    }
    const double up = std::floor(t) == t ? t : std::floor(t) + 1.0;
    return up >= 0x1p63 ? kGeometricSaturation : static_cast<std::int64_t>(up);
  }
};

}  // namespace vrax::keyed
