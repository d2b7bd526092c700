// Singleton's quicksort (CACM Algorithm 347) with a varying pivot fraction,
// median-of-three pivots and straight insertion for short segments.  Its
// steps fix the order of equal keys, and so the permutation SVRBP reports.
#include "stats/sort_permutation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "errors/errors.h"
#include "errors/machine.h"

namespace vrax {
namespace {

// Segments longer than this are partitioned again; shorter ones that do not
// start at the first element are finished by insertion.
constexpr std::int32_t kInsertionLimit = 11;
// The continued part of a partition is never longer than the pushed part,
// so the pending segments never exceed log2(N) < 32.
constexpr std::size_t kStackPairs = 32;

// The pivot fraction R: it starts at 0.375 and, at each segment that starts
// at the left end, grows by 0.0390625 while it is at most 0.5898437 and
// otherwise drops by 0.21875.  Every value it takes is a multiple of 1/128
// between 0.375 and 0.625.
constexpr float kFirstFraction = 0.375f;
constexpr float kFractionThreshold = 0.5898437f;
constexpr float kFractionStep = 0.0390625f;
constexpr float kFractionDrop = 0.21875f;

// The vector being sorted, addressed from 1, with its companion
// permutation when there is one; every move of a value moves its companion.
template <bool kWithPermutation>
class Keys {
 public:
  Keys(float* a, std::int32_t* p) : a_(a), p_(p) {}
  float& operator()(std::int32_t i) const { return a_[i - 1]; }
  void exchange(std::int32_t i, std::int32_t j) const {
    std::swap(a_[i - 1], a_[j - 1]);
    if constexpr (kWithPermutation) std::swap(p_[i - 1], p_[j - 1]);
  }
  // Element i takes the value and companion of element j.
  void move(std::int32_t i, std::int32_t j) const {
    a_[i - 1] = a_[j - 1];
    if constexpr (kWithPermutation) p_[i - 1] = p_[j - 1];
  }
  struct Held {
    float value;
    std::int32_t companion;
  };
  Held hold(std::int32_t i) const {
    if constexpr (kWithPermutation) return {a_[i - 1], p_[i - 1]};
    return {a_[i - 1], 0};
  }
  void put(std::int32_t i, Held h) const {
    a_[i - 1] = h.value;
    if constexpr (kWithPermutation) p_[i - 1] = h.companion;
  }

