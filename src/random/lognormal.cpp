// Lognormal deviates: the normal deviates of RNNOA, exponentiated.
#include "random/lognormal.h"

#include <cmath>

#include "errors/errors.h"
#include "random/normal.h"

namespace vrax {

namespace {

[[gnu::noinline, gnu::cold]] void report_arguments(std::int32_t nr, float s) {
  RoutineScope scope("RNLNL");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
  if (!(s > 0.0f)) {
    E1VALR(1, s);
    E1MES(kTerminal, 2, "The scale parameter S = %(R1), but S must be positive.");
  }
}

}  // namespace

void RNLNL(std::int32_t nr, float xm, float s, float* r) {
  // Written so that a NaN scale fails the test and is reported.
  if (!(s > 0.0f && nr >= 1)) {
    report_arguments(nr, s);
    return;
  }
  RNNOA(nr, r);
  for (std::int32_t i = 0; i < nr; ++i)
    r[i] = static_cast<float>(std::exp(static_cast<double>(xm) + static_cast<double>(s) * r[i]));
}

}  // namespace vrax
