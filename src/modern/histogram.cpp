// The histograms of vrax_histogram and vrax_histogram_f64: the classes of
// VRAXHIST, counted exactly in 64-bit integers.
//
// Class 1 holds x <= lo, class k holds x > hi, and with W = (hi - lo)/(k - 2)
// and D = x - lo (both in double) the middle class j = 2 .. k - 1 holds
// (j - 2) W < D <= (j - 1) W, each boundary m W a double product.  W is
// rounded, so (k - 2) W may fall short of hi - lo; a value at or below hi
// above it belongs to class k - 1.  Each value's class is estimated from
// D/W and confirmed with those same comparisons (by binary search when the
// estimate is off by more than one), so the cost hardly depends on k; two
// values at a time, in vector lanes and without a branch on the common
// path.  The counts are exact for any n: 64-bit integers.
//
// Where hi - lo overflows (finite limits of opposite signs near the largest
// double), the values and both limits are halved first: halving limits
// that large is exact, and so is halving a value of that range but for the
// smallest ones, whose rounding cannot change a comparison with limits that
// large.  So W and D come out finite and each value lands in the class of
// the comparisons of D = x/2 - lo/2 with multiples of W = (hi/2 - lo/2)/(k - 2).
// Limits whose difference is finite take the unscaled path unchanged.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/lanes.h"
#include "modern/entry.h"
#include "modern/reduction_checks.h"
#include "platform/work_array.h"
#include "stats/frequency_table.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

// OWFRQ's option of the open-ended classes.
constexpr std::int32_t kOpenEnds = 1;

using Vec = math::lanes::Doubles<2>;
using Mask = math::lanes::Mask<2>;
using math::lanes::above_or_second;
using math::lanes::below_or_second;
using math::lanes::chosen;
using math::lanes::kept;
using math::lanes::splat;

// The classes, from 0, of two values at a time (no NaN among them).
class Classes {
 public:
  Classes(double lo, double hi, std::int32_t k)
      : lo_(lo), hi_(hi), middle_(k - 2), w_((hi - lo) / static_cast<double>(k - 2)), per_w_(1.0 / w_),
        top_(static_cast<double>(k - 2)), last_(static_cast<double>(k - 1)) {}

  struct Pair {
    std::int64_t first, second;
  };

  [[gnu::always_inline]] Pair of(Vec x) const {
    const Vec zero = splat<2>(0.0), one = splat<2>(1.0), w = splat<2>(w_), top = splat<2>(top_), two52 = splat<2>(0x1p52);
    // The middle class m (1 .. k - 2) is estimated for every value: the
    // lane (m - 1) W < D <= m W, the first bound absent for m = 1 and the
    // second for the last middle class.  A NaN estimate (an infinite W and
    // D) becomes 0.
    const Vec d = x - splat<2>(lo_);
    Vec t = d * splat<2>(per_w_);
    t = above_or_second(t, zero);
    t = below_or_second(t, top);
    // floor(t) + 1 (t below 2^31): t rounded to an integer by adding 2^52,
    // less 1 where that rounded up.
    Vec m = (t + two52) - two52;
    m = m - kept<2>(one, m > t) + one;
    m = below_or_second(m, top);
    const Mask holds = ((m == one) | ((m - one) * w < d)) & ((m == top) | (d <= m * w));
    if ((holds[0] & holds[1]) == 0) [[unlikely]] {
      for (int lane = 0; lane < 2; ++lane)
        if (holds[lane] == 0) m[lane] = static_cast<double>(search(static_cast<std::int64_t>(m[lane]), d[lane]));
    }
    // Then the open classes; the integer is read from the low bits of
    // m + 2^52.
    m = chosen<2>(x > splat<2>(hi_), splat<2>(last_), m);
    m = chosen<2>(x > splat<2>(lo_), m, zero);
    const Mask j = reinterpret_cast<Mask>(m + two52) & Mask{0xFFFFFFFF, 0xFFFFFFFF};
    return {j[0], j[1]};
  }

 private:
  double upper(std::int64_t m) const { return static_cast<double>(m) * w_; }
  bool holds(std::int64_t m, double d) const {
    return (m == 1 || upper(m - 1) < d) && (m == middle_ || d <= upper(m));
  }
  // The estimate off by one, or more (the first m with D <= m W, or the last
  // middle class).
  [[gnu::noinline]] std::int64_t search(std::int64_t m, double d) const {
    if (m > 1 && holds(m - 1, d)) return m - 1;
    if (m < middle_ && holds(m + 1, d)) return m + 1;
    std::int64_t l = 1, h = middle_;
    while (l < h) {
      const std::int64_t mid = l + (h - l) / 2;
      if (d <= upper(mid))
        h = mid;
      else
        l = mid + 1;
    }
    return l;
  }

