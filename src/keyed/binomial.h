// Binomial counts.  p above 1/2 is folded to q = 1 - p (exact) and the count
// complemented.  Where n p < 10, inversion: a sequential search of the
// distribution function from 0 with one uniform.  From 10,
// Kachitvichyanukul and Schmeiser's BTPE ("Binomial random variate
// generation", 1988): a triangle, two parallelograms and two exponential
// tails over the distribution, two uniforms an attempt; near the mode the
// ratio f(y)/f(M) by its recurrence, farther its squeeze, and the final test
// on ln f(y) - ln f(M) in Loader's form (log_factorial.h), accurate for
// every count to 2^53.  Larger n are drawn as the sum of counts of at most
// 2^53 trials each (binomials of the same p add), every part exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "keyed/blocks.h"
#include "keyed/inversion_table.h"
#include "keyed/log_factorial.h"
#include "math/double_bits.h"
#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"

namespace vrax::keyed {

// The expected count (of the folded p) at and above which BTPE replaces
// inversion, and the largest number of trials drawn in one part.
constexpr double kBinomialRejectionFrom = 10.0;
constexpr std::int64_t kBinomialPart = std::int64_t{1} << 53;

struct BinomialPart {
  std::int64_t n = 0;
  double dn = 0.0, p = 0.0, q = 0.0;
  bool rejection = false;
  // Inversion: q^n, p / q and (n + 1) p / q.
  double qn = 0.0, r = 0.0, g = 0.0;
  // BTPE: the mode M, n p q, the regions' bounds and the tails' rates.
  std::int64_t m = 0;
  double fm = 0.0, npq = 0.0, np = 0.0, nq = 0.0, xm = 0.0, xl = 0.0, xr = 0.0, c = 0.0;
  double lambda_l = 0.0, lambda_r = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0, p4 = 0.0;
  // ln f(M).
  double log_fm = 0.0;
  // Inversion for fills of many values: the search as a table.
  std::optional<InversionTable> table;
};

// ln f(x), 0 <= x <= n, in Loader's form:
//   delta(n) - delta(x) - delta(n - x) - bd0(x, n p) - bd0(n - x, n q)
//   + ln(n / (2 pi x (n - x))) / 2,
// delta the Stirling error; x = 0 and x = n leave n ln q and n ln p.
inline double binomial_log_probability(const BinomialPart& s, double x) {
  const double y = s.dn - x;
  const double t = -bd0(x, s.np) - bd0(y, s.nq);
  if (x == 0.0 || y == 0.0) return t;
  return t + stirling_error(s.dn) - stirling_error(x) - stirling_error(y) +
         0.5 * math::log(s.dn / (x * y)) - kHalfLogTwoPi;
}

// The count of a fill from which the inversion is made a table.
constexpr std::int64_t kBinomialTableFrom = 32;

inline BinomialPart binomial_part(std::int64_t n, double p, double q, std::int64_t count) {
  BinomialPart s;
  s.n = n;
  s.dn = math::double_of_int64(n);
  s.p = p;
  s.q = q;
  s.np = s.dn * p;
  s.nq = s.dn * q;
  s.r = p / q;
  s.g = s.r * (s.dn + 1.0);
  if (s.np < kBinomialRejectionFrom) {
    s.qn = math::exp(s.dn * math::log1p(-p));
    if (count >= kBinomialTableFrom && n > 0) {
      const double g = s.g, r = s.r;
      s.table.emplace(s.qn, n, [g, r](std::int64_t k, double f) { return f * (g / math::double_of_int64(k) - r); });
    }
    return s;
  }
  s.rejection = true;
  s.npq = s.np * q;
  s.fm = std::floor(s.np + p);
  s.m = static_cast<std::int64_t>(s.fm);
  s.p1 = std::floor(2.195 * std::sqrt(s.npq) - 4.6 * q) + 0.5;
  s.xm = s.fm + 0.5;
  s.xl = s.xm - s.p1;
  s.xr = s.xm + s.p1;
  s.c = 0.134 + 20.5 / (15.3 + s.fm);
  double a = (s.fm - s.xl) / (s.fm - s.xl * p);
  s.lambda_l = a * (1.0 + 0.5 * a);
  a = (s.xr - s.fm) / (s.xr * q);
  s.lambda_r = a * (1.0 + 0.5 * a);
  s.p2 = s.p1 * (1.0 + 2.0 * s.c);
  s.p3 = s.p2 + s.c / s.lambda_l;
  s.p4 = s.p3 + s.c / s.lambda_r;
  s.log_fm = binomial_log_probability(s, s.fm);
  return s;
}

inline std::int64_t binomial_inversion(Draws& d, const BinomialPart& s) {
  const double u = d.unit();
  std::int64_t k = 0;
  if (s.table && s.table->find(u, k)) return k;
  double f = s.qn, sum = f;
  while (u >= sum && f > 0.0 && k < s.n) {
    ++k;
    f *= s.g / math::double_of_int64(k) - s.r;
    sum += f;
  }
  return k;
}

inline std::int64_t binomial_btpe(Draws& d, const BinomialPart& s) {
  for (;;) {
    const double u = s.p4 * d.unit();
    double v = d.unit();
    double y;
    if (u <= s.p1) return static_cast<std::int64_t>(std::floor(s.xm - s.p1 * v + u));  // triangle
    if (u <= s.p2) {  // parallelograms
      const double x = s.xl + (u - s.p1) / s.c;
      v = v * s.c + 1.0 - std::fabs(s.xm - x) / s.p1;
      if (v > 1.0) continue;
      y = std::floor(x);
      if (y < 0.0 || y > s.dn) continue;
      // v = 0 (V = 0 at an end of the parallelogram) is below every ratio.
      if (v <= 0.0) return static_cast<std::int64_t>(y);
    } else if (u <= s.p3) {  // left tail
      if (v == 0.0) continue;
      y = std::floor(s.xl + math::log(v) / s.lambda_l);
      if (y < 0.0) continue;
      v *= (u - s.p2) * s.lambda_l;
    } else {  // right tail
      if (v == 0.0) continue;
      y = std::floor(s.xr - math::log(v) / s.lambda_r);
      if (y > s.dn) continue;
      v *= (u - s.p3) * s.lambda_r;
    }
    const double k = std::fabs(y - s.fm);
    if (k <= 20.0) {
      // f(y) / f(M) by the recurrence f(x) / f(x - 1) = g / x - r.
      double f = 1.0;
      if (s.fm < y) {
        for (double x = s.fm + 1.0; x <= y; x += 1.0) f *= s.g / x - s.r;
      } else {
        for (double x = y + 1.0; x <= s.fm; x += 1.0) f /= s.g / x - s.r;
      }
      if (v <= f) return static_cast<std::int64_t>(y);
      continue;
    }
    const double log_v = math::log(v);
    if (k < s.npq / 2.0 - 1.0) {
      // The squeeze: ln(f(y)/f(M)) lies within `bound` of t.
      const double rho = (k / s.npq) * ((k * (k / 3.0 + 0.625) + 1.0 / 6.0) / s.npq + 0.5);
      const double t = -k * k / (2.0 * s.npq);
      if (log_v < t - rho) return static_cast<std::int64_t>(y);
      if (log_v > t + rho) continue;
    }
    if (log_v <= binomial_log_probability(s, y) - s.log_fm) return static_cast<std::int64_t>(y);
  }
}

inline std::int64_t binomial_part_count(Draws& d, const BinomialPart& s) {
  return s.rejection ? binomial_btpe(d, s) : binomial_inversion(d, s);
}

// The parts of one call: `full` parts of 2^53 trials and one of `rest`.
struct BinomialSetup {
  std::int64_t trials = 0;
  bool complemented = false;
  bool trivial = false;  // p folded to 0 or no trials: the count is 0
  std::int64_t full = 0;
  BinomialPart whole, rest;
};

// The set-up for a fill of `count` values.
inline BinomialSetup binomial_setup(std::int64_t trials, double p_in, std::int64_t count) {
  BinomialSetup s;
  s.trials = trials;
  s.complemented = p_in > 0.5;
  const double p = s.complemented ? 1.0 - p_in : p_in;
  const double q = s.complemented ? p_in : 1.0 - p_in;
  s.trivial = trials == 0 || p == 0.0;
  if (s.trivial) return s;
  s.full = trials / kBinomialPart;
  if (s.full > 0) s.whole = binomial_part(kBinomialPart, p, q, count);
  s.rest = binomial_part(trials % kBinomialPart, p, q, count);
  return s;
}

inline std::int64_t binomial(Draws& d, const BinomialSetup& s) {
  std::int64_t x = 0;
  if (!s.trivial) {
    for (std::int64_t part = 0; part < s.full; ++part) x += binomial_part_count(d, s.whole);
    if (s.rest.n > 0) x += binomial_part_count(d, s.rest);
  }
  return s.complemented ? s.trials - x : x;
}

}  // namespace vrax::keyed
