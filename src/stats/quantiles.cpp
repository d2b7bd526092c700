// Empirical quantiles by linear interpolation between the order statistics
// around position p(n + 1).  The order statistics read come from Hoare's
// selection (std::nth_element) of just those positions, or from the library's
// quicksort for many proportions or a sample with zeros of both signs.
#include "stats/quantiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "errors/storage_failure.h"
#include "math/double_bits.h"
#include "platform/work_array.h"
#include "stats/sort_permutation.h"

namespace vrax {

using detail::held;

namespace {

constexpr std::string_view kEqtilName = "EQTIL ";
constexpr std::string_view kE2tilName = "E2TIL ";

struct OrderCheck {
  bool in_order;         // ascending, with every NaN after the last number
  std::int32_t missing;  // the NaN count when in order
};

OrderCheck check_order(std::int32_t nobs, const float* x) {
  float previous = AMACH(8);
  std::int32_t missing = 0;
  for (std::int32_t i = 0; i < nobs; ++i) {
    if (NANTST(x[i])) {
      ++missing;
      continue;
    }
    if (missing > 0 || x[i] < previous) return {false, missing};
    previous = x[i];
  }
  return {true, missing};
}

// q * m rounded once to the nearest REAL, for 0 < q < 1 and 2 <= m <= 2^31.
float nearest_real_product(float q, std::int64_t m) {
  // Below 2^29 the double product of a 24-bit and a 29-bit integer is exact.
  if (m < (std::int64_t{1} << 29)) return held(static_cast<double>(q) * math::double_of_int64(m));
  // Otherwise as an exact integer product of at most 55 bits; the result is
  // then at least 2^-120, so the scaling by a power of two is exact.
  int exponent = 0;
  const float mantissa = std::frexp(q, &exponent);
  const auto digits = static_cast<std::int64_t>(std::ldexp(mantissa, 24));
  return std::ldexp(held(math::double_of_int64(digits * m)), exponent - 24);
}

// The order statistics that the quantile for one proportion reads: S(lower)
// alone when upper == lower, else S(lower) and S(lower + 1) with the weight
// frac of the upper one.
struct Position {
  std::int32_t lower;
  std::int32_t upper;
  double frac;
};

// `strict` is the test used when the sample itself serves as S.
Position position_of(float qprop, std::int32_t ngood, bool strict) {
  const double eps = AMACH(4);
  const float p = nearest_real_product(qprop, std::int64_t{ngood} + 1);
  // P (1 + eps) is exact in double; a P just below an integer counts as it.
  const auto j = static_cast<std::int64_t>(std::floor(static_cast<double>(p) * (1.0 + eps)));
  const double frac = static_cast<double>(p) - math::double_of_int64(j);
  if (j >= ngood) return {ngood, ngood, 0.0};
  const auto jj = static_cast<std::int32_t>(j);
  const double bound = eps * math::double_of_int64(j);
  if (strict ? std::fabs(frac) < bound : std::fabs(frac) <= bound) return {jj, jj, 0.0};
  if (jj == 0) return {1, 1, 0.0};  // P < 1: the smallest value
  return {jj, jj + 1, frac};
}

// At most this many positions are found by selection; more proportions are
// served by the full sort.
constexpr std::int32_t kMostSelected = 64;

// Whether W(1..N) holds zeros of both signs.  They compare equal, so which
// of them a position receives depends on how the values were ordered: only
// the full sort then gives its own result.
bool has_zeros_of_both_signs(std::int32_t n, const float* w) {
  bool negative = false, positive = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(w[i]);
    negative |= bits == 0x80000000u;
    positive |= bits == 0u;
  }
  return negative && positive;
}

// Hoare's selection of the 0-based positions pos[a..b), ascending and inside
// [lo, hi): the middle one first, then those on either side of it within
// their own part, so that each level of the recursion reads W once.
void select_positions(float* w, std::int32_t lo, std::int32_t hi, const std::int32_t* pos,
                      std::int32_t a, std::int32_t b) {
  while (a < b) {
    const std::int32_t m = a + (b - a) / 2;
    const std::int32_t p = pos[m];
    std::nth_element(w + lo, w + p, w + hi);
    select_positions(w, lo, p, pos, a, m);
    lo = p + 1;
    a = m + 1;
  }
}

// Brings into W(1..NGOOD), which holds no NaN, the values that a full
// ascending sort would put at every position the proportions read.
void order_for(std::int32_t ngood, float* w, std::int32_t nqprop, const float* qprop) {
  if (2 * static_cast<std::int64_t>(nqprop) > kMostSelected || has_zeros_of_both_signs(ngood, w)) {
    SVRGN(ngood, w, w);
    return;
  }
  std::int32_t pos[kMostSelected];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < nqprop; ++i) {
    const Position at = position_of(qprop[i], ngood, false);
    pos[count++] = at.lower - 1;
    pos[count++] = at.upper - 1;
  }
  std::sort(pos, pos + count);
  count = static_cast<std::int32_t>(std::unique(pos, pos + count) - pos);
  select_positions(w, 0, ngood, pos, 0, count);
}

}  // namespace

