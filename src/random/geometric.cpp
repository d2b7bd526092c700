// Geometric deviates by inversion of the distribution function: one uniform
// U per deviate.
#include "random/geometric.h"

#include <limits>

#include "errors/errors.h"
#include "random/uniform.h"

namespace vrax {
namespace {

// ln(1 - P), kept for the last P: a host draws one deviate per call, mostly
// with the same P.
struct GeometricState {
  float p = std::numeric_limits<float>::quiet_NaN();  // equals no P
  float log_q = 0.0f;
  double inverse_log_q = 0.0;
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

std::int32_t geometric_of_uniform_exactly(float u, double log_q) { return geometric_of_uniform(u, log_q); }

}  // namespace detail

namespace {

// The checks of a P that is not the kept one, and its set-up; false (after
// the report) for a P or NR that RNGEO rejects.
[[gnu::noinline]] bool keep_probability(std::int32_t nr, float p) {
  if (!(nr >= 1 && detail::valid_geometric_probability(p))) {
    detail::report_geometric_arguments(nr, p);
    return false;
  }
  state.log_q = detail::geometric_log_q(p);
  state.inverse_log_q = 1.0 / static_cast<double>(state.log_q);
  state.p = p;
  return true;
}

}  // namespace

[[gnu::flatten]] void RNGEO(std::int32_t nr, float p, std::int32_t* ir) {
  // The kept P is a valid one (or NaN, which equals no P).
  if (!(nr >= 1 && p == state.p) && !keep_probability(nr, p)) return;
  for (std::int32_t i = 0; i < nr; ++i) {
    // The uniform first: no value is kept across the generator's first-call
    // set-up.
    const float u = R1UNIF();
    ir[i] = detail::geometric_of_uniform_quick(u, state.log_q, state.inverse_log_q);
  }
}

}  // namespace vrax
