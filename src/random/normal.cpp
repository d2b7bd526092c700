// Standard normal deviates of the library's one stream, by Kinderman and
// Ramage's method (random/normal_kernel.h).
#include "random/normal.h"

#include "errors/errors.h"
#include "random/normal_kernel.h"
#include "random/uniform.h"

namespace vrax {
namespace {

[[gnu::noinline, gnu::cold]] void report_count(std::int32_t nr) {
  RoutineScope scope("RNNOA");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
}

}  // namespace

// Flattened so that the uniforms of the main region are drawn inline.
[[gnu::flatten]] void RNNOA(std::int32_t nr, float* r) {
  if (nr < 1) {
    report_count(nr);
    return;
  }
  detail::SharedStream stream;
  for (std::int32_t i = 0; i < nr; ++i) r[i] = detail::KindermanRamage::deviate(stream);
}

}  // namespace vrax
