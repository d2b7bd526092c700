// Returns every subsystem's static state to its load-time condition, as if
// the library had just been loaded.  For tests and fuzzers only.
#pragma once

namespace vrax::detail {
void reset_library_state();
}
