// The frame of every entry point of the modern interface: the default
// floating-point settings hold for the call (math/fp_environment.h), the
// thread's error text is cleared first, and no exception leaves the library
// (storage that cannot be obtained while a report is formed is VRAX_ENOMEM).
#pragma once

#include <cstdint>
#include <new>

#include "math/fp_environment.h"
#include "modern/status.h"

namespace vrax::modern {

template <class Body>
std::int32_t entry(Body&& body) noexcept {
  const math::DefaultFloatingPointScope floating_point;
  try {
    clear_error_text();
    return body();
  } catch (const std::bad_alloc&) {
    return VRAX_ENOMEM;
  } catch (...) {
    return VRAX_EFAIL;
  }
}

}  // namespace vrax::modern
