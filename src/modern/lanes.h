// Two doubles side by side (GCC's vector extension, SSE2 on every build):
// the same IEEE operation on each lane, so a loop over lanes gives the bits
// of the same loop written out element by element, on every build.  Masks
// hold all bits set for true; kept and chosen select by bits, without a
// branch.
#pragma once

#include <cstdint>
#include <cstring>

namespace vrax::modern::lanes {

using Vec = double __attribute__((vector_size(16)));
using Mask = std::int64_t __attribute__((vector_size(16)));

inline Vec splat(double v) { return Vec{v, v}; }

// v where `use` is set, +0 elsewhere.
inline Vec kept(Vec v, Mask use) { return reinterpret_cast<Vec>(reinterpret_cast<Mask>(v) & use); }
// a where `which` is set, b elsewhere.
inline Vec chosen(Mask which, Vec a, Vec b) {
  return reinterpret_cast<Vec>((reinterpret_cast<Mask>(a) & which) | (reinterpret_cast<Mask>(b) & ~which));
}

namespace detail {
template <class Values, class Bits, class T>
bool has_nan(const T* x, std::int64_t n) {
  constexpr std::int64_t kLanes = sizeof(Values) / sizeof(T);
  Bits any = {};
  std::int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Values v;
    std::memcpy(&v, x + i, sizeof v);
    any |= v != v;
  }
  bool found = false;
  for (std::int64_t lane = 0; lane < kLanes; ++lane) found |= any[lane] != 0;
  for (; i < n; ++i) found |= x[i] != x[i];
  return found;
}
}  // namespace detail

// Whether x[0 .. n-1] holds a NaN; every value is read, 16 bytes at a time.
inline bool has_nan(const float* x, std::int64_t n) {
  using Values = float __attribute__((vector_size(16)));
  using Bits = std::int32_t __attribute__((vector_size(16)));
  return detail::has_nan<Values, Bits>(x, n);
}
inline bool has_nan(const double* x, std::int64_t n) { return detail::has_nan<Vec, Mask>(x, n); }

}  // namespace vrax::modern::lanes
