// One-way frequency tables.  The classes are defined by comparisons that
// would test every class for every observation; here each observation's
// class is computed directly, or found by binary search, and confirmed with
// those same comparisons, so the counts agree with the class-by-class tests
// at every boundary while the cost does not grow with the number of classes.
#include "stats/frequency_table.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "math/double_bits.h"

namespace vrax {

using detail::held;

namespace {

enum Option : std::int32_t { kSampleRange = 0, kOpenEnds = 1, kCutPoints = 2, kMarks = 3 };

constexpr std::string_view kName = "OWFRQ";

// Smallest j in [lo, hi] with pred(j), or hi + 1 when there is none, by
// binary search; pred must be false up to some j and true from there on.
template <class Pred>
std::int32_t first_true(std::int32_t lo, std::int32_t hi, Pred pred) {
  std::int64_t l = lo, h = std::int64_t{hi} + 1;
  while (l < h) {
    const std::int64_t m = l + (h - l) / 2;
    if (pred(m))
      h = m;
    else
      l = m + 1;
  }
  return static_cast<std::int32_t>(l);
}

// The class in 1..limit that an estimate t of an observation's offset in
// class widths points at: floor(t) + 1 (1 for t < 1), or 0 when t is NaN or
// not below `limit`.
std::int32_t estimated_class(double t, std::int32_t limit) {
  if (limit < 1 || !(t < limit)) return 0;
  return t < 1.0 ? 1 : static_cast<std::int32_t>(t) + 1;
}

void count_over_sample_range(std::int32_t nobs, const float* x, std::int32_t k, float* div,
                             float* tally) {
  float x_min = x[0], x_max = x[0];
  for (std::int32_t i = 1; i < nobs; ++i) {
    if (x[i] < x_min) x_min = x[i];
    if (x[i] > x_max) x_max = x[i];
  }
  const float w = held((static_cast<double>(x_max) - x_min) / k);
  const float tol = held(static_cast<double>(AMACH(4)) * w * 10.0);
  const double wd = w, per_width = 1.0 / wd;
  for (std::int32_t i = 0; i < nobs; ++i) {
    const double d = held(static_cast<double>(x[i]) - x_min);
    // Class J (J < K) holds D when D - J W <= TOL and, for J >= 2,
    // (J - 1) W < D; the first class that does is D's.  The first test
    // turns true from some J on and the second holds up to some J, so a J
    // passing both whose predecessor fails the first test is the first.
    auto within_tolerance = [&](std::int64_t j) { return d - math::double_of_int64(j) * wd <= tol; };
    auto holds = [&](std::int64_t j) {
      return within_tolerance(j) && (j == 1 || math::double_of_int64(j - 1) * wd < d);
    };
    auto is_first = [&](std::int32_t j) { return holds(j) && (j == 1 || !within_tolerance(j - 1)); };
    std::int32_t j = estimated_class((d - tol) * per_width, k - 1);
    if (j == 0 || !is_first(j)) {
      j = first_true(1, k - 1, within_tolerance);
      if (j == k || !holds(j)) j = k;
    }
    tally[j - 1] += 1.0f;
  }
  for (std::int32_t j = 1; j <= k; ++j)
    div[j - 1] = held((math::double_of_int64(j - 1) + 0.5) * wd + x_min);
}

void count_with_open_ends(std::int32_t nobs, const float* x, std::int32_t k, float xlo, float xhi,
                          float* div, float* tally) {
  const float w = held((static_cast<double>(xhi) - xlo) / (k - 2));
  const double wd = w, per_width = 1.0 / wd;
  for (std::int32_t i = 0; i < nobs; ++i) {
    std::int32_t j;
    if (!(x[i] > xlo)) {
      j = 1;
    } else if (x[i] > xhi) {
      j = k;
    } else {
      const double d = held(static_cast<double>(x[i]) - xlo);
      // Middle class J holds (J - 2) W < D <= (J - 1) W; the classes are
      // disjoint, so the first that holds is D's.
      auto holds = [&](std::int64_t j) {
        return math::double_of_int64(j - 2) * wd < d && d <= math::double_of_int64(j - 1) * wd;
      };
      j = estimated_class(d * per_width, k - 2) + 1;
      if (j == 1 || !holds(j)) {
        // D an exact multiple of W, or beyond the estimate's reach.  W is
        // rounded, so (K - 2) W may fall short of XHI - XLO; an observation
        // above it still belongs to the last middle class.
        auto at_or_below = [&](std::int64_t m) { return d <= math::double_of_int64(m) * wd; };
        j = first_true(1, k - 2, at_or_below) + 1;
        if (j == k || !holds(j)) j = k - 1;
      }
    }
    tally[j - 1] += 1.0f;
  }
  div[0] = held(xlo + wd * -0.5);
  for (std::int32_t j = 2; j <= k - 1; ++j)
    div[j - 1] = held((math::double_of_int64(j - 2) + 0.5) * wd + xlo);
  div[k - 1] = held(xhi + 0.5 * wd);
}

void count_by_cut_points(std::int32_t nobs, const float* x, std::int32_t k, const float* div,
                         float* tally) {
  // Class 1 is x <= DIV(1), class J is DIV(J-1) < x <= DIV(J), class K is
  // x > DIV(K-1): one plus the number of cut points below x.  The checks
  // leave DIV(1) unexamined when K = 2; a NaN there matches no class.
  for (std::int32_t i = 0; i < nobs; ++i) {
    const float xi = x[i];
    const auto j = static_cast<std::int32_t>(std::lower_bound(div, div + (k - 1), xi) - div) + 1;
    const bool above_previous = j == 1 || div[j - 2] < xi;
    const bool up_to_cut = j == k || xi <= div[j - 1];
    if (above_previous && up_to_cut) tally[j - 1] += 1.0f;
  }
}

void count_by_marks(std::int32_t nobs, const float* x, std::int32_t k, float halfw, const float* div,
                    float* tally) {
  const double h = halfw;
  for (std::int32_t i = 0; i < nobs; ++i) {
    const double xi = x[i];
    auto distance = [&](std::int64_t j) { return xi - div[j - 1]; };
    std::int32_t j;
    if (std::isinf(xi)) {
      // x - DIV(J) is infinite, or NaN for an equal infinite mark (only
      // DIV(1) or DIV(K)); from J = 2 on every test has the same outcome.
      j = k + 1;
      for (std::int32_t c = 1; c <= std::min(k, 2); ++c) {
        if (std::fabs(distance(c)) <= h) {
          j = c;
          break;
        }
      }
    } else {
      // x - DIV(J) falls as J grows: the first J with x - DIV(J) <= HALFW
      // is the only candidate for the first mark within HALFW.
      j = first_true(1, k, [&](std::int64_t c) { return distance(c) <= h; });
      if (j <= k && !(std::fabs(distance(j)) <= h)) j = k + 1;
    }
    if (j <= k) tally[j - 1] += 1.0f;
  }
}

}  // namespace

namespace detail {

void raise_frequency_table_errors(std::int32_t nobs, std::int32_t k, std::int32_t iopt, float xlo,
                                  float xhi, const float* div, bool missing) {
  if (nobs < 1) {
    E1VALI(1, nobs);
    E1MES(kTerminal, 1, "NOBS = %(I1).  There must be at least one observation.");
  }
  std::int32_t code = 2;
  E1RNGI(iopt, "IOPT", kSampleRange, kMarks, code);
  if (iopt == kOpenEnds && !(xhi > xlo)) {
    E1VALR(1, xlo);
    E1VALR(2, xhi);
    E1MES(kTerminal, 3, "XLO = %(R1) and XHI = %(R2).  The lower bound must be less than the upper bound.");
  }
  if (iopt == kCutPoints || iopt == kMarks) {
    const std::int32_t last = iopt == kCutPoints ? k - 1 : k;
    for (std::int32_t i = 2; i <= last; ++i) {
      if (div[i - 1] > div[i - 2]) continue;
      E1VALI(1, i);
      E1VALR(1, div[i - 1]);
      E1VALI(2, i - 1);
      E1VALR(2, div[i - 2]);
      E1MES(kTerminal, 4,
            "DIV(%(I1)) = %(R1) and DIV(%(I2)) = %(R2).  The elements of DIV must be  "
            "monotonically increasing.");
    }
  }
  if (iopt == kOpenEnds && k < 3) {
    E1VALI(1, k);
    E1MES(kTerminal, 5, "K = %(I1).  Since IOPT = 1, there must be at least three intervals.");
  } else if (iopt == kCutPoints && k < 2) {
    E1VALI(1, k);
    E1MES(kTerminal, 6, "K = %(I1).  Since IOPT = 2, there must be at least two intervals.");
  } else if (k < 1) {
    E1VALI(1, k);
    E1MES(kTerminal, 7, "K = %(I1).  There must be at least one interval.");
  }
  if (missing)
    E1MES(kTerminal, 8, "X contains missing values.  Missing values are not allowed.");
}

void report_frequency_table_arguments(std::int32_t nobs, std::int32_t k, std::int32_t iopt, float xlo,
                                      float xhi, const float* div, bool missing) {
  RoutineScope scope(kName);
  raise_frequency_table_errors(nobs, k, iopt, xlo, xhi, div, missing);
}

}  // namespace detail

void OWFRQ(std::int32_t nobs, const float* x, std::int32_t k, std::int32_t iopt, float xlo,
           float xhi, float halfw, float* div, float* tally) {
  RoutineScope scope(kName);
  detail::raise_frequency_table_errors(nobs, k, iopt, xlo, xhi, div, nobs > 0 && ISANAN(nobs, x, 1) != 0);
  if (N1RCD(0) != 0) return;

  std::fill(tally, tally + k, 0.0f);
  switch (iopt) {
    case kSampleRange:
      count_over_sample_range(nobs, x, k, div, tally);
      break;
    case kOpenEnds:
      count_with_open_ends(nobs, x, k, xlo, xhi, div, tally);
      break;
    case kCutPoints:
      count_by_cut_points(nobs, x, k, div, tally);
      break;
    default:
      count_by_marks(nobs, x, k, halfw, div, tally);
      break;
  }
}

}  // namespace vrax