 private:
  float* a_;
  std::int32_t* p_;
};

// Moves the NaN values of A(1..N) behind the numbers, keeping the NaNs in
// their order; returns how many numbers lead.  Without NaN nothing moves.
template <bool kWithPermutation>
std::int32_t move_nans_behind(std::int32_t n, const Keys<kWithPermutation>& a) {
  std::int32_t last_number = n;  // positions after it hold NaNs only
  for (std::int32_t i = n; i >= 1; --i) {
    if (!NANTST(a(i))) continue;
    a.exchange(i, last_number);
    --last_number;
  }
  return last_number;
}

// Straight insertion of A(I..J), I > 1, with A(I-1) as the sentinel: it is
// not larger than any element of the segment.
template <bool kWithPermutation>
void insertion_sort(std::int32_t i, std::int32_t j, const Keys<kWithPermutation>& a) {
  for (std::int32_t p = i; p < j; ++p) {
    if (!(a(p + 1) < a(p))) continue;
    const auto held = a.hold(p + 1);
    std::int32_t q = p;
    do {
      a.move(q + 1, q);
      --q;
    } while (held.value < a(q));
    a.put(q + 1, held);
  }
}

template <bool kWithPermutation>
void quicksort(std::int32_t n, const Keys<kWithPermutation>& a) {
  std::array<std::int32_t, kStackPairs> lower{}, upper{};
  std::int32_t m = 1, i = 1, j = n;
  float r = kFirstFraction;
  enum class Step { kEntry, kPartition, kChoose, kPop } step = Step::kEntry;
  for (;;) {
    switch (step) {
      case Step::kEntry:  // a segment at the left end
        if (i == j) {
          step = Step::kPop;
          break;
        }
        r = r <= kFractionThreshold ? r + kFractionStep : r - kFractionDrop;
        step = Step::kPartition;
        break;

      case Step::kPartition: {
        std::int32_t k = i;
        // (J - I) * R is exact in double; R has seven fraction bits.
        const std::int32_t ij =
            i + static_cast<std::int32_t>(std::floor(static_cast<double>(j - i) * r));
        float t = a(ij);
        // Median of A(I), A(IJ), A(J) into A(IJ), so A(I) <= T <= A(J).
        if (a(i) > t) {
          a.exchange(ij, i);
          t = a(ij);
        }
        std::int32_t l = j;
        if (a(j) < t) {
          a.exchange(ij, j);
          t = a(ij);
          if (a(i) > t) {
            a.exchange(ij, i);
            t = a(ij);
          }
        }
        for (;;) {
          do --l; while (a(l) > t);
          do ++k; while (a(k) < t);
          if (k > l) break;
          if (a(l) != a(k)) a.exchange(l, k);  // equal keys are never exchanged
        }
        // Push the longer part, continue with the shorter.
        if (j - k < l - i) {
          lower[m - 1] = i;
          upper[m - 1] = l;
          i = k;
        } else {
          lower[m - 1] = k;
          upper[m - 1] = j;
          j = l;
        }
        ++m;
        step = Step::kChoose;
        break;
      }

      case Step::kChoose:
        if (j - i >= kInsertionLimit) {
          step = Step::kPartition;
        } else if (i == 1) {
          step = Step::kEntry;  // no sentinel to the left: partition it
        } else {
          insertion_sort(i, j, a);
          step = Step::kPop;
        }
        break;

      case Step::kPop:
        --m;
        if (m == 0) return;
        i = lower[m - 1];
        j = upper[m - 1];
        step = Step::kChoose;
        break;
    }
  }
}

template <bool kWithPermutation>
void sort_numbers_then_nans(std::int32_t n, const Keys<kWithPermutation>& a) {
  const std::int32_t numbers = move_nans_behind(n, a);
  if (numbers >= 1) quicksort(numbers, a);
}

void copy_unless_same(std::int32_t n, const float* ra, float* rb) {
  if (rb != ra) std::copy(ra, ra + n, rb);
}

}  // namespace

void SVRBP(std::int32_t n, const float* ra, float* rb, std::int32_t* iperm) {
  RoutineScope scope("SVRBP ");
  if (n >= 1) copy_unless_same(n, ra, rb);
  if (n < 1) {
    E1VALI(1, n);
    E1MES(kTerminal, 1,
          "The length of vectors RA, RB, and IPERM must be greater than or equal to one.  On "
          "input the length, N, is given as %(I1).");
  }
  if (N1RCD(0) != 0) return;
  // The sign of IPERM(I) remembers a negative value while the absolute
  // values are sorted; -0.0 is not negative.
  for (std::int32_t i = 0; i < n; ++i) {
    if (rb[i] < 0.0f) {
      rb[i] = -rb[i];
      iperm[i] = -iperm[i];
    }
  }
  sort_numbers_then_nans(n, Keys<true>(rb, iperm));
  for (std::int32_t i = 0; i < n; ++i) {
    if (iperm[i] < 0) {
      iperm[i] = -iperm[i];
      rb[i] = -rb[i];
    }
  }
}

void SVRGN(std::int32_t n, const float* ra, float* rb) {
  RoutineScope scope("SVRGN ");
  if (n >= 1) copy_unless_same(n, ra, rb);
  if (n < 1) {
    E1VALI(1, n);
    E1MES(kTerminal, 1, "N = %(I1).  The length of RA and RB, N, must be greater than or equal to one.");
  }
  if (N1RCD(0) != 0) return;
  sort_numbers_then_nans(n, Keys<false>(rb, nullptr));
}

}  // namespace vrax
