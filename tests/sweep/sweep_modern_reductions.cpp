// The twelve reductions of the modern interface, float and double data, with
// hostile values: every count at and around its limits (the int64
// extremes, 0 and 1, 2^31 - 1 and 2^31), null pointers with and without
// values behind them, NaN, infinite, signed-zero, denormal and largest data,
// NaN and extreme confidence levels, proportions at and outside (0, 1),
// hi <= lo, huge k, sorts in place, and storage refused request by request.
// Many calls run in each child; each must return its documented status,
// print nothing, write nothing outside its arrays and nothing at all on an
// error, and on success give results of the documented kind.  A float
// call's results must also be those of its double twin on the same values.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

#include "platform/platform.h"
#include "support/reduction_twins.h"
#include "sweep/modern_calls.h"
#include "sweep/sweep_cases.h"
#include "vrax.h"

namespace vrax::sweep {
namespace {

// The largest count the reductions accept, 2^31 - 1, although their count arguments are 64 bits
// wide.
constexpr std::int64_t kMaxCount = 2147483647;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The counts: the int64 extremes, around 0 and 1, small ones, and around
// the largest count.
const std::vector<std::int64_t> kCounts64 = {INT64_MIN, -(INT64_C(1) << 62), -1, 0, 1, 2, 3, 5, 17,
                                             kMaxCount, kMaxCount + 1, INT64_MAX};
// A sample beyond 2^18 values is searched by the quantiles' radix selection.
constexpr std::int64_t kLargeSample = (INT64_C(1) << 18) + 1;
// A longer array is not given: its call gets a null pointer instead.
constexpr std::int64_t kLongest = INT64_C(1) << 19;

// `lower` is 1 for most of the reductions; the Spearman coefficient passes 0 because it accepts an
// empty sample.
bool valid_count(std::int64_t n, std::int64_t lower = 1) { return n >= lower && n <= kMaxCount; }
// The elements of an array for a count n, or -1 when too long to give.
std::int64_t room_for(std::int64_t n) { return n <= 0 ? 0 : n <= kLongest ? n : -1; }
// Turns the -1 of room_for into an empty array. The callers still test the room itself, because -1
// must give a null pointer while 0 gives an array without elements.
std::size_t size_of(std::int64_t room) { return room > 0 ? static_cast<std::size_t>(room) : 0; }

// Used to build limits next to a count that may be an int64 extreme, where a plain sum would be
// undefined. Two numbers can overflow only when their signs agree, so the sign of b tells the
// direction: INT64_MIN + (-1) stays INT64_MIN.
std::int64_t saturated_sum(std::int64_t a, std::int64_t b) {
  std::int64_t s;
  if (!__builtin_add_overflow(a, b, &s)) return s;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

// With `may_fail`, VRAX_EFAIL is accepted in place of success but never in place of a documented
// error. Empty means that the status is as documented.
std::string status_problem(std::int32_t status, std::int32_t documented, bool may_fail = false) {
  if (status == documented || (may_fail && documented == VRAX_OK && status == VRAX_EFAIL)) return {};
  return "the documented status is " + std::to_string(documented);
}

// Equal, or both NaN; the same bits, any NaN matching any NaN.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// Unlike same, this tells 0.0 from -0.0, because the float and double twins must agree to the last
// bit. NaNs match whatever their sign or payload.
bool same_bits(const double* a, const double* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::memcmp(&a[i], &b[i], sizeof(double)) == 0 || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

// ---- The data: the sweep's patterns, and for double data two more --------

template <class T>
std::size_t pattern_count() {
  // Eight patterns for float data and ten for double. The two extra ones hold values that a float
  // cannot represent, so they follow the shared ones and the float cases never reach their
  // numbers.
  return data_patterns().size() + (sizeof(T) == sizeof(double) ? 2 : 0);
}

template <class T>
std::string pattern_name(std::size_t p) {
  if (p < data_patterns().size()) return data_patterns()[p].name;
  return p == data_patterns().size() ? "double limits" : "double denormals";
}

// Returns n values of pattern p. The shared patterns are made as floats and widened without
// rounding, so float and double cases with the same pattern number hold equal values.
template <class T>
std::vector<T> pattern_values(std::size_t p, std::size_t n) {
  std::vector<T> x(n);
  if (p < data_patterns().size()) {
    const std::vector<float> f = data_patterns()[p].fill(n);
    std::copy(f.begin(), f.end(), x.begin());
  } else if (p == data_patterns().size()) {
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<T>(i % 2 ? -DBL_MAX : DBL_MAX);
  } else {
    const double d = std::numeric_limits<double>::denorm_min();
    // DBL_MIN - d is the largest denormal double; the cycle also brings together zeros of both
    // signs, which sorts and extremes must handle as equal.
    const double cycle[] = {d, -0.0, 0.0, -d, DBL_MIN - d};
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<T>(cycle[i % 5]);
  }
  return x;
}

// Made once per child.
template <class T>
const std::vector<T>& values(std::size_t p, std::size_t n) {
  // The references returned stay valid while more patterns are added, because a map does not move
  // its elements. Callers may therefore hold one vector while asking for another.
  static std::map<std::pair<std::size_t, std::size_t>, std::vector<T>> made;
  // Inserts an empty vector if the pair is new and fills it afterwards, so a repeated request
  // costs one lookup and no copy.
  auto [at, fresh] = made.try_emplace({p, n});
  if (fresh) at->second = pattern_values<T>(p, n);
  return at->second;
}

// Widening a float to double is exact, which is what allows the twins to be compared bit for bit.
std::vector<double> widened(const std::vector<float>& x) { return {x.begin(), x.end()}; }

// The hostile limits and parameters, with the double extremes for double data.
template <class T>
std::vector<T> hostile_reals() {
  std::vector<T> r(kReals.begin(), kReals.end());
  if constexpr (sizeof(T) == sizeof(double))
    r.insert(r.end(), {DBL_MAX, -DBL_MAX, std::numeric_limits<double>::denorm_min()});
  return r;
}

// ---- The two twins of each reduction --------------------------------------

using twins::Twin;
using twins::name;

std::string pointer(const void* p) { return p == nullptr ? "null" : "x"; }
// Seventeen significant digits identify a double exactly, so limits that differ in their last bit
// look different in the log.
std::string shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The float cases first, then the double ones; make(T{}, i) makes case i of
// type T.
template <class Make>
void sweep_twins(std::size_t float_cases, std::size_t double_cases, Make make) {
  // The counter of judged calls runs on through all tests of the process, so the difference gives
  // the calls of this test alone.
  const std::size_t before = ModernCallsCase::calls_judged();
  expect_all_sound(float_cases + double_cases, [&](std::size_t i) -> std::unique_ptr<Case> {
    // The first argument carries only a type: make is a generic lambda and takes T from it. Double
    // cases are renumbered from 0, so make can split its index in the same way for both types.
    if (i < float_cases) return make(float{}, i);
    return make(double{}, i - float_cases);
  });
  std::printf("%zu calls\n", ModernCallsCase::calls_judged() - before);
}

// ---- Statistics -----------------------------------------------------------

const std::vector<std::int32_t> kVariables = {INT32_MIN, -1, 0, 1, 2, 3, INT32_MAX};
// The steps of 0x1p-46 are the spacing of doubles next to 100, so the list holds the last level
// below 100, which is accepted, and the first above it, which is not.
const std::vector<double> kConfidences = {kNaN, -kInf, -1e300, -1, -0.0, 0.0, 5e-324, 1e-9, 50, 95,
                                          99.999999, 100 - 0x1p-46, 100, 100 + 0x1p-46, 1e300, kInf};

// The documented kind of the fifteen rows of each variable.
template <class T>
std::string statistics_sound(const std::vector<T>& x, std::int64_t nrow, std::int32_t nvar, std::int64_t ldx,
                             double confidence, const double* stat) {
  auto at = [&](std::int32_t j, std::int64_t i) {
    return static_cast<double>(x[static_cast<std::size_t>(j * ldx + i)]);
  };
  std::vector<bool> used(static_cast<std::size_t>(nrow), true);
  for (std::int32_t j = 0; j < nvar; ++j)
    for (std::int64_t i = 0; i < nrow; ++i)
      if (std::isnan(at(j, i))) used[static_cast<std::size_t>(i)] = false;
  const double c = static_cast<double>(std::count(used.begin(), used.end(), true));
  for (std::int32_t j = 0; j < nvar; ++j) {
    const double* s = stat + 15 * j;
    const std::string v = "variable " + std::to_string(j + 1) + ": ";
    double lo = kInf, hi = -kInf;
    for (std::int64_t i = 0; i < nrow; ++i)
      if (used[static_cast<std::size_t>(i)]) lo = std::min(lo, at(j, i)), hi = std::max(hi, at(j, i));
    if (s[9] != c) return v + "row 10 is not the number of rows used";
    if (!std::isnan(s[14])) return v + "row 15 is not NaN";
    if (!(confidence > 0))
      for (int r = 10; r < 14; ++r)
        if (!std::isnan(s[r])) return v + "limits without a confidence level";
    if (c == 0) {
      if (!std::isnan(s[0]) || !std::isnan(s[7])) return v + "a mean or range without values";
      continue;
    }
    if (s[5] != lo || s[6] != hi) return v + "the extremes are not those of the values";
    if (!same(s[7], hi - lo)) return v + "the range is not the maximum less the minimum";
    if (std::isfinite(s[0]) && !(lo <= s[0] && s[0] <= hi)) return v + "the mean lies outside the values";
    if (std::isinf(lo) || std::isinf(hi)) {
      // IEEE: the infinity (NaN for both), and inf - inf in every moment.
      if (!same(s[0], hi == kInf ? (lo == -kInf ? std::nan("") : kInf) : -kInf))
        return v + "the mean of infinite values is not IEEE's";
      for (int r = 1; r < 5; ++r)
        if (!std::isnan(s[r])) return v + "moments of infinite values other than NaN";
      continue;
    }
    if (c == 1) {
      for (int r = 1; r < 5; ++r)
        if (!std::isnan(s[r])) return v + "moments of one value";
      continue;
    }
    if (lo == hi) {
      for (int r = 1; r < 5; ++r)
        if (s[r] != 0) return v + "moments of constant values other than 0";
      continue;
    }
    if (s[1] < 0 || s[2] < 0) return v + "a negative variance or standard deviation";
    if (std::isfinite(s[1]) && s[1] >= DBL_MIN && std::fabs(s[2] - std::sqrt(s[1])) > 1e-15 * s[2])
      return v + "the standard deviation is not the root of the variance";
    // The bounds of a sample's skewness and excess kurtosis.
    if (std::isfinite(s[3]) && std::fabs(s[3]) > (c - 2) / std::sqrt(c - 1) * (1 + 1e-12) + 1e-12)
      return v + "a skewness beyond its bound";
    if (std::isfinite(s[4]) && (s[4] < -2 - 1e-12 || s[4] > c - 5 + 1 / (c - 1) + 1e-9 * c))
      return v + "an excess kurtosis beyond its bounds";
    if (confidence > 0) {
      if (s[10] > s[11] || (std::isfinite(s[0]) && (s[10] > s[0] || s[11] < s[0])))
        return v + "the mean outside its limits";
      if (s[12] > s[13] || s[12] < 0) return v + "the limits of the variance out of order";
    }
  }
  return {};
}

// Makes one call, works out its documented status from the arguments alone, and logs the outcome.
// `nulls` is 0 for all arrays, 1 for a null x and 2 for a null stat. The other functions of this
// kind below follow the same steps: build the arrays, call, check the arrays, the status, the
// results and then the twin, keeping the first problem found.
template <class T>
void statistics_call(CallLog& log, std::size_t pattern, std::int64_t nrow, std::int32_t nvar, std::int64_t ldx,
                     double confidence, int nulls) {
  const bool counts = valid_count(nrow) && nvar >= 1;
  // X holds nvar columns ldx apart wherever the call may read them.
  std::int64_t xn = room_for(nrow);
  if (counts && ldx >= nrow) {
    // The last column needs only nrow elements, so 3 columns of 17 rows at ldx 20 take 2 * 20 + 17
    // = 57. The product of an extreme nvar and ldx does not fit in 64 bits, hence the wider type.
    const __int128 need = static_cast<__int128>(nvar - 1) * ldx + nrow;
    xn = need <= kLongest ? static_cast<std::int64_t>(need) : -1;
  }
  // Dividing the limit instead of multiplying nvar keeps the comparison within 32 bits: up to
  // 34952 variables get a results array, and more get a null pointer.
  const std::int64_t sn = nvar < 1 ? 0 : nvar <= kLongest / 15 ? 15 * std::int64_t{nvar} : -1;
  const std::vector<T>& xv = values<T>(pattern, size_of(xn));
  CallArrays arrays;
  const T* x = arrays.input(xv, xn >= 0 && nulls != 1);
  double* stat = arrays.output<double>(size_of(sn), sn >= 0 && nulls != 2);
  const std::int32_t status = Twin<T>::statistics(nrow, nvar, x, ldx, confidence, stat);
  // A bad count takes precedence over a bad argument, so the counts are tested first. !(confidence
  // < 100) rejects NaN together with 100 and above, while zero and negative levels are valid and
  // merely leave out the limits.
  const std::int32_t documented =
      !counts ? VRAX_ECOUNT
              : ldx < nrow || !(confidence < 100) || x == nullptr || stat == nullptr ? VRAX_EARG : VRAX_OK;
  // The argument says whether the call failed, because an error must leave the outputs unwritten.
  std::string problem = arrays.check(status != VRAX_OK);
  // VRAX_EFAIL is tolerated only when confidence limits were asked for.
  if (problem.empty()) problem = status_problem(status, documented, confidence > 0);
  if (problem.empty() && status == VRAX_OK) problem = statistics_sound(xv, nrow, nvar, ldx, confidence, stat);
  if constexpr (sizeof(T) == sizeof(float)) {
    // The twin runs only after the float call has passed, so its results are compared with results
    // already known to be of the right kind.
    if (problem.empty() && status == VRAX_OK) {
      const std::vector<double> wide = widened(xv);
      std::vector<double> twin(size_of(sn));
      if (vrax_statistics_f64(nrow, nvar, wide.data(), ldx, confidence, twin.data()) != VRAX_OK ||
          !same_bits(stat, twin.data(), twin.size()))
        problem = "the double twin differs";
    }
  }
  log.note(name<T>("statistics") + "(" + std::to_string(nrow) + ", " + std::to_string(nvar) + ", " +
               pointer(x) + ", " + std::to_string(ldx) + ", " + shown(confidence) + ", " +
               pointer(stat) + ")",
           status, problem);
}

// Each child makes 7 x 9 x 3 = 189 calls for shapes and null pointers and 16 x 3 x 2 = 96 for
// confidence levels, 285 in all.
TEST(Sweep, ModernStatistics) {
  // A child per data pattern and nrow: every nvar and ldx (around nrow and
  // at the extremes) with each pointer null in turn, and every confidence
  // level with the counts that give results.
  auto make = [](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    // The count varies fastest: case 25 is pattern 2 with kCounts64[1]. The number of cases passed
    // to sweep_twins must stay the product of these two sizes.
    const std::size_t pattern = i / kCounts64.size();
    const std::int64_t nrow = kCounts64[i % kCounts64.size()];
    return std::make_unique<ModernCallsCase>(
        name<T>("statistics") + ", " + pattern_name<T>(pattern) + ", nrow " + std::to_string(nrow),
        [=](CallLog& log) {
          // nrow - 1 is one too small, nrow packs the columns without gaps, and nrow + 3 leaves
          // elements between them that must not affect the results. For some nrow entries
          // coincide, which only repeats a call.
          const std::vector<std::int64_t> ldxs = {INT64_MIN, -1, 0, saturated_sum(nrow, -1), nrow,
                                                  saturated_sum(nrow, 3), kMaxCount, kMaxCount + 1, INT64_MAX};
          for (std::int32_t nvar : kVariables)
            for (std::int64_t ldx : ldxs)
              for (int nulls = 0; nulls < 3; ++nulls) statistics_call<T>(log, pattern, nrow, nvar, ldx, 95.0, nulls);
          for (double confidence : kConfidences)
            for (std::int32_t nvar : {1, 2, 3})
              for (std::int64_t ldx : {nrow, saturated_sum(nrow, 3)})
                statistics_call<T>(log, pattern, nrow, nvar, ldx, confidence, 0);
        });
  };
  sweep_twins(pattern_count<float>() * kCounts64.size(), pattern_count<double>() * kCounts64.size(), make);
}

// ---- Histogram ------------------------------------------------------------

const std::vector<std::int32_t> kClasses = {INT32_MIN, -1, 0, 1, 2, 3, 4, 7, 4095, 4096, 65539, INT32_MAX};

template <class T>
void histogram_call(CallLog& log, std::size_t pattern, std::int64_t n, std::int32_t k, T lo, T hi, int nulls) {
  const std::int64_t xn = room_for(n), kn = room_for(k);
  const std::vector<T>& xv = values<T>(pattern, size_of(xn));
  CallArrays arrays;
  const T* x = arrays.input(xv, xn >= 0 && nulls != 1);
  std::int64_t* counts = arrays.output<std::int64_t>(size_of(kn), kn >= 0 && nulls != 2);
  const std::int32_t status = Twin<T>::histogram(n, x, k, lo, hi, counts);
  const bool missing = std::any_of(xv.begin(), xv.end(), [](T v) { return std::isnan(v); });
  const std::int32_t documented =
      !valid_count(n) ? VRAX_ECOUNT
      : x == nullptr || !(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || k < 3 || missing || counts == nullptr
          ? VRAX_EARG
          : VRAX_OK;
  std::string problem = arrays.check(status != VRAX_OK);
  if (problem.empty()) problem = status_problem(status, documented);
  if (problem.empty() && status == VRAX_OK) {
    std::int64_t total = 0, at_or_below = 0, above = 0;
    for (T v : xv) at_or_below += v <= lo, above += v > hi;
    for (std::size_t j = 0; j < size_of(kn); ++j) {
      if (counts[j] < 0) problem = "a negative count";
      total += counts[j];
    }
    if (total != n)
      problem = "the counts add up to " + std::to_string(total);
    else if (counts[0] != at_or_below || counts[k - 1] != above)
      problem = "an open class does not hold the values beyond its limit";
  }
  if constexpr (sizeof(T) == sizeof(float)) {
    if (problem.empty() && status == VRAX_OK) {
      const std::vector<double> wide = widened(xv);
      std::vector<std::int64_t> twin(size_of(kn));
      if (vrax_histogram_f64(n, wide.data(), k, lo, hi, twin.data()) != VRAX_OK ||
          !std::equal(twin.begin(), twin.end(), counts))
        problem = "the double twin differs";
    }
  }
  log.note(name<T>("histogram") + "(" + std::to_string(n) + ", " + pointer(x) + ", " + std::to_string(k) + ", " +
               shown(lo) + ", " + shown(hi) + ", " + pointer(counts) + ")",
           status, problem);
}

// A child makes 12 x 3 = 36 calls for counts and pointers, then one for n = 1 and one for n = 17
// with every pair of limits: 200 for the 10 float values and 338 for the 13 double ones.
TEST(Sweep, ModernHistogram) {
  // A child per data pattern and k: every n with each pointer null in
  // turn, and every pair of limits with a few counts.
  auto make = [](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    const std::size_t pattern = i / kClasses.size();
    const std::int32_t k = kClasses[i % kClasses.size()];
    return std::make_unique<ModernCallsCase>(
        name<T>("histogram") + ", " + pattern_name<T>(pattern) + ", k " + std::to_string(k), [=](CallLog& log) {
          for (std::int64_t n : kCounts64)
            for (int nulls = 0; nulls < 3; ++nulls) histogram_call<T>(log, pattern, n, k, T(-1), T(2), nulls);
          // The pairs include lo equal to hi, lo above hi, NaN and infinite limits. Two valid
          // counts are enough here, since the limits alone decide whether the call is accepted.
          for (T lo : hostile_reals<T>())
            for (T hi : hostile_reals<T>())
              for (std::int64_t n : {1, 17}) histogram_call<T>(log, pattern, n, k, lo, hi, 0);
        });
  };
  sweep_twins(pattern_count<float>() * kClasses.size(), pattern_count<double>() * kClasses.size(), make);
}

// ---- Quantiles ------------------------------------------------------------

const std::vector<std::int32_t> kProportionCounts = {INT32_MIN, -1, 0, 1, 2, 4, 32, 33, 100, INT32_MAX};

// Proportions: each hostile value throughout, each extreme valid value
// throughout, valid ones in increasing order, the same with 1 last, and the
// two extremes in turn.
const std::vector<double> kProportionValues = {kNaN, -kInf, kInf, -1, -0.0, 0.0, 1, 1 + 0x1p-52, 2,
                                               5e-324, 1e-300, 1 - 0x1p-53, 0.5};
// Must stay below kProportionValues, because objects of one source file are initialised in the
// order of their definition. Numbers below kIncreasing pick a constant fill and the next three
// pick the mixed ones, 16 patterns in all.
const std::size_t kIncreasing = kProportionValues.size();
const std::size_t kProportionPatterns = kIncreasing + 3;

// With n = 4 the increasing fill is 0.2, 0.4, 0.6, 0.8. The next number gives the same with 1 at
// the end, so the one invalid proportion comes last and must be found before anything is written.
std::vector<double> proportions(std::size_t which, std::size_t n) {
  std::vector<double> p(n);
  for (std::size_t j = 0; j < n; ++j) {
    if (which < kIncreasing)
      p[j] = kProportionValues[which];
    else if (which == kIncreasing || which == kIncreasing + 1)
      p[j] = static_cast<double>(j + 1) / static_cast<double>(n + 1);
    else
      p[j] = j % 2 ? 1 - 0x1p-53 : 5e-324;
  }
  if (which == kIncreasing + 1 && n > 0) p[n - 1] = 1.0;
  return p;
}

// Whether quantiles lo < hi, met in reverse order of their proportions, are
// two interpolations between the same two order statistics, apart by the
// rounding of (1 - F) S(J) + F S(J + 1): a few units in the last place of
// those two.  `ordered`: the values without NaN, in increasing order.
bool rounding_reversal(const std::vector<double>& ordered, double lo, double hi) {
  // Finds the first value above lo; the one before it is then at most lo. If that value is below
  // hi, an order statistic lies strictly between the two quantiles and rounding cannot explain the
  // reversal. For values 1, 2, 4 and quantiles just above 2.5, the neighbours are 2 and 4 and the
  // allowed gap is 4 * DBL_EPSILON * 4, about 3.6e-15.
  const auto above = std::upper_bound(ordered.begin(), ordered.end(), lo);
  if (above == ordered.begin() || above == ordered.end() || *above < hi) return false;
  const double scale = std::max(std::fabs(*std::prev(above)), std::fabs(*above));
  return hi - lo <= 4 * DBL_EPSILON * scale;
}

// `which` selects the fill of proportions; `nulls` is 1, 2 or 3 for a null x, p or q and 0 for
// none.
template <class T>
void quantiles_call(CallLog& log, std::size_t pattern, std::int64_t n, std::int32_t nprop, std::size_t which,
                    int nulls) {
  const std::int64_t xn = room_for(n), pn = room_for(nprop);
  const std::vector<T>& xv = values<T>(pattern, size_of(xn));
  const std::vector<double> pv = proportions(which, size_of(pn));
  CallArrays arrays;
  const T* x = arrays.input(xv, xn >= 0 && nulls != 1);
  const double* p = arrays.input(pv, pn >= 0 && nulls != 2);
  double* q = arrays.output<double>(size_of(pn), pn >= 0 && nulls != 3);
  const std::int32_t status = Twin<T>::quantiles(n, x, nprop, p, q);
  // NaN fails both comparisons and so counts as invalid. For an empty list the result is true,
  // which does no harm because the count or a null pointer then decides the status.
  const bool proportions_valid = std::all_of(pv.begin(), pv.end(), [](double v) { return v > 0 && v < 1; });
  const std::int32_t documented = !valid_count(n) || !valid_count(nprop) ? VRAX_ECOUNT
                                  : x == nullptr || p == nullptr || q == nullptr || !proportions_valid
                                      ? VRAX_EARG
                                      : VRAX_OK;
  std::string problem = arrays.check(status != VRAX_OK);
  if (problem.empty()) problem = status_problem(status, documented);
  if (problem.empty() && status == VRAX_OK) {
    // The range of the values without NaN; lo > hi afterwards means that there were none, and each
    // quantile must then be NaN.
    double lo = kInf, hi = -kInf;
    for (T v : xv)
      if (!std::isnan(v)) lo = std::min<double>(lo, v), hi = std::max<double>(hi, v);
    // A function rather than a vector, so that the copy and sort of up to 262145 values are paid
    // for only when two quantiles turn out reversed.
    auto ordered = [&] {
      std::vector<double> o;
      for (T v : xv)
        if (!std::isnan(v)) o.push_back(v);
      std::sort(o.begin(), o.end());
      return o;
    };
    // Between -inf and +inf the interpolation has no value.
    const bool both_infinities = lo == -kInf && hi == kInf;
    for (std::size_t j = 0; j < pv.size() && problem.empty(); ++j) {
      if (lo > hi) {
        if (!std::isnan(q[j])) problem = "a quantile of no values";
      } else if (std::isnan(q[j]) ? !both_infinities : !(lo <= q[j] && q[j] <= hi)) {
        // Reached for a NaN quantile of data that does not span both infinities, or for a number
        // outside the extremes. The order of neighbours is compared next, but not for the last
        // fill, whose proportions alternate between the two ends and are not increasing.
        problem = "a quantile outside the values";
      } else if (which <= kIncreasing + 1 && j > 0 && q[j] < q[j - 1] &&
                 !rounding_reversal(ordered(), q[j], q[j - 1])) {
        problem = "quantiles that decrease as the proportion grows";
      }
    }
  }
  if constexpr (sizeof(T) == sizeof(float)) {
    if (problem.empty() && status == VRAX_OK) {
      const std::vector<double> wide = widened(xv);
      std::vector<double> twin(pv.size());
      if (vrax_quantiles_f64(n, wide.data(), nprop, pv.data(), twin.data()) != VRAX_OK ||
          !same_bits(q, twin.data(), twin.size()))
        problem = "the double twin differs";
    }
  }
  log.note(name<T>("quantiles") + "(" + std::to_string(n) + ", " + pointer(x) + ", " + std::to_string(nprop) +
               ", proportions " + std::to_string(which) + " " + pointer(p) + ", " + pointer(q) + ")",
           status, problem);
}

// A child makes 13 counts x (16 fills + 3 null pointers) = 247 calls.
TEST(Sweep, ModernQuantiles) {
  // A child per data pattern and nprop: every n (and one beyond 2^18) with
  // every pattern of proportions, and each pointer null in turn.
  auto make = [](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    const std::size_t pattern = i / kProportionCounts.size();
    const std::int32_t nprop = kProportionCounts[i % kProportionCounts.size()];
    return std::make_unique<ModernCallsCase>(
        name<T>("quantiles") + ", " + pattern_name<T>(pattern) + ", nprop " + std::to_string(nprop),
        [=](CallLog& log) {
          std::vector<std::int64_t> counts = kCounts64;
          counts.push_back(kLargeSample);
          for (std::int64_t n : counts) {
            for (std::size_t which = 0; which < kProportionPatterns; ++which)
              quantiles_call<T>(log, pattern, n, nprop, which, 0);
            // Uses the increasing fill, which is valid, so with valid counts the null pointer is
            // the sole reason for the refusal.
            for (int nulls = 1; nulls < 4; ++nulls) quantiles_call<T>(log, pattern, n, nprop, kIncreasing, nulls);
          }
        });
  };
  sweep_twins(pattern_count<float>() * kProportionCounts.size(),
              pattern_count<double>() * kProportionCounts.size(), make);
}

// ---- Sort -----------------------------------------------------------------

// How the arrays are given: all, each null in turn, and sorted == x.
enum SortMode { kAllGiven, kNullX, kNullSorted, kNullPerm, kInPlace, kSortModes };

// Checks a sort against the untouched copy xv, which also works when the call sorted in place.
// There are n entries in perm, all in range and none repeated, so each input value is used exactly
// once.
template <class T>
std::string sort_sound(const std::vector<T>& xv, const T* sorted, const std::int64_t* perm) {
  std::vector<bool> seen(xv.size(), false);
  for (std::size_t i = 0; i < xv.size(); ++i) {
    const std::int64_t from = perm[i];
    if (from < 0 || from >= static_cast<std::int64_t>(xv.size()) || seen[static_cast<std::size_t>(from)])
      return "perm is not a permutation of 0 .. n - 1";
    seen[static_cast<std::size_t>(from)] = true;
    // Compares bytes, so the sign of a zero and the bits of a NaN must travel with the value; an
    // ordinary comparison would accept 0.0 for -0.0 and would reject every NaN.
    if (std::memcmp(&sorted[i], &xv[static_cast<std::size_t>(from)], sizeof(T)) != 0)
      return "sorted[i] is not x[perm[i]]";
    if (i == 0) continue;
    // The order is by absolute value, so 1, -2, 3 is sorted. Once a NaN has appeared, all that
    // follow must be NaN too.
    const T a = std::fabs(sorted[i - 1]), b = std::fabs(sorted[i]);
    if (std::isnan(a) ? !std::isnan(b) : !std::isnan(b) && a > b) return "not in increasing magnitude, NaN last";
    // Equal magnitudes keep their input order, and so do NaNs among themselves: -1.5 at index 4
    // must come before 1.5 at index 9.
    if ((a == b || (std::isnan(a) && std::isnan(b))) && perm[i - 1] > perm[i])
      return "equal magnitudes out of input order";
  }
  return {};
}

template <class T>
void sort_call(CallLog& log, std::size_t pattern, std::int64_t n, SortMode mode) {
  const std::int64_t xn = room_for(n);
  const std::vector<T>& xv = values<T>(pattern, size_of(xn));
  CallArrays arrays;
  // The last argument is true when x also receives the results, in which case sorted is this same
  // array and no separate output is made.
  T* x = arrays.input(xv, xn >= 0 && mode != kNullX, mode == kInPlace);
  T* sorted = mode == kInPlace ? x : arrays.output<T>(size_of(xn), xn >= 0 && mode != kNullSorted);
  std::int64_t* perm = arrays.output<std::int64_t>(size_of(xn), xn >= 0 && mode != kNullPerm);
  const std::int32_t status = Twin<T>::sort(n, x, sorted, perm);
  const std::int32_t documented =
      !valid_count(n) ? VRAX_ECOUNT : x == nullptr || sorted == nullptr || perm == nullptr ? VRAX_EARG : VRAX_OK;
  std::string problem = arrays.check(status != VRAX_OK);
  if (problem.empty()) problem = status_problem(status, documented);
  if (problem.empty() && status == VRAX_OK) problem = sort_sound(xv, sorted, perm);
  if constexpr (sizeof(T) == sizeof(float)) {
    if (problem.empty() && status == VRAX_OK) {
      const std::vector<double> wide = widened(xv);
      std::vector<double> twin_sorted(xv.size());
      std::vector<std::int64_t> twin(xv.size());
      // Comparing the permutations is enough: sort_sound has already tied the sorted floats to
      // perm, and equal permutations of equal values give equal results.
      if (vrax_sort_f64(n, wide.data(), twin_sorted.data(), twin.data()) != VRAX_OK ||
          !std::equal(twin.begin(), twin.end(), perm))
        problem = "the double twin differs";
    }
  }
  log.note(name<T>("sort") + "(" + std::to_string(n) + ", mode " + std::to_string(mode) + ")", status, problem);
}

TEST(Sweep, ModernSort) {
  std::vector<std::int64_t> counts = kCounts64;
  // Adds a sample larger than the other accepted counts, the longest of which that gets arrays is
  // 17.
  counts.push_back(4099);
  auto make = [&](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    const std::size_t pattern = i / counts.size();
    const std::int64_t n = counts[i % counts.size()];
    // The outer lambda refers to `counts`, which outlives the sweep, while the case itself copies
    // pattern and n.
    return std::make_unique<ModernCallsCase>(
        name<T>("sort") + ", " + pattern_name<T>(pattern) + ", n " + std::to_string(n), [=](CallLog& log) {
          for (int mode = 0; mode < kSortModes; ++mode) sort_call<T>(log, pattern, n, static_cast<SortMode>(mode));
        });
  };
  sweep_twins(pattern_count<float>() * counts.size(), pattern_count<double>() * counts.size(), make);
}

// ---- Spearman -------------------------------------------------------------

// How the arrays are given: all, each null in turn, and y == x.
enum SpearmanMode { kBothGiven, kNullFirst, kNullSecond, kNullRho, kSameArray, kSpearmanModes };

// Pairs one pattern with another, or a sample with itself. The copies xv and yv keep what the call
// was given, for the checks and for the twin.
template <class T>
void spearman_call(CallLog& log, std::size_t x_pattern, std::size_t y_pattern, std::int64_t n, SpearmanMode mode) {
  const std::int64_t xn = room_for(n);
  const std::vector<T>& xv = values<T>(x_pattern, size_of(xn));
  // y reversed, so that equal patterns are not paired in their order.
  std::vector<T> yv = values<T>(y_pattern, size_of(xn));
  std::reverse(yv.begin(), yv.end());
  // Undoes the reversal for this mode, since the call receives x twice and the pairs counted below
  // must be the ones it saw.
  if (mode == kSameArray) yv = xv;
  CallArrays arrays;
  const T* x = arrays.input(xv, xn >= 0 && mode != kNullFirst);
  const T* y = mode == kSameArray ? x : arrays.input(yv, xn >= 0 && mode != kNullSecond);
  // Has one element whatever n is, because rho is required even for an empty sample.
  double* rho = arrays.output<double>(1, mode != kNullRho);
  const std::int32_t status = Twin<T>::spearman(n, x, y, rho);
  // A count of 0 is valid here, and x and y may then be null; a null rho is refused for any valid
  // count.
  const std::int32_t documented = !valid_count(n, 0) ? VRAX_ECOUNT
                                  : (n > 0 && (x == nullptr || y == nullptr)) || rho == nullptr ? VRAX_EARG
                                                                                              : VRAX_OK;
  std::string problem = arrays.check(status != VRAX_OK);
  if (problem.empty()) problem = status_problem(status, documented);
  if (problem.empty() && status == VRAX_OK) {
    std::size_t pairs = 0;
    bool all_equal = true;
    double first = kNaN;
    for (std::size_t i = 0; i < xv.size(); ++i) {
      // A pair is dropped when either side is NaN, so the number of pairs can be below 2 even for
      // a long sample.
      if (std::isnan(xv[i]) || std::isnan(yv[i])) continue;
      // Remembers the first x that counts; all_equal then tells whether the x values of the
      // remaining pairs have any spread.
      if (pairs++ == 0) first = xv[i];
      all_equal = all_equal && xv[i] == first;
    }
    // NaN stands for an undefined coefficient and passes the range test. With fewer than two pairs
    // it is the one accepted answer. A sample against itself must give exactly 1, or NaN when all
    // its values are equal and their ranks do not vary.
    if (!std::isnan(*rho) && !(*rho >= -1 && *rho <= 1))
      problem = "a coefficient outside [-1, 1]";
    else if (pairs <= 1 && !std::isnan(*rho))
      problem = "a coefficient of fewer than two pairs";
    else if (mode == kSameArray && pairs > 1 && (all_equal ? !std::isnan(*rho) : *rho != 1))
      problem = "a sample against itself without a coefficient of 1";
  }
  if constexpr (sizeof(T) == sizeof(float)) {
    if (problem.empty() && status == VRAX_OK) {
      const std::vector<double> wx = widened(xv), wy = widened(yv);
      double twin = 0;
      if (vrax_spearman_f64(n, wx.data(), wy.data(), &twin) != VRAX_OK || !same_bits(rho, &twin, 1))
        problem = "the double twin differs";
    }
  }
  log.note(name<T>("spearman") + "(" + std::to_string(n) + ", mode " + std::to_string(mode) + ")", status, problem);
}

TEST(Sweep, ModernSpearman) {
  // A child per pair of data patterns: every n with each pointer null in
  // turn and with y the same array as x.
  auto make = [](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    // Covers ordered pairs, 8 x 8 = 64 for float and 10 x 10 = 100 for double, because y is
    // reversed and swapping the patterns makes a different case.
    const std::size_t x_pattern = i / pattern_count<T>(), y_pattern = i % pattern_count<T>();
    return std::make_unique<ModernCallsCase>(
        name<T>("spearman") + ", " + pattern_name<T>(x_pattern) + ", " + pattern_name<T>(y_pattern),
        [=](CallLog& log) {
          for (std::int64_t n : kCounts64)
            for (int mode = 0; mode < kSpearmanModes; ++mode)
              spearman_call<T>(log, x_pattern, y_pattern, n, static_cast<SpearmanMode>(mode));
        });
  };
  sweep_twins(pattern_count<float>() * pattern_count<float>(), pattern_count<double>() * pattern_count<double>(),
              make);
}

// ---- Convergence ----------------------------------------------------------

template <class T>
void convergence_call(CallLog& log, std::size_t pattern, std::int64_t m, std::int64_t n, int nulls) {
  // The length of x depends on n alone; m selects a position within it and needs no room of its
  // own.
  const std::int64_t xn = room_for(n);
  const std::vector<T>& xv = values<T>(pattern, size_of(xn));
  CallArrays arrays;
  const T* x = arrays.input(xv, xn >= 0 && nulls != 1);
  double* result = arrays.output<double>(1, nulls != 2);
  const std::int32_t status = Twin<T>::convergence(m, n, x, result);
  // m must lie in 0 to n - 1, and a value outside is a count error rather than an argument error.
  // With n = 17, m = 16 is accepted and m = 17 is not.
  const std::int32_t documented = !valid_count(n) || m < 0 || m >= n             ? VRAX_ECOUNT
                                  : x == nullptr || result == nullptr ? VRAX_EARG
                                                                      : VRAX_OK;
  std::string problem = arrays.check(status != VRAX_OK);
  if (problem.empty()) problem = status_problem(status, documented);
  // The comparison is false for NaN, so an undefined measure is accepted while a negative number
  // is not.
  if (problem.empty() && status == VRAX_OK && *result < 0) problem = "a negative measure";
  if constexpr (sizeof(T) == sizeof(float)) {
    if (problem.empty() && status == VRAX_OK) {
      const std::vector<double> wide = widened(xv);
      double twin = 0;
      if (vrax_convergence_f64(m, n, wide.data(), &twin) != VRAX_OK || !same_bits(result, &twin, 1))
        problem = "the double twin differs";
    }
  }
  log.note(name<T>("convergence") + "(" + std::to_string(m) + ", " + std::to_string(n) + ", " + pointer(x) + ", " +
               pointer(result) + ")",
           status, problem);
}

// A child makes 11 values of m x 3 pointer choices = 33 calls.
TEST(Sweep, ModernConvergence) {
  // A child per data pattern and n: every m around 0 and n and at the
  // extremes, with each pointer null in turn.
  auto make = [](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    const std::size_t pattern = i / kCounts64.size();
    const std::int64_t n = kCounts64[i % kCounts64.size()];
    return std::make_unique<ModernCallsCase>(
        name<T>("convergence") + ", " + pattern_name<T>(pattern) + ", n " + std::to_string(n), [=](CallLog& log) {
          // The sums near n saturate because n itself may be an int64 extreme. Small n makes some
          // entries coincide, and for n = 1 the entry n - 2 is negative.
          const std::vector<std::int64_t> ms = {INT64_MIN, -1, 0, 1, 2, saturated_sum(n, -2), saturated_sum(n, -1),
                                                n, saturated_sum(n, 1), kMaxCount, INT64_MAX};
          for (std::int64_t m : ms)
            for (int nulls = 0; nulls < 3; ++nulls) convergence_call<T>(log, pattern, m, n, nulls);
        });
  };
  sweep_twins(pattern_count<float>() * kCounts64.size(), pattern_count<double>() * kCounts64.size(), make);
}

// ---- Storage refused ------------------------------------------------------

// The platform's storage in the child: requests counted, refused from
// number `refuse_from` on (none when negative), and the blocks held counted.
struct Storage {
  long requests = 0, refuse_from = -1, held = 0;
};
// Kept at file level because the replacement functions receive just a size or a block and have no
// other way to reach the counters.
Storage storage;
// The services that do the real work; it must be filled before the replacements are installed,
// since both of them forward to it.
platform::Services heap{};

void* refusing_obtain(std::size_t bytes) {
  // Requests are numbered from 0 and refused ones are counted as well, so refuse_from = 2 grants
  // the first two and refuses the rest.
  const long request = storage.requests++;
  if (storage.refuse_from >= 0 && request >= storage.refuse_from) return nullptr;
  void* block = heap.obtain_storage(bytes);
  // A null result is not counted as held, since there is no block to give back.
  if (block != nullptr) ++storage.held;
  return block;
}
void counted_release(void* block) {
  // Lowers the count without looking at the block, so `held` returns to 0 only when the releases
  // match the blocks handed out.
  --storage.held;
  heap.release_storage(block);
}

// Saves the default services before installing a copy in which just the two storage functions are
// replaced. It is called from inside the case, so the replacement stays in the child that runs it.
void refuse_storage_in_this_process() {
  heap = platform::default_services();
  platform::Services services = heap;
  services.obtain_storage = refusing_obtain;
  services.release_storage = counted_release;
  platform::install(services);
}

// The raw bytes allow an exact comparison of two runs, NaN included, whatever the element type. n
// must not exceed the number of elements behind v.
template <class V>
std::string bytes_of(const V* v, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(v), n * sizeof(V));
}

// A reduction that may need work storage: makes the call on arrays of
// `arrays`, returns its status and puts the bytes of its outputs in `out`.
struct StorageCall {
  const char* name;
  std::function<std::int32_t(CallArrays& arrays, std::string& out)> call;
  std::int32_t documented = VRAX_OK;  // with all its storage
};

template <class T>
std::vector<StorageCall> storage_calls(std::size_t pattern) {
  // Three proportions for the selecting method and 40 for the sorting one. Being static, they are
  // not captured by the lambdas below and are still there when the calls are made.
  static const std::vector<double> kFew = {0.1, 0.5, 0.9}, kMany = proportions(kIncreasing, 40);
  auto x = [=](CallArrays& a, std::size_t n) { return a.input(values<T>(pattern, n)); };
  // In the pattern with one NaN, that value is at index 17 / 2 = 8, so `missing` is true and the
  // histogram call below documents VRAX_EARG instead of success.
  const std::vector<T>& x17 = values<T>(pattern, 17);
  const bool missing = std::any_of(x17.begin(), x17.end(), [](T v) { return std::isnan(v); });
  return {
      {"statistics of one variable",
       [=](CallArrays& a, std::string& out) {
         double* s = a.output<double>(15);
         const std::int32_t status = Twin<T>::statistics(17, 1, x(a, 17), 17, 95, s);
         // The comma stores the output bytes before the status is returned, because the caller
         // sees the outputs only through `out`.
         return out = bytes_of(s, 15), status;
       }},
      {"statistics of three variables",
       [=](CallArrays& a, std::string& out) {
         double* s = a.output<double>(45);
         // Three columns of 17 rows without a gap take 51 values. The single NaN is then at index
         // 25, the ninth row of the second variable, and removes that row from all three.
         const std::int32_t status = Twin<T>::statistics(17, 3, x(a, 51), 17, 95, s);
         return out = bytes_of(s, 45), status;
       }},
      {"histogram of many classes",
       [=](CallArrays& a, std::string& out) {
         std::int64_t* c = a.output<std::int64_t>(5000);
         // The ordinary values run from -50.0 to 49.9, so with limits of -60 and 60 all of them
         // fall into inner classes.
         const std::int32_t status = Twin<T>::histogram(17, x(a, 17), 5000, T(-60), T(60), c);
         return out = bytes_of(c, 5000), status;
       },
       missing ? VRAX_EARG : VRAX_OK},
      {"quantiles by selection",
       [=](CallArrays& a, std::string& out) {
         double* q = a.output<double>(3);
         const std::int32_t status = Twin<T>::quantiles(17, x(a, 17), 3, a.input(kFew), q);
         return out = bytes_of(q, 3), status;
       }},
      {"quantiles by a sort",
       [=](CallArrays& a, std::string& out) {
         double* q = a.output<double>(40);
         const std::int32_t status = Twin<T>::quantiles(17, x(a, 17), 40, a.input(kMany), q);
         return out = bytes_of(q, 40), status;
       }},
      {"quantiles by radix selection",
       [=](CallArrays& a, std::string& out) {
         double* q = a.output<double>(3);
         // One value more than 2^18, the smallest sample that takes the radix method.
         const std::int32_t status = Twin<T>::quantiles(kLargeSample, x(a, kLargeSample), 3, a.input(kFew), q);
         return out = bytes_of(q, 3), status;
       }},
      {"sort",
       [=](CallArrays& a, std::string& out) {
         T* s = a.output<T>(17);
         std::int64_t* perm = a.output<std::int64_t>(17);
         const std::int32_t status = Twin<T>::sort(17, x(a, 17), s, perm);
         return out = bytes_of(s, 17) + bytes_of(perm, 17), status;
       }},
      {"sort in place",
       [=](CallArrays& a, std::string& out) {
         T* s = a.input(values<T>(pattern, 17), true, true);
         // Only perm is a separate output here; the sorted values replace the input, so their
         // bytes are taken from the same array.
         std::int64_t* perm = a.output<std::int64_t>(17);
         const std::int32_t status = Twin<T>::sort(17, s, s, perm);
         return out = bytes_of(s, 17) + bytes_of(perm, 17), status;
       }},
      {"spearman",
       [=](CallArrays& a, std::string& out) {
         double* rho = a.output<double>(1);
         // Pairs the chosen pattern with the ordinary one, so with pattern 0 the sample meets
         // equal values in a second array.
         const std::int32_t status = Twin<T>::spearman(17, x(a, 17), a.input(values<T>(0, 17)), rho);
         return out = bytes_of(rho, 1), status;
       }},
      {"convergence",
       [=](CallArrays& a, std::string& out) {
         double* e = a.output<double>(1);
         const std::int32_t status = Twin<T>::convergence(3, 17, x(a, 17), e);
         return out = bytes_of(e, 1), status;
       }},
  };
}

TEST(Sweep, ModernRefusedStorage) {
  // A child per reduction and data pattern: the call made once with all the
  // storage it asks for, then again with every request from the first,
  // second, ... on refused.  A refusal is VRAX_ENOMEM with nothing written,
  // or (where the method can do without) the same results; every block
  // obtained is given back.
  const std::vector<std::size_t> patterns = {0, 2};  // ordinary, one NaN
  // The list has the same length for both types and all patterns, so one count serves to split
  // every case number.
  const std::size_t calls = storage_calls<float>(0).size();
  auto make = [&](auto type, std::size_t i) -> std::unique_ptr<Case> {
    using T = decltype(type);
    const std::size_t pattern = patterns[i / calls], which = i % calls;
    const std::string what = std::string(storage_calls<T>(pattern)[which].name) + Twin<T>::suffix;
    return std::make_unique<ModernCallsCase>(what + ", " + pattern_name<T>(pattern), [=](CallLog& log) {
      // Comes before the first call of the case, so that the requests of that call are counted.
      refuse_storage_in_this_process();
      const StorageCall c = storage_calls<T>(pattern)[which];
      // Reset just before the call, so the number of requests belongs to this one reduction.
      storage = Storage{};
      std::string full;
      CallArrays all;
      // The run with all its storage supplies both the reference bytes and the number of requests
      // that the loop below refuses in turn.
      const std::int32_t status = c.call(all, full);
      std::string problem = all.check(status != VRAX_OK);
      if (problem.empty()) problem = status_problem(status, c.documented);
      if (problem.empty() && storage.held != 0) problem = "storage kept";
      log.note(what + " with all its storage", status, problem);
      const long requests = storage.requests;
      // With three requests the loop runs for 0, 1 and 2: all refused, the first granted, then the
      // first two granted. The later runs matter most, as they fail while blocks are already held.
      // A reduction that asks for nothing skips the loop.
      for (long from = 0; from < requests; ++from) {
        // Starts the numbering again for each run and clears the count of held blocks, so a block
        // kept in one run is not reported again in the next.
        storage = Storage{0, from, 0};
        std::string out;
        // New arrays for each run, so that bytes written by an earlier run cannot pass for results
        // of this one.
        CallArrays arrays;
        const std::int32_t refused = c.call(arrays, out);
        problem = arrays.check(refused != VRAX_OK);
        if (problem.empty() && storage.held != 0) problem = "storage kept";
        // Success without the refused storage is allowed when another method took over, but its
        // results must be byte for byte those of the full run.
        if (problem.empty() && refused == VRAX_OK && out != full) problem = "results other than with all its storage";
        if (problem.empty() && refused != VRAX_OK && refused != VRAX_ENOMEM)
          problem = "a refusal that is not VRAX_ENOMEM";
        log.note(what + ", requests from " + std::to_string(from) + " refused", refused, problem);
      }
    });
  };
  sweep_twins(patterns.size() * calls, patterns.size() * calls, make);
}

}  // namespace
}  // namespace vrax::sweep
