// Lognormal deviates: the normal deviates of RNNOA, exponentiated; the
// export's conversion from the quantity's mean and standard deviation, kept
// for its last arguments.
#include "random/lognormal.h"

#include <bit>

#include "errors/errors.h"
#include "random/normal.h"

namespace vrax {
namespace {

struct LognormalState {
  // Zeroed bits are also the pattern of XMEAN = 0, SD = 0; without this flag a first call with
  // those would return the unset parameters as if computed.
  bool kept = false;
  std::uint32_t xmean_bits = 0, sd_bits = 0;
  detail::LognormalParameters parameters{};
};

LognormalState state;

}  // namespace

namespace detail {

const LognormalParameters& kept_lognormal_parameters(float xmean, float sd) {
  // Bits let a NaN argument match itself, where == would recompute on every call; 0.0 and -0.0
  // count as different.
  const std::uint32_t xb = std::bit_cast<std::uint32_t>(xmean), sb = std::bit_cast<std::uint32_t>(sd);
  if (!(state.kept && xb == state.xmean_bits && sb == state.sd_bits)) {
    state.parameters = lognormal_parameters(xmean, sd);
    state.xmean_bits = xb;
    state.sd_bits = sb;
    state.kept = true;
  }
  // This refers to the shared state, so a later call with other arguments, or a reset, changes
  // what the caller sees.
  return state.parameters;
}

void reset_lognormal_state() { state = LognormalState{}; }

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
  // R first holds the normals Z, then each is overwritten in place: XM = 0, S = 1, Z = 0 gives 1.
  RNNOA(nr, r);
  for (std::int32_t i = 0; i < nr; ++i) r[i] = detail::lognormal_of_normal(xm, s, r[i]);
}

}  // namespace vrax
