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

const bool kCpuHasFma = cpu_has_fma();

}  // namespace

// Constant-initialized to the separate variant: a call before the dynamic
// initialization below gets the same bits.
std::atomic<bool> g_use_fused{false};

namespace {
[[maybe_unused]] const bool kSelected = (g_use_fused.store(kCpuHasFma, std::memory_order_relaxed), true);
}  // namespace

}  // namespace detail

bool fused_variant_available() { return detail::kCpuHasFma; }

Variant current_variant() { return detail::use_fused() ? Variant::fused : Variant::separate; }

bool select_variant(Variant v) {
  if (v == Variant::fused && !fused_variant_available()) return false;
  detail::g_use_fused.store(v == Variant::fused, std::memory_order_relaxed);
  return true;
}

}  // namespace vrax::math
