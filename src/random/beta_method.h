// The beta sampler's method for PIN, QIN and the number of deviates a call
// asks for: Johnk's method (Johnk 1964) for both parameters below 1,
// inversion where one of them is 1, Atkinson and Whittaker's switching
// method for one below 1 and the other above, and for both above 1 Cheng's
// BB (Cheng 1978, algorithm BB), whose set-up is short, for up to four
// deviates, or Schmeiser and Babu's B4PE, whose deviates are cheaper after
// a longer set-up, for more.  Both of those hold PIN + QIN as REAL in their
// set-up (Cheng's AL, B4PE's A + B - 2); where that sum overflows, an
// infinite parameter included, the deviates are the law's limit
// (BetaLimit, random/beta_kernel.h) instead.
#pragma once

#include <cstdint>

namespace vrax::detail {

enum class BetaMethod { kJohnk, kInversion, kSwitching, kCheng, kB4pe, kLimit };

// For valid parameters (both positive), in the order of the tests.  The
// sum is rounded to REAL as Cheng's set-up rounds AL.
constexpr BetaMethod beta_method(float pin, float qin, std::int32_t count) {
  if (pin < 1.0f && qin < 1.0f) return BetaMethod::kJohnk;
  if (pin == 1.0f || qin == 1.0f) return BetaMethod::kInversion;
  if (pin < 1.0f || qin < 1.0f) return BetaMethod::kSwitching;
  if (!(pin + qin <= 0x1.fffffep127f)) [[unlikely]] return BetaMethod::kLimit;
  return count <= 4 ? BetaMethod::kCheng : BetaMethod::kB4pe;
}

}  // namespace vrax::detail
