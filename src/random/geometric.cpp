// Geometric deviates by inversion of the distribution function: one uniform
// U per deviate.
#include "random/geometric.h"

#include "errors/errors.h"
#include "random/uniform.h"

namespace vrax {
namespace {

// ln(1 - P), kept for the last P: a host draws one deviate per call, mostly
// with the same P.
struct GeometricState {
  float p = 0.0f;  // matches no valid P
  float log_q = 0.0f;
};

GeometricState state;

}  // namespace

namespace detail {

[[gnu::noinline, gnu::cold]] void report_geometric_arguments(std::int32_t nr, float p) {
  RoutineScope scope("RNGEO");
  std::int32_t code = 1;
  E1RNGI(nr, "NR", 1, -1, code);
  if (!valid_geometric_probability(p)) {
    E1VALR(1, p);
    E1MES(kTerminal, 2, "The probability P = %(R1), but P must be greater than 0.0 and less than 1.0.");
  }
}

void reset_geometric_state() { state = GeometricState{}; }

}  // namespace detail

[[gnu::flatten]] void RNGEO(std::int32_t nr, float p, std::int32_t* ir) {
  if (!(nr >= 1 && detail::valid_geometric_probability(p))) {
    detail::report_geometric_arguments(nr, p);
    return;
  }
  if (p != state.p) {
    state.log_q = detail::geometric_log_q(p);
    state.p = p;
  }
  const double log_q = state.log_q;
  for (std::int32_t i = 0; i < nr; ++i) ir[i] = detail::geometric_of_uniform(R1UNIF(), log_q);
}

}  // namespace vrax
