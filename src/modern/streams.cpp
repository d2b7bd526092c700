// The modern interface's streams: set-up from a seed or from any key, jumps
// ahead and back, and the version and error-text queries.
#include <cstdint>

#include "modern/entry.h"
#include "modern/status.h"
#include "modern/stream_key.h"
#include "random/uniform.h"
#include "vrax.h"

using vrax::modern::entry;

extern "C" {

// Like every call but vrax_error_text, it clears the thread's error text.
VRAX_API const char* VRAX_CALL vrax_version(void) {
  vrax::modern::clear_error_text();
  return VRAX_VERSION_STRING;
}

VRAX_API size_t VRAX_CALL vrax_error_text(char* buffer, size_t size) {
  return vrax::modern::copy_error_text(buffer, size);
}

VRAX_API int32_t VRAX_CALL vrax_stream_init(vrax_stream* s, int32_t seed) {
  return entry([&] {
    constexpr const char* kName = "vrax_stream_init";
    // With a count of 1, a null pointer is certain to fail this check.
    if (s == nullptr) return vrax::modern::check_array(kName, "s", s, 1);
    if (seed < 1 || seed > vrax::modern::kMaxState)
      return vrax::modern::fail(VRAX_ESTATE, vrax::modern::state_report(kName, "seed", seed));
    s->state = seed;
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_stream_from_key(vrax_stream* s, uint64_t key) {
  return entry([&] {
    if (s == nullptr) return vrax::modern::check_array("vrax_stream_from_key", "s", s, 1);
    // No range check is needed: the remainder is 0 to 2147483645, and adding 1 gives a valid
    // state.
    s->state = vrax::modern::state_of_key(key);
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_stream_jump(vrax_stream* s, int64_t k) {
  return entry([&] {
    if (const int32_t status = vrax::modern::check_stream("vrax_stream_jump", s)) return status;
    // check_stream has shown the state to be positive, so the unsigned conversion keeps its value.
    s->state = static_cast<int32_t>(vrax::detail::jumped_state(static_cast<std::uint32_t>(s->state), k));
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
