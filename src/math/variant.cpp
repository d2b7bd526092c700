#include "math/variant.h"

namespace vrax::math {
namespace detail {
namespace {

bool cpu_has_fma() {
#if VRAX_MATH_FUSED_VARIANT
  __builtin_cpu_init();
  // The run-time library reports FMA and AVX only where the operating system
  // saves the registers they use.
  return __builtin_cpu_supports("avx") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

}  // namespace

std::atomic<int> g_variant{kUnchosen};

bool choose_variant() {
  const int v = cpu_has_fma() ? kFused : kSeparate;
  int expected = kUnchosen;
  // A selection made by a test in the meantime stands.
  if (!g_variant.compare_exchange_strong(expected, v, std::memory_order_relaxed)) return expected == kFused;
  return v == kFused;
}

}  // namespace detail

bool fused_variant_available() { return detail::cpu_has_fma(); }

Variant current_variant() { return detail::use_fused() ? Variant::fused : Variant::separate; }

bool select_variant(Variant v) {
  if (v == Variant::fused && !fused_variant_available()) return false;
  detail::g_variant.store(v == Variant::fused ? detail::kFused : detail::kSeparate, std::memory_order_relaxed);
  return true;
}

}  // namespace vrax::math
