// Geometric deviates by inversion of the distribution function: one uniform
// U per deviate, the integer part of ln(U)/ln(1 - P) + 1.
#include "random/geometric.h"

#include <cmath>

#include "errors/errors.h"
#include "random/integer_conversion.h"
#include "random/real.h"
#include "random/uniform.h"

namespace vrax {
namespace {

// ln(1 - P), held as REAL and kept for the last P: a host draws one deviate per
// call, mostly with the same P.
struct GeometricState {
  float p = 0.0f;  // matches no valid P
  detail::Real log_q;
};

GeometricState state;

[[gnu::noinline, gnu::cold]] void report_arguments(std::int32_t nr, float p) {
  RoutineScope scope("RNGEO");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
  if (!(p > 0.0f && p < 1.0f)) {
    E1VALR(1, p);
    E1MES(kTerminal, 2, "The probability P = %(R1), but P must be greater than 0.0 and less than 1.0.");
  }
}

}  // namespace

[[gnu::flatten]] void RNGEO(std::int32_t nr, float p, std::int32_t* ir) {
  // Written so that a NaN probability fails the test and is reported.
  if (!(nr >= 1 && p > 0.0f && p < 1.0f)) {
    report_arguments(nr, p);
    return;
  }
  if (p != state.p) {
    state.log_q = std::log(1.0 - static_cast<double>(p));
    state.p = p;
  }
  const double a = state.log_q;
  for (std::int32_t i = 0; i < nr; ++i) {
    const double x = std::log(static_cast<double>(R1UNIF())) / a + 1.0;
    // x >= 1 unless ln(1 - P) is 0 in REAL (x is then -infinity).
    ir[i] = x >= 1.0 ? detail::truncate_saturating<std::int32_t>(x) : 2147483647;
  }
}

namespace detail {
void reset_geometric_state() { state = GeometricState{}; }
}  // namespace detail

}  // namespace vrax
