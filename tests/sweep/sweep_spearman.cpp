// The rank correlation export with every combination of hostile counts and
// paired samples.
#include <algorithm>
#include <cmath>

#include "sweep/sweep_cases.h"
#include "vraxdll.h"

namespace vrax::sweep {
namespace {

const std::vector<std::string> kConsolePauses = {"a or b too big, or MAXIT too small in betacf",
                                                 "bad argument x in betai", "NSTACK too small in sort2"};

TEST(Sweep, Spearman) {
  const auto& patterns = data_patterns();
  const std::vector<std::size_t> sizes = {kCounts.size(), patterns.size(), patterns.size()};
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    const std::int16_t n = kCounts[d[0]];
    const std::vector<float> xv = patterns[d[1]].fill(elements(n));
    std::vector<float> yv = patterns[d[2]].fill(elements(n));
    std::reverse(yv.begin(), yv.end());
    Floats x = guarded(xv), y = guarded(yv);
    return std::make_unique<CallCase>(
        "VRAXSPEAR(N = " + count_text(n) + ", " + patterns[d[1]].name + ", " + patterns[d[2]].name + ")",
        [=](std::string& result) { result = bits_of(VRAXSPEAR(&n, x->data(), y->data())); },
        [](const std::string& result) -> std::string {
          const float rho = float_of(result);
          // Constant data leave the coefficient without a value (an infinity
          // or NaN); any other value is a correlation.
          if (std::isfinite(rho) && std::fabs(rho) > 1.000001f)
            return "a rank correlation outside [-1, 1]: " + show(rho);
          return {};
        },
        [=]() -> std::string {
          if (!x->holds(xv) || !y->holds(yv)) return "X or Y was changed";
          return intact({x.get(), y.get()});
        },
        kConsolePauses);
  });
}

}  // namespace
}  // namespace vrax::sweep
