// log1p(x) on the reduction of log (log_reduction.h), carried to about 70
// bits as log does next to 1 and pow everywhere (fine_log):
// - for x in [-2^-9, 2^-8), the range of r on the subintervals next to 1,
//   r = x itself, exact, with l = 0: log1p(x) = log1p(r);
// - elsewhere 1 + x = u + c exactly (2Sum) and
//   log1p(x) = log u + log(1 + c/u), where |c/u| <= 2^-53 and
//   |log1p(x)| > 2^-9, so that c/u rounded and without its square adds
//   less than 2^-96 relative.
#include "math/log1p.h"

#include "math/exact_arithmetic.h"
#include "math/log_reduction.h"

namespace vrax::math {

double log1p(double x) {
  using namespace detail;
  if (x >= -0x1p-9 && x < 0x1p-8) {
    if (x == 0.0) return x;  // ±0
    const auto [hi, lo] = fine_log(LogPieces{x, 0.0, 0.0});
    return hi + lo;
  }
  // Finite x > -1; NaN fails the test.
  if (!(x > -1.0) || x > 0x1.fffffffffffffp1023) {
    if (x != x || x > 0.0) return x + x;  // NaN, +Inf
    if (x == -1.0) return -1.0 / (x + 1.0);  // -Inf, raising divide-by-zero
    return (x - x) / (x - x);              // NaN, raising invalid
  }
  // u is a positive normal double, at least 2^-53 (1 + x is exact for x in
  // [-1, -1/2] by Sterbenz's lemma).
  const auto [u, c] = two_sum(1.0, x);
  const auto [hi, lo] = fine_log(log_pieces(u));
  return hi + (lo + c / u);
}

}  // namespace vrax::math
