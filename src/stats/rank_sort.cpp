// A quicksort that carries a second array: median-of-three partitioning,
// straight insertion below seven elements, and an explicit stack of pending
// segments, the larger side always pushed (after Hoare and Sedgewick).
#include <cstdint>
#include <utility>

#include "stats/spearman.h"

namespace vrax {
namespace {

constexpr std::int64_t kInsertionLimit = 7;  // segments of at most 6 + 1 elements
// Each pending segment is at least as long as the one being sorted, and a
// segment is split only from eight elements up, so at most
// floor(log2 N) - 2 pairs are ever pending: 28 for the largest INTEGER N.
constexpr int kStackEntries = 64;

}  // namespace

void sort2(std::int32_t N, float* A, float* B) {
  // 1-based views of the two arrays.
  auto a = [A](std::int64_t i) -> float& { return A[i - 1]; };
  auto b = [B](std::int64_t i) -> float& { return B[i - 1]; };
  auto exchange = [&](std::int64_t i, std::int64_t j) {
    std::swap(a(i), a(j));
    std::swap(b(i), b(j));
  };
  std::int64_t stack[kStackEntries];
  int pending = 0;
  std::int64_t l = 1, r = N;
  for (;;) {
    if (r - l < kInsertionLimit) {
      for (std::int64_t j = l + 1; j <= r; ++j) {
        const float av = a(j), bv = b(j);
        std::int64_t i = j - 1;
        for (; i >= l; --i) {
          if (!(a(i) > av)) break;
          a(i + 1) = a(i);
          b(i + 1) = b(i);
        }
        a(i + 1) = av;
        b(i + 1) = bv;
      }
      if (pending == 0) return;
      r = stack[--pending];
      l = stack[--pending];
      continue;
    }
    const std::int64_t k = (l + r) / 2;
    exchange(k, l + 1);
    if (a(l) > a(r)) exchange(l, r);
    if (a(l + 1) > a(r)) exchange(l + 1, r);
    if (a(l) > a(l + 1)) exchange(l, l + 1);
    // Now A(L) and A(R) bound both scans, NaN values included.
    const float av = a(l + 1), bv = b(l + 1);
    std::int64_t i = l + 1, j = r;
    for (;;) {
      do ++i;
      while (a(i) < av);
      do --j;
      while (a(j) > av);
      if (j < i) break;
      exchange(i, j);
    }
    a(l + 1) = a(j);
    a(j) = av;
    b(l + 1) = b(j);
    b(j) = bv;
    if (r - i + 1 >= j - l) {
      stack[pending++] = i;
      stack[pending++] = r;
      r = j - 1;
    } else {
      stack[pending++] = l;
      stack[pending++] = j - 1;
      l = i;
    }
  }
}

}  // namespace vrax