  double lo_, hi_;
  std::int64_t middle_;
  double w_, per_w_, top_, last_;
};

// Many classes are tallied in 32 bits (no class can hold more than 2^31 - 1
// values), half the memory that the counts take, then widened; directly
// when there is no room for the tally.
constexpr std::int32_t kLeastForTally = 4096;

// The values as classified: halved where the limits are.
template <bool kHalved>
[[gnu::always_inline]] inline Vec scaled(Vec x) {
  if constexpr (kHalved)
    return x * splat<2>(0.5);
  else
    return x;
}

template <bool kHalved, class T, class Count>
void count_into(std::int64_t n, const T* x, const Classes& classes, Count* c) {
  std::int64_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const Classes::Pair j =
        classes.of(scaled<kHalved>(Vec{static_cast<double>(x[i]), static_cast<double>(x[i + 1])}));
    ++c[j.first];
    ++c[j.second];
  }
  if (i < n) ++c[classes.of(scaled<kHalved>(splat<2>(static_cast<double>(x[i])))).first];
}

template <bool kHalved, class T>
void count(std::int64_t n, const T* x, std::int32_t k, double lo, double hi, std::int64_t* counts) {
  const Classes classes(lo, hi, k);
  platform::WorkArray<std::uint32_t> tally(k >= kLeastForTally ? k : 0);
  if (k < kLeastForTally || !tally.obtained()) {
    std::fill(counts, counts + k, std::int64_t{0});
    count_into<kHalved>(n, x, classes, counts);
    return;
  }
  std::fill(tally.data(), tally.data() + k, 0u);
  count_into<kHalved>(n, x, classes, tally.data());
  std::copy(tally.data(), tally.data() + k, counts);
}

// Limits whose difference overflows, out of line so that the common path
// compiles as it would alone.
template <class T>
[[gnu::noinline, gnu::cold]] void count_halved(std::int64_t n, const T* x, std::int32_t k, double lo, double hi,
                                               std::int64_t* counts) {
  count<true>(n, x, k, 0.5 * lo, 0.5 * hi, counts);
}

template <class T>
std::int32_t histogram_entry(const char* routine, std::int64_t n, const T* x, std::int32_t k, T lo, T hi,
                             std::int64_t* counts) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    // The count, the parameters k, lo and hi, then the arrays.  VRAXHIST's
    // report names every argument it rejects, missing values among them, so
    // where k or the limits are rejected and x can be read, the report also
    // names a NaN in x, as the export's does.
    const auto export_report = [&](bool missing) {
      return r.rejected([&] {
        detail::report_frequency_table_arguments(static_cast<std::int32_t>(n), k, kOpenEnds,
                                                 static_cast<float>(lo), static_cast<float>(hi), nullptr,
                                                 missing);
      });
    };
    if (const std::int32_t status = r.count("n", n)) return status;
    if (!(hi > lo) || k < 3) return export_report(x != nullptr && math::lanes::has_nan(x, n));
    if (const std::int32_t status = r.finite("lo", lo)) return status;
    if (const std::int32_t status = r.finite("hi", hi)) return status;
    if (const std::int32_t status = r.array("x", x, n)) return status;
    if (math::lanes::has_nan(x, n)) return export_report(true);
    if (const std::int32_t status = r.array("counts", counts, k)) return status;
    // hi - lo overflows only for double limits.
    const double low = lo, high = hi;
    if (std::isinf(high - low)) [[unlikely]]
      count_halved(n, x, k, low, high, counts);
    else
      count<false>(n, x, k, low, high, counts);
    return static_cast<std::int32_t>(VRAX_OK);
  });
}

}  // namespace
}  // namespace vrax::modern

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_histogram(int64_t n, const float* x, int32_t k, float lo, float hi,
                                          int64_t* counts) {
  return vrax::modern::histogram_entry("vrax_histogram", n, x, k, lo, hi, counts);
}

VRAX_API int32_t VRAX_CALL vrax_histogram_f64(int64_t n, const double* x, int32_t k, double lo, double hi,
                                              int64_t* counts) {
  return vrax::modern::histogram_entry("vrax_histogram_f64", n, x, k, lo, hi, counts);
}

}  // extern "C"
