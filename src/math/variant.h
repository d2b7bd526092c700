// The elementary functions come in two variants that compute the same bits.
// The separate variant rounds every multiplication and addition on its own;
// the fused variant, for x86 CPUs with FMA, uses the fused multiply-add only
// where it cannot change a result: where the product is exact, so that the
// one rounding of the fused operation is the rounding of the addition, and
// for the exact error of a product, which Dekker's product forms from the
// same numbers.  Every other operation is the same in both, and nothing is
// contracted (-ffp-contract=off).  The variant is chosen from the CPU's
// features at the first call of log, exp or pow (loading the library runs
// no code); on CPUs without FMA the separate one runs.  Tests select each in
// turn.
#pragma once

#include <atomic>

#include "math/cpu_features.h"
#include "math/exact_arithmetic.h"

namespace vrax::math {

enum class Variant { separate, fused };

// Whether this CPU and build can run the fused variant.
bool fused_variant_available();
// The variant in use.
Variant current_variant();
// Selects a variant; the fused one only where available (returns false and
// changes nothing otherwise).  For tests and checks: not to be called while
// another thread computes.
bool select_variant(Variant v);

namespace detail {

// Each variant's log, exp and pow, whatever the selection, for checks that
// run both side by side (from several threads); the fused variant where it
// is not available is the separate one.
double log_in(Variant v, double x);
double exp_in(Variant v, double x);
double pow_in(Variant v, double x, double y);

// The variant in use: kUnchosen until the first call chooses it.  Threads
// that race on the first call choose the same, so relaxed order suffices.
enum : int { kUnchosen = -1, kSeparate = 0, kFused = 1 };
extern std::atomic<int> g_variant;
bool choose_variant();
inline bool use_fused() {
  const int v = g_variant.load(std::memory_order_relaxed);
  if (v == kUnchosen) [[unlikely]] return choose_variant();
  return v == kFused;
}

// a b + c rounded once, for a product a b that is exact.
template <bool kFused>
[[gnu::always_inline]] inline double add_exact_product(double c, double a, double b) {
  if constexpr (kFused) {
    return __builtin_fma(a, b, c);
  } else {
    return c + a * b;
  }
}

// p + e = a b exactly, p = a b rounded, for b with at most 26 significant
// bits (a head) and a product far from underflow: the separate variant sums
// the exact products of b with the 26-bit head of a and with the rest by
// Fast2Sum, the fused one forms the error of the product directly.
template <bool kFused>
[[gnu::always_inline]] inline DoubleDouble product_with_head(double a, double b) {
  if constexpr (kFused) {
    const double p = a * b;
    return {p, __builtin_fma(a, b, -p)};
  } else {
    const double ah = head(a), al = a - ah;
    return fast_two_sum(ah * b, al * b);
  }
}

}  // namespace detail
}  // namespace vrax::math
