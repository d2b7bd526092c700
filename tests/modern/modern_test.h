// Helpers of the modern interface's tests: the thread's error text as a
// string, and float bits for exact comparisons.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "vrax.h"

namespace vrax::testing {

inline std::string error_text() {
  std::string text(vrax_error_text(nullptr, 0), '\0');
  vrax_error_text(text.data(), text.size() + 1);
  return text;
}

inline std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

inline vrax_stream stream_at(std::int32_t seed) {
  vrax_stream s{0};
  vrax_stream_init(&s, seed);
  return s;
}

}  // namespace vrax::testing
