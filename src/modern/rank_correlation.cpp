// Spearman's rank correlation of vrax_spearman and vrax_spearman_f64, with
// the midranks and tie corrections of VRAXSPEAR, over the pairs without a
// NaN, evaluated exactly.
//
// With m pairs, C = m^3 - m, tie sums SF and SG (the sum of t^3 - t over
// the groups of t equal values of x, of y) and D the sum of the squared
// differences of the midranks, VRAXSPEAR's coefficient
//   (1 - 6 (D + (SF + SG)/12)/C) / sqrt((1 - SF/C)(1 - SG/C))
// is (4C - 24 D - 2 (SF + SG)) / (4 sqrt((C - SF)(C - SG))).  Twice every
// midrank is an integer, so the numerator and both factors under the root
// are formed exactly in 128-bit integers and rounded once each; a perfect
// agreement gives exactly 1 and a perfect reversal -1.  No pairs but one,
// or a sample all of whose values are equal (a zero tie factor), gives NaN.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "modern/entry.h"
#include "math/uint128.h"
#include "modern/radix_sort.h"
#include "modern/reduction_checks.h"
#include "platform/work_array.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

using math::UInt128;

// Keys that order like the values, equal for equal values (-0 and +0 too),
// with the pair's index beside them.
struct FloatRanks {
  using Key = std::uint64_t;
  static constexpr int kValueBits = 32;
  static Key key(float v, std::uint32_t index) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v);
    const std::uint32_t ordered = (b & 0x80000000u) != 0 ? ~b : b | 0x80000000u;
    return (static_cast<std::uint64_t>(ordered) << 32) | index;
  }
  static std::uint64_t value(Key k) { return k >> 32; }
  static std::uint32_t index(Key k) { return static_cast<std::uint32_t>(k); }
};

struct DoubleRanks {
  static constexpr int kValueBits = 64;
  struct Key {
    std::uint64_t ordered;
    std::uint32_t index;
    friend bool operator<(const Key& a, const Key& b) { return a.ordered < b.ordered; }
  };
  static Key key(double v, std::uint32_t index) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v);
    return {(b >> 63) != 0 ? ~b : b | 0x8000000000000000u, index};
  }
  static std::uint64_t value(const Key& k) { return k.ordered; }
  static std::uint32_t index(const Key& k) { return k.index; }
};

// Below this many pairs a comparison sort is quicker than the radix sort's
// passes over its counts.
constexpr std::uint32_t kLeastForRadix = 4096;

// Sorts the keys (into k or into scratch: `sorted` is set to the one that
// holds them) and calls group(first, end, twice_midrank) for each group of
// equal values, positions [first, end) from 0; returns the tie sum.  Keys
// are made in index order, and the radix sort is stable, so both sorts give
// equal values in index order.
// ties += t^3 - t, for a group of t > 1 equal values.  Out of line: most
// groups are single values, and the loop over them keeps its registers.
[[gnu::noinline]] void add_ties(UInt128& ties, std::uint64_t t) { ties += math::product(t * t - 1, t); }

template <class Ranks, class Group>
UInt128 rank_groups(typename Ranks::Key* k, typename Ranks::Key* scratch, std::uint32_t* counts,
                    std::uint32_t m, typename Ranks::Key*& sorted, Group&& group) {
  if (m < kLeastForRadix) {
    std::sort(k, k + m);
  } else {
    k = radix_sort(k, scratch, m, Ranks::kValueBits, counts,
                   [](const typename Ranks::Key& key) { return Ranks::value(key); });
  }
  sorted = k;
  UInt128 ties;
  std::uint32_t first = 0;
  while (first < m) {
    std::uint32_t end = first + 1;
    while (end < m && Ranks::value(k[end]) == Ranks::value(k[first])) ++end;
    // Positions first + 1 .. end (from 1) share the midrank (first + 1 + end)/2.
    group(first, end, static_cast<std::uint64_t>(first) + 1 + end);
    const std::uint64_t t = end - first;
    if (t > 1) [[unlikely]]
      add_ties(ties, t);
    first = end;
  }
  return ties;
}