namespace detail {

void raise_all_missing_warning() {
  E1MES(kWarning, 1,
        "All of the observations are missing values.  The elements of Q, XLO and XHI have "
        "been set to NaN (not a number).");
}

void raise_proportion_error(std::int32_t i, float qprop) {
  E1VALI(1, i);
  E1VALR(1, qprop);
  E1MES(kTerminal, 3,
        "QPROP(%(I1)) = %(R1).  The quantile proportion must be greater than 0.0 and less "
        "than  1.0.");
}

void report_all_missing_quantiles() {
  RoutineScope scope(kEqtilName);
  raise_all_missing_warning();
}

void report_quantile_proportion(std::int32_t i, float qprop) {
  RoutineScope eqtil(kEqtilName);
  RoutineScope e2til(kE2tilName);
  raise_proportion_error(i, qprop);
}

}  // namespace detail

void EQTIL(std::int32_t nobs, const float* x, std::int32_t nqprop, const float* qprop, float* q,
           float* xlo, float* xhi, std::int32_t& miscnt) {
  RoutineScope scope(kEqtilName);
  if (nobs < 1) {
    E1VALI(1, nobs);
    E1MES(kTerminal, 4, "NOBS = %(I1).  There must be at least one observation.");
    return;
  }
  const OrderCheck order = check_order(nobs, x);
  if (order.in_order) {
    miscnt = order.missing;
    if (nobs == miscnt) {
      detail::raise_all_missing_warning();
      for (std::int32_t i = 0; i < nqprop; ++i) q[i] = xlo[i] = xhi[i] = AMACH(6);
      return;
    }
    // In order: E2TIL reads X in place and needs no work array.
    E2TIL(nobs, x, nqprop, qprop, q, xlo, xhi, miscnt, nullptr);
    return;
  }
  platform::WorkArray<float> work(nobs);
  if (!work.obtained()) {
    detail::report_refused_storage(2, "NOBS", nobs);
    return;
  }
  E2TIL(nobs, x, nqprop, qprop, q, xlo, xhi, miscnt, work.data());
}

void E2TIL(std::int32_t nobs, const float* x, std::int32_t nqprop, const float* qprop, float* q,
           float* xlo, float* xhi, std::int32_t& miscnt, float* work) {
  RoutineScope scope(kE2tilName);
  if (nqprop < 1) {
    E1VALI(1, nqprop);
    E1MES(kTerminal, 2, "NQPROP = %(I1).  There must be at least one quantile to compute.");
  } else {
    for (std::int32_t i = 0; i < nqprop; ++i) {
      if (qprop[i] > 0.0f && qprop[i] < 1.0f) continue;
      detail::raise_proportion_error(i + 1, qprop[i]);
      return;
    }
  }
  if (N1RCD(0) != 0) return;

  const OrderCheck order = check_order(nobs, x);
  const float* s = x;
  if (order.in_order) {
    miscnt = order.missing;
  } else {
    std::copy(x, x + nobs, work);
    U1MVV(nobs, work, miscnt);
    order_for(nobs - miscnt, work, nqprop, qprop);
    s = work;
  }
  const std::int32_t ngood = nobs - miscnt;
  const double tiny = AMACH(3);
  for (std::int32_t i = 0; i < nqprop; ++i) {
    const Position at = position_of(qprop[i], ngood, order.in_order);
    const float below = s[at.lower - 1];
    if (at.upper == at.lower) {
      q[i] = xlo[i] = xhi[i] = below;
      continue;
    }
    const float above = s[at.upper - 1];
    xlo[i] = below;
    xhi[i] = above;
    const double lo = below, hi = above;
    q[i] = std::fabs(hi - lo) < tiny ? below : held((1.0 - at.frac) * lo + at.frac * hi);
  }
}

void U1MVV(std::int32_t nobs, float* v, std::int32_t& count) {
  RoutineScope scope("U1MVV ");
  count = 0;
  if (nobs <= 0) {
    E1VALI(1, nobs);
    E1MES(kTerminal, 1, "NOBS = %(I1).  NOBS must be greater than 0.");
    return;
  }
  // f is the first NaN of V(1..p); none ever lies before it, so each new
  // search starts there.
  std::int32_t f = ISANAN(nobs, v, 1);
  if (f == 0) return;
  std::int32_t p = nobs;
  for (;;) {
    if (NANTST(v[p - 1])) {
      ++count;
      --p;
      if (p < f) return;
      continue;
    }
    const std::int32_t next = ISANAN(p - f + 1, v + (f - 1), 1);
    if (next == 0) return;
    f += next - 1;
    ++count;
    v[f - 1] = v[p - 1];
    v[p - 1] = AMACH(6);
    --p;
  }
}

}  // namespace vrax
