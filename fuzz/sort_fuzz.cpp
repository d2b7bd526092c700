// Sorting with a permutation (by absolute value) and in algebraic order, on
// arbitrary data, into a copy or in place.  The result must be the input
// permuted, in order, with NaN values after all numbers.
#include <bit>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "stats/sort_permutation.h"

namespace {

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

// Values in order by `key`, NaN values last.
template <class Key>
void check_order(const float* v, std::size_t n, Key key) {
  bool nan_seen = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isnan(v[i])) {
      nan_seen = true;
      continue;
    }
    check(!nan_seen, "a number after a NaN");
    // Ties pass, since the test is <=. The pair is skipped when the left value is NaN, because any
    // comparison with NaN is false.
    if (i > 0 && !std::isnan(v[i - 1])) check(key(v[i - 1]) <= key(v[i]), "values out of order");
  }
}

// Reduces an array to its sorted bit patterns, so two arrays compare equal exactly when they hold
// the same values equally often. Comparing bits lets a NaN match itself and keeps -0 apart from
// +0.
std::vector<std::uint32_t> sorted_bits(const float* v, std::size_t n) {
  std::vector<std::uint32_t> bits(n);
  for (std::size_t i = 0; i < n; ++i) bits[i] = std::bit_cast<std::uint32_t>(v[i]);
  std::sort(bits.begin(), bits.end());
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  const std::uint8_t mode = in.byte();
  const std::int32_t n = mode & 4 ? in.count() : static_cast<std::int32_t>(in.left() / 2);
  // A zero or negative n gives empty arrays, yet n itself still goes to the sort unchanged.
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::vector<float> values = in.reals(count);
  auto ra = std::make_unique<float[]>(count), rb = std::make_unique<float[]>(count);
  auto iperm = std::make_unique<std::int32_t[]>(count);
  std::copy(values.begin(), values.end(), ra.get());
  // Starts as the identity, 1-based, so that the sort can carry each value's original position
  // along.
  for (std::size_t i = 0; i < count; ++i) iperm[i] = static_cast<std::int32_t>(i + 1);
  const bool in_place = mode & 1;
  // In place, the output overwrites ra, so the later checks compare with values, which the sort
  // never sees.
  float* out = in_place ? ra.get() : rb.get();
  const bool by_magnitude = !(mode & 2);
  const bool ended = session.run([&] {
    if (by_magnitude)
      vrax::SVRBP(n, ra.get(), out, iperm.get());
    else
      vrax::SVRGN(n, ra.get(), out);
  });
  if (ended) return 0;
  if (!in_place) check(vrax::fuzz::same(ra.get(), values), "RA was changed");
  check(sorted_bits(out, count) == sorted_bits(values.data(), count), "the result is not the input permuted");
  if (by_magnitude) {
    check_order(out, count, [](float x) { return std::fabs(x); });
    std::vector<bool> seen(count, false);
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t p = iperm[i];
      // The range test must come first, as it guards the index into seen. With count entries in
      // 1..n and no repeats, every position occurs once.
      check(p >= 1 && p <= n && !seen[p - 1], "IPERM is not a permutation");
      seen[p - 1] = true;
      // For example, 3, -1 sorts by magnitude to -1, 3 with iperm 2, 1, so out[0] must equal
      // values[1].
      check(std::bit_cast<std::uint32_t>(out[i]) == std::bit_cast<std::uint32_t>(values[p - 1]),
            "RB(I) differs from RA(IPERM(I))");
    }
  } else {
    check_order(out, count, [](float x) { return x; });
  }
  return 0;
}