template <class T, class Ranks>
std::int32_t spearman_entry(const char* routine, std::int64_t n, const T* x, const T* y, double* rho) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    if (const std::int32_t status = r.count("n", n, 0)) return status;
    if (const std::int32_t status = r.array("x", x, n)) return status;
    if (const std::int32_t status = r.array("y", y, n)) return status;
    if (const std::int32_t status = r.array("rho", rho, 1)) return status;
    std::int64_t pairs = 0;
    for (std::int64_t i = 0; i < n; ++i) pairs += x[i] == x[i] && y[i] == y[i];
    if (pairs <= 1) {
      *rho = std::numeric_limits<double>::quiet_NaN();
      return static_cast<std::int32_t>(VRAX_OK);
    }
    const auto m = static_cast<std::uint32_t>(pairs);
    platform::WorkArray<typename Ranks::Key> kx(static_cast<std::int32_t>(m)), ky(static_cast<std::int32_t>(m));
    platform::WorkArray<std::uint32_t> rank_x(static_cast<std::int32_t>(m));
    const bool radix = m >= kLeastForRadix;
    platform::WorkArray<typename Ranks::Key> scratch(radix ? static_cast<std::int32_t>(m) : 0);
    platform::WorkArray<std::uint32_t> counts(radix ? static_cast<std::int32_t>(radix_counts_size(Ranks::kValueBits)) : 0);
    if (!kx.obtained() || !ky.obtained() || !rank_x.obtained() || !scratch.obtained() || !counts.obtained())
      return r.refused_storage("n", n);
    std::uint32_t k = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      if (!(x[i] == x[i] && y[i] == y[i])) continue;
      kx.data()[k] = Ranks::key(x[i], k);
      ky.data()[k] = Ranks::key(y[i], k);
      ++k;
    }
    // Twice the midrank of x of every pair, then the sum of the squared
    // differences 4 D as y's groups are met.
    std::uint32_t* rx = rank_x.data();
    typename Ranks::Key* sx = nullptr;
    const UInt128 sf = rank_groups<Ranks>(kx.data(), scratch.data(), counts.data(), m, sx,
                                          [&](std::uint32_t first, std::uint32_t end, std::uint64_t r2) {
      for (std::uint32_t i = first; i < end; ++i) rx[Ranks::index(sx[i])] = static_cast<std::uint32_t>(r2);
    });
    UInt128 d4;
    typename Ranks::Key* sy = nullptr;
    const UInt128 sg = rank_groups<Ranks>(ky.data(), scratch.data(), counts.data(), m, sy,
                                          [&](std::uint32_t first, std::uint32_t end, std::uint64_t r2) {
      for (std::uint32_t i = first; i < end; ++i) {
        const std::uint64_t a = rx[Ranks::index(sy[i])];
        const std::uint64_t d = a > r2 ? a - r2 : r2 - a;  // below 2^32
        d4 += UInt128{0, d * d};
      }
    });
    const UInt128 c = math::product(static_cast<std::uint64_t>(m) * m - 1, m);
    const UInt128 a = c - sf, b = c - sg;
    if (a == UInt128{} || b == UInt128{}) {
      *rho = std::numeric_limits<double>::quiet_NaN();
      return static_cast<std::int32_t>(VRAX_OK);
    }
    // 4C - 6 (4D) - 2 (SF + SG), with its sign apart.
    const UInt128 plus = math::product(c, 4), minus = math::product(d4, 6) + math::product(sf + sg, 2);
    const double numerator = minus < plus ? (plus - minus).to_double() : -(minus - plus).to_double();
    const double value = numerator / (4.0 * std::sqrt(a.to_double() * b.to_double()));
    *rho = std::clamp(value, -1.0, 1.0);
    return static_cast<std::int32_t>(VRAX_OK);
  });
}

}  // namespace
}  // namespace vrax::modern

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_spearman(int64_t n, const float* x, const float* y, double* rho) {
  return vrax::modern::spearman_entry<float, vrax::modern::FloatRanks>("vrax_spearman", n, x, y, rho);
}

VRAX_API int32_t VRAX_CALL vrax_spearman_f64(int64_t n, const double* x, const double* y, double* rho) {
  return vrax::modern::spearman_entry<double, vrax::modern::DoubleRanks>("vrax_spearman_f64", n, x, y, rho);
}

}  // extern "C"
