// The quantiles of vrax_quantiles and vrax_quantiles_f64: the position
// p (m + 1) among the m non-NaN values in ascending order, with the rules of
// VRAXQTIL at the ends, in double.
//
// With P = p (m + 1), J = floor(P (1 + 2^-52)) (a P an ulp or two below an
// integer counts as that integer) and F = P - J: J >= m gives S(m); a
// |F| <= 2^-52 J gives S(J); J = 0 gives S(1); otherwise
// (1 - F) S(J) + F S(J + 1), held at S(J) when the two are equal and kept
// between them.
//
// The values are ordered as integer keys whose order is that of the values
// with -0 before +0, so the order statistics are the same on every build
// whatever the method.  A large sample is searched by radix selection: one
// pass counts the keys by their leading 16 bits, a second copies out only
// the keys of the buckets that hold the ranks wanted, a large bucket that
// holds several of them is ordered by its next 16 bits (a counting sort),
// and Hoare's selection (std::nth_element) finishes within the smallest
// such part; the sample itself is never copied.  A small sample, one whose
// wanted buckets hold much of it for a few proportions, or more than 128
// proportions, are served from a copy of all keys, by selection of just the
// positions read or (more proportions) a sort: for a large sample the
// least-significant-digit radix sort, linear in its length, else introsort
// (std::sort).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "math/double_bits.h"
#include "modern/entry.h"
#include "modern/radix_sort.h"
#include "modern/reduction_kernels.h"
#include "platform/work_array.h"
#include "stats/quantiles.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

constexpr double kEps = 0x1p-52;
// At most this many proportions are served by selection; more by a sort.
constexpr std::int32_t kMostSelected = 128;
constexpr std::int32_t kMostPositions = 2 * kMostSelected;
// Radix selection: the buckets of the first pass, and the smallest sample
// it serves.
constexpr int kBucketBits = 16;
constexpr std::int32_t kBuckets = std::int32_t{1} << kBucketBits;
constexpr std::int64_t kLeastForRadix = std::int64_t{1} << 18;
// A second counting pass orders a bucket by its next digit where the bucket
// holds at least this many keys and this many of the positions.
constexpr std::int64_t kLeastRefinedBucket = std::int64_t{1} << 14;
constexpr std::int32_t kLeastRefined = 4;
// Positions this few in buckets holding more than half the keys are
// selected from a copy of all keys instead.
constexpr std::int32_t kMostCopied = 8;

// Unsigned keys in the order of the values, -0 before +0.
template <class T>
struct Keys;
template <>
struct Keys<float> {
  using Key = std::uint32_t;
};
template <>
struct Keys<double> {
  using Key = std::uint64_t;
};

template <class T>
using KeyOf = typename Keys<T>::Key;

template <class T>
KeyOf<T> key_of(T v) {
  using Key = KeyOf<T>;
  constexpr Key sign = Key{1} << (8 * sizeof(Key) - 1);
  const Key b = std::bit_cast<Key>(v);
  return (b & sign) != 0 ? ~b : b | sign;
}

template <class T>
T value_of(KeyOf<T> k) {
  using Key = KeyOf<T>;
  constexpr Key sign = Key{1} << (8 * sizeof(Key) - 1);
  return std::bit_cast<T>((k & sign) != 0 ? k & ~sign : ~k);
}

// The 1-based order statistics that the quantile for p reads: S(lower), and
// S(lower + 1) with weight frac when interpolating.
struct Position {
  std::int64_t lower;
  bool interpolate;
  double frac;
};

Position position_of(double p, std::int64_t m) {
  const double at = p * math::double_of_int64(m + 1);
  const double j = std::floor(at * (1.0 + kEps));
  const double frac = at - j;
  if (j >= math::double_of_int64(m)) return {m, false, 0.0};
  const auto jj = static_cast<std::int64_t>(j);
  if (std::fabs(frac) <= kEps * j) return {jj, false, 0.0};
  if (jj == 0) return {1, false, 0.0};
  return {jj, true, frac};
}

