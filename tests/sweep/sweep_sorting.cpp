// The sort, histogram and quantile exports with every combination of
// hostile counts, data and parameters.  Arrays lie between guards with
// exactly the documented number of elements; inputs must not change, and a
// returned result must be of the documented kind.
#include <algorithm>
#include <cmath>

#include "sweep/sweep_cases.h"
#include "vraxdll.h"

namespace vrax::sweep {
namespace {

// The non-NaN range of a sample.
std::pair<float, float> range_of(const std::vector<float>& x) {
  // The inverted start makes a sample with no usable value, empty or all NaN, come back as (inf,
  // -inf). No number lies in that range, so the quantile check below then accepts nothing but NaN.
  float lo = INFINITY, hi = -INFINITY;
  for (float v : x)
    if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  return {lo, hi};
}

// The case number i is split by digits into one index per list, so running through product(sizes)
// visits each pairing of count and data pattern.
TEST(Sweep, Sort) {
  const auto& patterns = data_patterns();
  const std::vector<std::size_t> sizes = {kCounts.size(), patterns.size()};
  // This outer lambda borrows the test's locals by reference, but the closures it hands to
  // CallCase copy theirs with [=]. They run after this lambda's own variables are gone, so the
  // counts, the expected values and the array handles must travel with them.
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    const std::int16_t n = kCounts[d[0]];
    const std::vector<float> values = patterns[d[1]].fill(elements(n));
    Floats ra = guarded(values), rb = guarded(elements(n), kUnwritten);
    // IPERM holds 16-bit integers, so it cannot be a Floats array and is checked by its own
    // guard_intact call below.
    auto iperm = std::make_shared<GuardedArray<std::int16_t>>(elements(n));
    return std::make_unique<CallCase>(
        "VRAXSORT(N = " + count_text(n) + ", " + patterns[d[1]].name + ")",
        [=](std::string&) { VRAXSORT(&n, ra->data(), rb->data(), iperm->data()); },
        [=](const std::string&) -> std::string {
          std::vector<bool> seen(elements(n), false);
          float previous = 0.0f;
          for (std::size_t k = 0; k < elements(n); ++k) {
            // Entries are one-based. The range test must come first, because seen[p - 1] would
            // otherwise be indexed out of bounds. N in-range entries without a repeat form a
            // permutation: for N = 3, the entries 2, 3, 2 fail at the third.
            const int p = (*iperm)[k];
            if (p < 1 || p > n || seen[p - 1]) return "IPERM is not a permutation of 1..N";
            seen[p - 1] = true;
            // Comparing bits rather than values lets a NaN match itself and keeps -0 distinct from
            // +0.
            if (std::bit_cast<std::uint32_t>((*rb)[k]) != std::bit_cast<std::uint32_t>(values[p - 1]))
              return "RB(I) differs from RA(IPERM(I))";
            // The order is judged by magnitude, and a NaN is skipped without resetting previous.
            // Thus 1, NaN, -3 passes, while 1, NaN, 0.5 fails at 0.5. Equal magnitudes are
            // accepted.
            const float magnitude = std::fabs((*rb)[k]);
            if (!std::isnan(magnitude)) {
              if (magnitude < previous) return "RB is not in increasing absolute value";
              previous = magnitude;
            }
          }
          return {};
        },
        [=]() -> std::string {
          if (!ra->holds(values)) return "RA was changed";
          if (!iperm->guard_intact()) return "a write before IPERM(1)";
          return intact({rb.get()});
        });
  });
}

