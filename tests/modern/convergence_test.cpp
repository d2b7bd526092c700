// vrax_convergence and vrax_convergence_f64: the largest change of the
// standard deviation, the mean and the 10, 25, 75 and 90 % quantiles
// between the run without its last m samples and the whole run, in standard
// deviations of the shorter run, as VRAXCNVERR measures it, with the
// warnings of its four calls.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/library_state.h"
#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

class ConvergenceTest : public LibraryTest {};

double convergence(std::int64_t m, const std::vector<float>& x) {
  double result = -777.0;
  EXPECT_EQ(vrax_convergence(m, static_cast<std::int64_t>(x.size()), x.data(), &result), VRAX_OK) << error_text();
  return result;
}

TEST_F(ConvergenceTest, KnownMeasures) {
  const struct {
    const char* name;
    std::vector<float> x;
    std::int64_t m;
    double expected;
    bool warns;
  } cases[] = {
      {"nothing left out", {1, 2, 3, 4, 5}, 0, 0.0, false},
      // The 90 % quantile moves from 5 to 100, in units of sd(1..5).
      {"an outlier added", {1, 2, 3, 4, 5, 100}, 1, 95 / std::sqrt(2.5), false},
      {"a constant shorter run", {2, 2, 2, 5}, 1, 0.0, true},
      {"one value in the shorter run", {1, 2}, 1, std::numeric_limits<double>::quiet_NaN(), true},
      {"no valid value in the shorter run", {kNaNf, kNaNf, 1, 2}, 2, std::numeric_limits<double>::quiet_NaN(),
       true},
  };
  for (const auto& c : cases) {
    const double result = convergence(c.m, c.x);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(result)) << c.name << ": " << result;
    else
      EXPECT_NEAR(result, c.expected, 1e-14 * c.expected) << c.name;
    const std::string modern = error_text();
    EXPECT_EQ(modern.empty(), !c.warns) << c.name << ": " << modern;
    // The warnings are those the export prints, in the order of its calls.
    detail::reset_library_state();
    clear_output();
    const auto m = static_cast<std::int16_t>(c.m), n = static_cast<std::int16_t>(c.x.size());
    const float legacy = VRAXCNVERR(&m, &n, c.x.data());
    EXPECT_EQ(c.warns ? modern + "\n" : "", output()) << c.name;
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(legacy)) << c.name;
    else
      EXPECT_NEAR(legacy, c.expected, 1e-6 * c.expected) << c.name;
  }
}

// Within the export's error: its mean and standard deviation are good to
// about 4 u (sqrt(n) + 4) (|mean| + sd) and its quantiles to u |q|.
TEST_F(ConvergenceTest, AgreesWithTheExport) {
  std::mt19937 engine(21);
  std::normal_distribution<float> normal(10.0f, 2.0f);
  std::vector<float> x(2000);
  for (float& v : x) v = normal(engine);
  for (std::int16_t m : {std::int16_t{1}, std::int16_t{100}, std::int16_t{1000}}) {
    const double result = convergence(m, x);
    const std::int16_t n = 2000;
    const double bound = 2 * 4 * 0x1p-24 * (std::sqrt(2000.0) + 4) * (10 + 2) / 2 + 4 * 0x1p-24 * 14 / 2;
    EXPECT_NEAR(VRAXCNVERR(&m, &n, x.data()), result, bound) << m;
  }
  const std::vector<double> xd(x.begin(), x.end());
  double result = 0;
  ASSERT_EQ(vrax_convergence_f64(100, 2000, xd.data(), &result), VRAX_OK);
  EXPECT_EQ(result, convergence(100, x));
}

}  // namespace
}  // namespace vrax::testing