// Hoare's selection of the 0-based positions pos[a..b), ascending and inside
// [lo, hi): the middle one first, then those on either side of it within
// their own part, so that each level of the recursion reads its part once.
template <class Key>
void select_positions(Key* w, std::int64_t lo, std::int64_t hi, const std::int64_t* pos, std::int32_t a,
                      std::int32_t b) {
  while (a < b) {
    const std::int32_t mid = a + (b - a) / 2;
    const std::int64_t p = pos[mid];
    // The neighbour of an interpolation is often the first or last of its
    // part: a scan for the smallest or largest finds it.
    if (p == lo)
      std::iter_swap(w + lo, std::min_element(w + lo, w + hi));
    else if (p == hi - 1)
      std::iter_swap(w + p, std::max_element(w + lo, w + hi));
    else
      std::nth_element(w + lo, w + p, w + hi);
    select_positions(w, lo, p, pos, a, mid);
    lo = p + 1;
    a = mid + 1;
  }
}

// The keys of one bucket of the first pass, w[0..size), which agree in
// their leading kBucketBits bits, ordered by the next kBucketBits bits (a
// counting sort) into `to`, which it returns; c[d] is then the end of digit
// d's keys in `to` (and so where digit d + 1 begins).
template <class Key>
Key* scatter_by_digit(const Key* w, std::int64_t size, Key* to, std::uint32_t* c) {
  constexpr int kShift = 8 * sizeof(Key) - 2 * kBucketBits;
  std::memset(c, 0, sizeof(std::uint32_t) * kBuckets);
  for (std::int64_t i = 0; i < size; ++i) ++c[(w[i] >> kShift) & (kBuckets - 1)];
  std::uint32_t start = 0;
  for (std::int32_t d = 0; d < kBuckets; ++d) {
    const std::uint32_t here = c[d];
    c[d] = start;
    start += here;
  }
  for (std::int64_t i = 0; i < size; ++i) to[c[(w[i] >> kShift) & (kBuckets - 1)]++] = w[i];
  return to;
}

// Selection of the ascending positions pos[0..count) of keys ordered by
// their digit, c[d] the end of digit d: within the digit of each.
template <class Key>
void select_within_digits(Key* w, const std::uint32_t* c, const std::int64_t* pos, std::int32_t count) {
  std::int32_t d = 0;
  for (std::int32_t i = 0; i < count;) {
    while (c[d] <= pos[i]) ++d;
    const std::int64_t lo = d == 0 ? 0 : c[d - 1], hi = c[d];
    std::int32_t j = i;
    while (j < count && pos[j] < hi) ++j;
    select_positions(w, lo, hi, pos, i, j);
    i = j;
  }
}

