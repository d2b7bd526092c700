/*
 * Supplies the array fills, the splitting of a case number into table positions, and the runner
 * that turns a numbered set of cases into one test result. A test multiplies its table sizes with
 * product, passes that count to expect_all_sound, and its factory calls digits to find which table
 * entries case i stands for. The runner thins the numbering by kStride before the cases are run,
 * then prints a summary and reports the failures.
 */
#include "sweep/sweep_cases.h"

#include <cmath>

namespace vrax::sweep {
namespace {

constexpr std::size_t kFailuresShown = 10;

// Under AddressSanitizer a child costs some milliseconds to start, so that
// build takes every 13th combination (13 is prime to every table size, so
// each value of each table still appears).  Leaks are the leak test's
// business; the children skip the check at exit.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStride = 13;
extern "C" const char* __asan_default_options() { return "detect_leaks=0:quarantine_size_mb=16"; }
#else
constexpr std::size_t kStride = 1;
#endif

std::vector<float> ordinary(std::size_t n) {
  std::vector<float> x(n);
  // 7919 shares no factor with 1000, so the values run through 1000 different tenths from -50.0 to
  // 49.9 before they repeat: x[0] is -50.0 and x[1] is (919 - 500) / 10 = 41.9.
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(static_cast<int>(i * 7919 % 1000) - 500) / 10.0f;
  return x;
}

}  // namespace

const std::vector<Pattern>& data_patterns() {
  static const std::vector<Pattern> patterns = {
      {"ordinary", ordinary},
      {"equal", [](std::size_t n) { return std::vector<float>(n, 1.5f); }},
      {"one NaN",
       [](std::size_t n) {
         auto x = ordinary(n);
         if (n > 0) x[n / 2] = std::numeric_limits<float>::quiet_NaN();
         return x;
       }},
      {"all NaN", [](std::size_t n) { return std::vector<float>(n, std::numeric_limits<float>::quiet_NaN()); }},
      {"infinities",
       [](std::size_t n) {
         auto x = ordinary(n);
         if (n > 0) x[0] = std::numeric_limits<float>::infinity();
         if (n > 1) x[n - 1] = -std::numeric_limits<float>::infinity();
         return x;
       }},
      {"denormals and zeros",
       [](std::size_t n) {
         const float d = std::numeric_limits<float>::denorm_min();
         // The last entry is the largest denormal float, one step below FLT_MIN.
         const float cycle[] = {d, -0.0f, 0.0f, -d, 0x1.fffffcp-127f};
         std::vector<float> x(n);
         for (std::size_t i = 0; i < n; ++i) x[i] = cycle[i % 5];
         return x;
       }},
      {"float limits",
       [](std::size_t n) {
         std::vector<float> x(n);
         for (std::size_t i = 0; i < n; ++i) x[i] = i % 2 ? -FLT_MAX : FLT_MAX;
         return x;
       }},
      {"every hostile value",
       [](std::size_t n) {
         std::vector<float> x(n);
         for (std::size_t i = 0; i < n; ++i) x[i] = kReals[i % kReals.size()];
         return x;
       }},
  };
  return patterns;
}

std::string intact(std::initializer_list<const GuardedArray<float>*> arrays) {
  for (const auto* a : arrays)
    if (!a->guard_intact()) return "a write before the first element of an array";
  return {};
}

std::string show(float x) {
  char text[48];
  // Nine significant digits are enough to tell any two different floats apart in a failure
  // message.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(x));
  return text;
}

void expect_all_sound(std::size_t count, const std::function<std::unique_ptr<Case>(std::size_t)>& make) {
  // Rounded up so that the tail is still sampled: 100 combinations at stride 13 give 8 calls, the
  // last one for index 91, which stays below count.
  const std::size_t calls = (count + kStride - 1) / kStride;
  const Summary summary = run_cases(calls, [&](std::size_t i) { return make(i * kStride); });
  std::printf("%zu of %zu combinations: %zu returned, %zu ended the process, %zu unsound\n", calls,
              count, summary.returned, summary.ended, summary.failures.size());
  for (std::size_t i = 0; i < summary.failures.size() && i < kFailuresShown; ++i)
    ADD_FAILURE() << summary.failures[i].case_description << ": " << summary.failures[i].what;
  EXPECT_TRUE(summary.failures.empty()) << summary.failures.size() << " unsound outcomes";
}

std::vector<std::size_t> digits(std::size_t i, const std::vector<std::size_t>& sizes) {
  std::vector<std::size_t> d(sizes.size());
  // Works from the last table to the first, so the last digit varies fastest: i = 23 with sizes
  // {10, 10} gives {2, 3}. No size may be 0, and i must be below product(sizes) or the excess is
  // lost.
  for (std::size_t k = sizes.size(); k-- > 0;) {
    d[k] = i % sizes[k];
    i /= sizes[k];
  }
  return d;
}

std::size_t product(const std::vector<std::size_t>& sizes) {
  std::size_t p = 1;
  for (std::size_t s : sizes) p *= s;
  return p;
}

}  // namespace vrax::sweep