TEST(Sweep, Histogram) {
  const auto& patterns = data_patterns();
  // K has a list of its own, with both ends of the 16-bit range and the small values around zero.
  const std::vector<std::int16_t> classes = {-32768, -1, 0, 1, 2, 3, 32767};
  const std::vector<std::size_t> sizes = {kCounts.size(), patterns.size(), kReals.size(),
                                          kReals.size(), classes.size()};
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    const std::int16_t nobs = kCounts[d[0]], k = classes[d[4]];
    const float xlo = kReals[d[2]], xhi = kReals[d[3]];
    const std::vector<float> values = patterns[d[1]].fill(elements(nobs));
    // K alone sizes DIV and TALLY, whatever NOBS is, so a routine that writes more than K classes
    // runs into a guard.
    Floats x = guarded(values), div = guarded(elements(k), kUnwritten), tally = guarded(elements(k), kUnwritten);
    return std::make_unique<CallCase>(
        "VRAXHIST(NOBS = " + count_text(nobs) + ", " + patterns[d[1]].name + ", XLO = " + show(xlo) +
            ", XHI = " + show(xhi) + ", K = " + count_text(k) + ")",
        [=](std::string&) { VRAXHIST(&nobs, x->data(), &xlo, &xhi, &k, div->data(), tally->data()); },
        [=](const std::string&) -> std::string {
          double total = 0.0;
          for (std::size_t j = 0; j < elements(k); ++j) {
            const float t = (*tally)[j];
            // The negated condition also rejects NaN, which fails t >= 0. An infinity equals its
            // own floor and passes here, but it then spoils the total checked after the loop.
            if (!(t >= 0.0f && t == std::floor(t))) return "a class count that is no count: " + show(t);
            total += t;
          }
          // Each observation must be counted exactly once, those outside XLO to XHI and NaNs
          // included: tallies of 1 and 1 for NOBS = 3 are reported as adding up to 2.
          if (total != nobs) return "the class counts add up to " + std::to_string(total);
          return {};
        },
        [=]() -> std::string {
          if (!x->holds(values)) return "X was changed";
          return intact({div.get(), tally.get()});
        });
  });
}

TEST(Sweep, Quantiles) {
  const auto& patterns = data_patterns();
  // Proportions: each hostile value throughout, valid ones, and a mixture.
  const std::size_t proportion_patterns = kReals.size() + 2;
  // Builds n proportions for pattern number which. Numbers below kReals.size() repeat one hostile
  // value throughout. The next gives (j + 1)/(n + 1), so n = 3 yields 0.25, 0.5, 0.75, strictly
  // between 0 and 1. The last puts 0.25 at even positions and hostile values at odd ones.
  auto proportions = [](std::size_t which, std::size_t n) {
    std::vector<float> p(n);
    for (std::size_t j = 0; j < n; ++j) {
      if (which < kReals.size())
        p[j] = kReals[which];
      else if (which == kReals.size())
        p[j] = static_cast<float>(j + 1) / static_cast<float>(n + 1);
      else
        p[j] = j % 2 ? kReals[j % kReals.size()] : 0.25f;
    }
    return p;
  };
  const std::vector<std::size_t> sizes = {kCounts.size(), patterns.size(), kCounts.size(),
                                          proportion_patterns};
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    // NOBS and NQPROP are drawn independently from the same counts, so the number of quantiles
    // asked for may exceed the sample size.
    const std::int16_t nobs = kCounts[d[0]], nqprop = kCounts[d[2]];
    const std::vector<float> values = patterns[d[1]].fill(elements(nobs));
    const std::vector<float> qvalues = proportions(d[3], elements(nqprop));
    Floats x = guarded(values), qprop = guarded(qvalues), q = guarded(elements(nqprop), kUnwritten);
    return std::make_unique<CallCase>(
        "VRAXQTIL(NOBS = " + count_text(nobs) + ", " + patterns[d[1]].name + ", NQPROP = " +
            count_text(nqprop) + ", proportions " + std::to_string(d[3]) + ")",
        [=](std::string&) { VRAXQTIL(&nobs, x->data(), &nqprop, qprop->data(), q->data()); },
        [=](const std::string&) -> std::string {
          const auto [lo, hi] = range_of(values);
          for (std::size_t j = 0; j < elements(nqprop); ++j) {
            const float v = (*q)[j];
            // NaN is accepted as a quantile. Any other value must lie between the smallest and
            // largest non-NaN observation, so an infinity passes only if the sample itself
            // contains it.
            if (!std::isnan(v) && !(v >= lo && v <= hi)) return "a quantile outside the sample: " + show(v);
          }
          return {};
        },
        [=]() -> std::string {
          // Both inputs are compared with the copies kept from before the call; Q, the only
          // output, needs just its guards checked.
          if (!x->holds(values) || !qprop->holds(qvalues)) return "X or QPROP was changed";
          return intact({q.get()});
        });
  });
}

}  // namespace
}  // namespace vrax::sweep