// The keys at the ascending, distinct positions pos[0..count) of the m keys
// of the non-NaN x, by radix selection, into out.  `done` is false when the
// positions are few and the buckets holding them hold more than half the
// keys: a copy of all is then the cheaper way.
template <class T>
std::int32_t radix_select(const Reduction& r, std::int64_t n, const T* x, std::int64_t m, const std::int64_t* pos,
                          std::int32_t count, KeyOf<T>* out, bool& done) {
  using Key = KeyOf<T>;
  constexpr int kShift = 8 * sizeof(Key) - kBucketBits;
  done = true;
  platform::WorkArray<std::uint32_t> counts(kBuckets);
  platform::WorkArray<std::uint16_t> slot_of(kBuckets);
  if (!counts.obtained() || !slot_of.obtained()) return r.refused_storage("n", n);
  std::uint32_t* c = counts.data();
  std::memset(c, 0, sizeof(std::uint32_t) * kBuckets);
  for (std::int64_t i = 0; i < n; ++i)
    if (x[i] == x[i]) ++c[key_of(x[i]) >> kShift];

  // The bucket of each position; each bucket's first rank, size and place
  // among the keys copied out.
  struct Bucket {
    std::int32_t index;
    std::int64_t first_rank, size, offset;
  };
  Bucket buckets[kMostPositions];
  std::int32_t bucket_of[kMostPositions];
  std::int32_t used = 0;
  std::int64_t below = 0, collected = 0;
  std::int32_t b = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    while (below + c[b] <= pos[i]) below += c[b++];
    if (used == 0 || buckets[used - 1].index != b) {
      buckets[used] = {b, below, c[b], collected};
      collected += c[b];
      ++used;
    }
    bucket_of[i] = used - 1;
  }
  if (2 * collected > m && count <= kMostCopied) {
    done = false;
    return VRAX_OK;
  }

  platform::WorkArray<Key> keys(static_cast<std::int32_t>(collected));
  if (!keys.obtained()) return r.refused_storage("n", n);
  std::uint16_t* slot = slot_of.data();
  std::memset(slot, 0, sizeof(std::uint16_t) * kBuckets);
  std::int64_t fill[kMostPositions];
  for (std::int32_t u = 0; u < used; ++u) {
    slot[buckets[u].index] = static_cast<std::uint16_t>(u + 1);
    fill[u] = buckets[u].offset;
  }
  Key* k = keys.data();
  for (std::int64_t i = 0; i < n; ++i) {
    if (x[i] != x[i]) continue;
    const Key key = key_of(x[i]);
    if (const std::uint16_t s = slot[key >> kShift]) k[fill[s - 1]++] = key;
  }
  // Within each bucket, the positions it holds: by a second counting pass
  // on the next digit where the bucket is large and holds several, then by
  // selection.
  std::int64_t largest = 0;
  for (std::int32_t u = 0; u < used; ++u) largest = std::max(largest, buckets[u].size);
  const bool refining = count >= kLeastRefined && largest >= kLeastRefinedBucket;
  platform::WorkArray<Key> scratch(refining ? static_cast<std::int32_t>(largest) : 0);
  if (!scratch.obtained()) return r.refused_storage("n", n);
  for (std::int32_t i = 0; i < count;) {
    const Bucket& bucket = buckets[bucket_of[i]];
    std::int64_t local[kMostPositions];
    std::int32_t j = i;
    for (; j < count && bucket_of[j] == bucket_of[i]; ++j) local[j - i] = pos[j] - bucket.first_rank;
    Key* w = k + bucket.offset;
    if (refining && j - i >= kLeastRefined && bucket.size >= kLeastRefinedBucket) {
      w = scatter_by_digit(w, bucket.size, scratch.data(), c);
      select_within_digits(w, c, local, j - i);
    } else {
      select_positions(w, 0, bucket.size, local, 0, j - i);
    }
    for (std::int32_t t = i; t < j; ++t) out[t] = w[local[t - i]];
    i = j;
  }
  return VRAX_OK;
}

// The same from `all`, room for the m keys of the non-NaN x: selection of
// the positions, or (count 0, many proportions) a sort of all, whose keys
// are then at the address returned (`all`, or `scratch` after a radix sort
// with an odd number of passes).  `scratch` and `counts` are null unless
// the sample is large enough for the radix sort.
template <class T>
const KeyOf<T>* copy_select(std::int64_t n, const T* x, KeyOf<T>* all, KeyOf<T>* scratch, std::uint32_t* counts,
                            std::int64_t m, const std::int64_t* pos, std::int32_t count, KeyOf<T>* out) {
  std::int64_t next = 0;
  for (std::int64_t i = 0; i < n; ++i)
    if (x[i] == x[i]) all[next++] = key_of(x[i]);
  if (count == 0) {
    if (scratch != nullptr)
      return radix_sort(all, scratch, static_cast<std::size_t>(m), 8 * sizeof(KeyOf<T>), counts,
                        [](KeyOf<T> key) { return static_cast<std::uint64_t>(key); });
    std::sort(all, all + m);
    return all;
  }
  select_positions(all, 0, m, pos, 0, count);
  for (std::int32_t i = 0; i < count; ++i) out[i] = all[pos[i]];
  return all;
}

template <class T>
std::int32_t quantiles_entry(const char* routine, std::int64_t n, const T* x, std::int32_t nprop,
                             const double* p, double* q) {
  return entry([&]() -> std::int32_t {
    const Reduction r(routine);
    if (const std::int32_t status = r.count("n", n)) return status;
    if (const std::int32_t status = r.count("nprop", nprop)) return status;
    if (const std::int32_t status = r.array("x", x, n)) return status;
    if (const std::int32_t status = r.array("p", p, nprop)) return status;
    if (const std::int32_t status = r.array("q", q, nprop)) return status;
    for (std::int32_t i = 0; i < nprop; ++i)
      if (!(p[i] > 0.0 && p[i] < 1.0))
        return r.rejected([&] { detail::report_quantile_proportion(i + 1, static_cast<float>(p[i])); });
    return empirical_quantiles(r, n, x, nprop, p, q);
  });
}

}  // namespace

