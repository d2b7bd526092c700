// The histograms of vrax_histogram and vrax_histogram_f64: the classes of
// VRAXHIST, counted exactly in 64-bit integers.
//
// Class 1 holds x <= lo, class k holds x > hi, and with W = (hi - lo)/(k - 2)
// and D = x - lo (both in double) the middle class j = 2 .. k - 1 holds
// (j - 2) W < D <= (j - 1) W, each boundary m W a double product.  W is
// rounded, so (k - 2) W may fall short of hi - lo; a value at or below hi
// above it belongs to class k - 1.  Each value's class is estimated from
// D/W and confirmed with those same comparisons (by binary search when the
// estimate is off by more than one), so the cost hardly depends on k.
#include <algorithm>
#include <cstdint>

#include "modern/entry.h"
#include "modern/reduction.h"
#include "stats/frequency_table.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

// OWFRQ's option of the open-ended classes.
constexpr std::int32_t kOpenEnds = 1;

class MiddleClasses {
 public:
  // classes = k - 2 >= 1.
  MiddleClasses(double lo, double hi, std::int64_t classes)
      : lo_(lo), classes_(classes), w_((hi - lo) / static_cast<double>(classes)), per_w_(1.0 / w_) {}

  // 1 .. classes, for lo < x <= hi.
  std::int64_t of(double x) const {
    const double d = x - lo_;
    const double t = d * per_w_;  // NaN for an infinite W and D
    std::int64_t m = t < 1.0 ? 1 : t < static_cast<double>(classes_) ? static_cast<std::int64_t>(t) + 1 : classes_;
    if (holds(m, d)) return m;
    if (m > 1 && holds(m - 1, d)) return m - 1;
    if (m < classes_ && holds(m + 1, d)) return m + 1;
    // The first m with D <= m W, or the last class.
    std::int64_t l = 1, h = classes_;
    while (l < h) {
      const std::int64_t mid = l + (h - l) / 2;
      if (d <= upper(mid))
        h = mid;
      else
        l = mid + 1;
    }
    return l;
  }

 private:
  double upper(std::int64_t m) const { return static_cast<double>(m) * w_; }
  bool holds(std::int64_t m, double d) const {
    return (m == 1 || upper(m - 1) < d) && (m == classes_ || d <= upper(m));
  }

  double lo_;
  std::int64_t classes_;
  double w_, per_w_;
};

template <class T>
std::int32_t histogram_entry(const char* routine, std::int64_t n, const T* x, std::int32_t k, T lo, T hi,
                             std::int64_t* counts) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    if (const std::int32_t status = r.count("n", n)) return status;
    if (const std::int32_t status = r.array("x", x, n)) return status;
    bool missing = false;
    for (std::int64_t i = 0; i < n; ++i) missing |= x[i] != x[i];
    if (!(hi > lo) || k < 3 || missing)
      return r.rejected([&] {
        detail::report_frequency_table_arguments(static_cast<std::int32_t>(n), k, kOpenEnds,
                                                 static_cast<float>(lo), static_cast<float>(hi), nullptr,
                                                 missing);
      });
    if (const std::int32_t status = r.array("counts", counts, k)) return status;

    std::fill(counts, counts + k, std::int64_t{0});
    const MiddleClasses middle(lo, hi, k - 2);
    for (std::int64_t i = 0; i < n; ++i) {
      const T v = x[i];
      const std::int64_t j = !(v > lo) ? 0 : v > hi ? k - 1 : middle.of(v);
      ++counts[j];
    }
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
