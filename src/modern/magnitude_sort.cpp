// The sorts of vrax_sort and vrax_sort_f64: the values ordered by increasing
// absolute value, signs kept, with the 0-based permutation applied
// (sorted[i] = x[perm[i]]), as VRAXSORT orders them.
//
// The order is stable: values of equal magnitude (3 and -3, -0 and +0) keep
// the order they had in x, and every NaN comes after all numbers, the NaNs
// too in their order in x.  Each value becomes one key, its magnitude's bits
// above its index, so that the keys are distinct and any sort of them gives
// this one order.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "modern/entry.h"
#include "modern/radix_sort.h"
#include "modern/reduction_checks.h"
#include "platform/work_array.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

// float: the 31 magnitude bits over a 32-bit index in one word.
struct FloatKeys {
  using Key = std::uint64_t;
  static constexpr int kMagnitudeBits = 31;
  static std::uint64_t magnitude(Key k) { return k >> 32; }
  static Key key(float v, std::uint32_t index) {
    std::uint32_t magnitude = std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFu;
    if (magnitude > 0x7F800000u) magnitude = 0x7FFFFFFFu;  // every NaN alike
    return (static_cast<std::uint64_t>(magnitude) << 32) | index;
  }
  static std::uint32_t index(Key k) { return static_cast<std::uint32_t>(k); }
};

// double: the 63 magnitude bits and the index side by side.
struct DoubleKeys {
  static constexpr int kMagnitudeBits = 63;
  struct Key {
    std::uint64_t magnitude;
    std::uint32_t index;
    friend bool operator<(const Key& a, const Key& b) {
      return a.magnitude != b.magnitude ? a.magnitude < b.magnitude : a.index < b.index;
    }
  };
  static Key key(double v, std::uint32_t index) {
    std::uint64_t magnitude = std::bit_cast<std::uint64_t>(v) & 0x7FFFFFFFFFFFFFFFu;
    if (magnitude > 0x7FF0000000000000u) magnitude = 0x7FFFFFFFFFFFFFFFu;
    return {magnitude, index};
  }
  static std::uint32_t index(const Key& k) { return k.index; }
  static std::uint64_t magnitude(const Key& k) { return k.magnitude; }
};

// Below this many values a comparison sort is quicker than the radix sort's
// passes over its counts.
constexpr std::int32_t kLeastForRadix = 4096;

template <class T, class Keys>
std::int32_t sort_entry(const char* routine, std::int64_t n, const T* x, T* sorted, std::int64_t* perm) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    if (const std::int32_t status = r.count("n", n)) return status;
    if (const std::int32_t status = r.array("x", x, n)) return status;
    if (const std::int32_t status = r.array("sorted", sorted, n)) return status;
    if (const std::int32_t status = r.array("perm", perm, n)) return status;
    const auto count = static_cast<std::int32_t>(n);
    platform::WorkArray<typename Keys::Key> keys(count);
    // Sorting in place: the values are read from a copy.
    platform::WorkArray<T> copy(sorted == x ? count : 0);
    const bool radix = count >= kLeastForRadix;
    platform::WorkArray<typename Keys::Key> scratch(radix ? count : 0);
    platform::WorkArray<std::uint32_t> counts(
        radix ? static_cast<std::int32_t>(radix_counts_size(Keys::kMagnitudeBits)) : 0);
    if (!keys.obtained() || !copy.obtained() || !scratch.obtained() || !counts.obtained())
      return r.refused_storage("n", n);
    typename Keys::Key* k = keys.data();
    for (std::int32_t i = 0; i < count; ++i) k[i] = Keys::key(x[i], static_cast<std::uint32_t>(i));
    // The keys are made in index order and the radix sort is stable, so
    // sorting by the magnitude alone gives the order of the whole keys.
    if (radix) {
      k = radix_sort(k, scratch.data(), static_cast<std::size_t>(count), Keys::kMagnitudeBits, counts.data(),
                     [](const typename Keys::Key& key) { return Keys::magnitude(key); });
    } else {
      std::sort(k, k + count);
    }
    const T* values = x;
    if (sorted == x) {
      std::memcpy(copy.data(), x, sizeof(T) * static_cast<std::size_t>(count));
      values = copy.data();
    }
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t from = Keys::index(k[i]);
      perm[i] = from;
      sorted[i] = values[from];
    }
    return static_cast<std::int32_t>(VRAX_OK);
  });
}

}  // namespace
}  // namespace vrax::modern

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_sort(int64_t n, const float* x, float* sorted, int64_t* perm) {
  return vrax::modern::sort_entry<float, vrax::modern::FloatKeys>("vrax_sort", n, x, sorted, perm);
}

VRAX_API int32_t VRAX_CALL vrax_sort_f64(int64_t n, const double* x, double* sorted, int64_t* perm) {
  return vrax::modern::sort_entry<double, vrax::modern::DoubleKeys>("vrax_sort_f64", n, x, sorted, perm);
}

}  // extern "C"