template <class T>
std::int32_t empirical_quantiles(const Reduction& r, std::int64_t n, const T* x, std::int32_t nprop,
                                 const double* p, double* q) {
  using Key = KeyOf<T>;
  std::int64_t m = 0;
  for (std::int64_t i = 0; i < n; ++i) m += x[i] == x[i];
  if (m == 0) {
    r.warn([] { detail::report_all_missing_quantiles(); });
    std::fill(q, q + nprop, std::numeric_limits<double>::quiet_NaN());
    return VRAX_OK;
  }

  // The 0-based positions read, ascending and distinct, and their keys.
  const bool sort_all = nprop > kMostSelected;
  std::int64_t pos[kMostPositions];
  Key found[kMostPositions];
  std::int32_t count = 0;
  if (!sort_all) {
    for (std::int32_t i = 0; i < nprop; ++i) {
      const Position at = position_of(p[i], m);
      pos[count++] = at.lower - 1;
      if (at.interpolate) pos[count++] = at.lower;
    }
    std::sort(pos, pos + count);
    count = static_cast<std::int32_t>(std::unique(pos, pos + count) - pos);
  }
  bool by_radix = false;
  if (!sort_all && m >= kLeastForRadix)
    if (const std::int32_t status = radix_select(r, n, x, m, pos, count, found, by_radix)) return status;
  platform::WorkArray<Key> all(by_radix ? 0 : static_cast<std::int32_t>(m));
  const bool radix_sorted = sort_all && m >= kLeastForRadix;
  platform::WorkArray<Key> scratch(radix_sorted ? static_cast<std::int32_t>(m) : 0);
  platform::WorkArray<std::uint32_t> counts(
      radix_sorted ? static_cast<std::int32_t>(radix_counts_size(8 * sizeof(Key))) : 0);
  if (!all.obtained() || !scratch.obtained() || !counts.obtained()) return r.refused_storage("n", n);
  const Key* sorted = nullptr;
  if (!by_radix)
    sorted = copy_select(n, x, all.data(), scratch.data(), counts.data(), m, pos, sort_all ? 0 : count, found);
  // S(k), 1-based.
  auto order_statistic = [&](std::int64_t k) {
    if (sort_all) return static_cast<double>(value_of<T>(sorted[k - 1]));
    const std::int32_t i = static_cast<std::int32_t>(std::lower_bound(pos, pos + count, k - 1) - pos);
    return static_cast<double>(value_of<T>(found[i]));
  };

  for (std::int32_t i = 0; i < nprop; ++i) {
    const Position at = position_of(p[i], m);
    const double lo = order_statistic(at.lower);
    if (!at.interpolate) {
      q[i] = lo;
      continue;
    }
    const double hi = order_statistic(at.lower + 1);
    q[i] = lo == hi ? lo : std::clamp((1.0 - at.frac) * lo + at.frac * hi, lo, hi);
  }
  return VRAX_OK;
}

template std::int32_t empirical_quantiles<float>(const Reduction&, std::int64_t, const float*, std::int32_t,
                                                 const double*, double*);
template std::int32_t empirical_quantiles<double>(const Reduction&, std::int64_t, const double*, std::int32_t,
                                                  const double*, double*);

}  // namespace vrax::modern

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_quantiles(int64_t n, const float* x, int32_t nprop, const double* p,
                                          double* q) {
  return vrax::modern::quantiles_entry("vrax_quantiles", n, x, nprop, p, q);
}

VRAX_API int32_t VRAX_CALL vrax_quantiles_f64(int64_t n, const double* x, int32_t nprop, const double* p,
                                              double* q) {
  return vrax::modern::quantiles_entry("vrax_quantiles_f64", n, x, nprop, p, q);
}

}  // extern "C"
