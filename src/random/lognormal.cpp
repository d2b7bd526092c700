// Lognormal deviates: the normal deviates of RNNOA, exponentiated.
#include "random/lognormal.h"

#include "errors/errors.h"
#include "random/normal.h"

namespace vrax {

namespace detail {

[[gnu::noinline, gnu::cold]] void report_lognormal_arguments(std::int32_t nr, float s) {
  RoutineScope scope("RNLNL");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
  if (!valid_lognormal_scale(s)) {
    E1VALR(1, s);
    E1MES(kTerminal, 2, "The scale parameter S = %(R1), but S must be positive.");
  }
}

}  // namespace detail

void RNLNL(std::int32_t nr, float xm, float s, float* r) {
  if (!(detail::valid_lognormal_scale(s) && nr >= 1)) {
    detail::report_lognormal_arguments(nr, s);
    return;
  }
  RNNOA(nr, r);
  for (std::int32_t i = 0; i < nr; ++i) r[i] = detail::lognormal_of_normal(xm, s, r[i]);
}

}  // namespace vrax
