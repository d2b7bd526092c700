// Quick first evaluations of log and exp with a short chain of dependent
// operations, for callers that know their argument is in the main range
// (no test of the range is made; outside it the results are meaningless):
//	quick_log_of_normal(x), x a positive normal double:
//	  |quick_log_of_normal(x) - log x| <= 2^-45 |log x|
//	quick_exp_of_small(x), |x| < 512:
//	  quick_exp_of_small(x) = quick_exp(x), within 2^-43 e^x
//
// quick_log_of_normal makes the steps of quick_log (math/quick_log_exp.h)
// but adds (l + r) + (p + lo) in place of l + (r + (p + lo)), so that the
// sum l + r, known early, waits for no polynomial: one addition less after
// the polynomial.  Its error is the polynomial's, 2^-46.4 relative to
// log1p(r) (tools/gen_math_tables.py --print-errors), where |log1p(r)| <=
// |log x| but on the two subintervals next to 1, on which l = lo = 0 and
// log x = log1p(r); and three roundings: of p + lo, below 2^-53 |p + lo| <=
// 2^-60 |log x|; of l + r, whose magnitude is below (1 + 2^-8) |log x|; and
// the last, 2^-53 of the result: 2^-46.4 + 2.1 2^-53 < 2^-45.  The bound is
// checked on every float argument by tools/math_checks/lane_checks.cpp.
//
// quick_exp_of_small scales the table value by 2^(k >> 8) before the last
// two operations, not after: for |x| < 512 every value stays normal, so the
// scaling by a power of two is exact before and after a rounding, and the
// bits are those of quick_exp.
#pragma once

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/exp_data.h"
#include "math/log_data.h"
#include "math/log_reduction.h"
#include "math/quick_log_exp.h"

namespace vrax::math {

inline double quick_log_of_normal(double x) {
  using namespace detail;
  const LogPieces t = log_pieces(x);
  const double r = t.r, r2 = r * r;
  const double p = r2 * ((kLogQuickPoly[0] + kLogQuickPoly[1] * r) + r2 * (kLogQuickPoly[2] + kLogQuickPoly[3] * r));
  return (t.l + r) + (p + t.lo);
}

inline double quick_exp_of_small(double x) {
  using namespace detail;
  const QuickExpPieces e = quick_exp_pieces(x);
  const double tv = e.tv * power_of_two(e.scale);
  return tv + tv * e.p;
}

}  // namespace vrax::math
