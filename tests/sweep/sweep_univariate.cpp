// The statistics and convergence exports with every combination of hostile
// counts and data: nothing written outside STAT's documented rows, X never
// changed.
#include <algorithm>
#include <cmath>

#include "sweep/sweep_cases.h"
#include "vraxdll.h"

namespace vrax::sweep {
namespace {

// Larger arrays than this are not given to the children: LDX = NVAR = 32767
// would need 4 GB.
constexpr std::size_t kLargestMatrix = std::size_t{1} << 22;

TEST(Sweep, Statistics) {
  const auto& patterns = data_patterns();
  const std::vector<std::size_t> sizes = {kCounts.size(), kCounts.size(), kCounts.size(), patterns.size()};
  std::size_t skipped = 0;
  // Holds the original numbers of the combinations that are kept, so that the cases can be counted
  // without gaps while digits still decodes the full product.
  std::vector<std::size_t> feasible;
  for (std::size_t i = 0; i < product(sizes); ++i) {
    const auto d = digits(i, sizes);
    // The product is formed from element counts in std::size_t, beyond the reach of 16-bit
    // overflow. 32767 by 128 gives 4194176 elements and stays under the limit of 4194304; 32767 by
    // 129 gives 4226943 and is skipped.
    if (elements(kCounts[d[1]]) * elements(kCounts[d[2]]) > kLargestMatrix)
      ++skipped;
    else
      feasible.push_back(i);
  }
  std::printf("%zu combinations left out for the size of X\n", skipped);
  expect_all_sound(feasible.size(), [&](std::size_t c) {
    const auto d = digits(feasible[c], sizes);
    const std::int16_t nrow = kCounts[d[0]], nvar = kCounts[d[1]], ldx = kCounts[d[2]];
    // X is sized by LDX and NVAR only. NROW plays no part, so combinations with NROW greater than
    // LDX are tried as well.
    const std::vector<float> values = patterns[d[3]].fill(elements(nvar) * elements(ldx));
    // STAT has 15 rows for each variable, stored column by column.
    const std::size_t cells = 15 * elements(nvar);
    Floats x = guarded(values), stat = guarded(cells, kUnwritten);
    return std::make_unique<CallCase>(
        "VRAXSTAT(NROW = " + count_text(nrow) + ", NVAR = " + count_text(nvar) + ", LDX = " +
            count_text(ldx) + ", " + patterns[d[3]].name + ")",
        [=](std::string&) { VRAXSTAT(&nrow, &nvar, x->data(), &ldx, stat->data()); },
        nullptr,
        [=]() -> std::string {
          if (!x->holds(values)) return "X was changed";
          // Row 15 lies inside the array, where no guard can notice a write, so it is compared
          // with the fill value instead. STAT(15, J) is element 15 * j + 14 counting from zero:
          // for J = 2, j is 1 and the index is 29.
          for (std::size_t j = 0; j < elements(nvar); ++j)
            if ((*stat)[15 * j + 14] != kUnwritten) return "STAT(15, J) was written";
          return intact({stat.get()});
        });
  });
}

TEST(Sweep, ConvergenceMeasure) {
  const auto& patterns = data_patterns();
  const std::vector<std::size_t> sizes = {kCounts.size(), kCounts.size(), patterns.size()};
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    // M varies independently of N and does not affect the size of X, so values of M beyond the end
    // of the data are covered too.
    const std::int16_t m = kCounts[d[0]], n = kCounts[d[1]];
    const std::vector<float> values = patterns[d[2]].fill(elements(n));
    Floats x = guarded(values);
    return std::make_unique<CallCase>(
        "VRAXCNVERR(M = " + count_text(m) + ", N = " + count_text(n) + ", " + patterns[d[2]].name + ")",
        [=](std::string& result) { result = bits_of(VRAXCNVERR(&m, &n, x->data())); },
        [](const std::string& result) -> std::string {
          const float e = float_of(result);
          // Only a negative number is rejected. The comparison is false for NaN, so a measure
          // without a value passes, as does a positive infinity.
          if (e < 0.0f) return "a negative convergence measure " + show(e);
          return {};
        },
        [=]() -> std::string {
          // X is purely an input here, so its contents must match the copy, and its guards are
          // checked as well.
          if (!x->holds(values)) return "X was changed";
          return intact({x.get()});
        });
  });
}

}  // namespace
}  // namespace vrax::sweep
