// Uniform generator state, seeding and the checked array form.
#include "random/uniform.h"

#include "errors/errors.h"
#include "platform/platform.h"

namespace vrax {
namespace {

struct GeneratorState {
  std::uint32_t seed = 0;
  bool established = false;  // a seed is in force
};

GeneratorState state;

std::uint32_t clock_seed() {
  platform::TimeOfDay t = platform::local_time_of_day();
  return static_cast<std::uint32_t>(detail::clock_seed_of(t.hour, t.minute, t.second));
}

// Out of line and cold: it runs once, and the callers' common path then
// keeps no values across a call.
[[gnu::noinline, gnu::cold]] void establish() {
  if (state.established) return;
  state.seed = clock_seed();
  state.established = true;
}

inline float step() {
  state.seed = detail::next_state(state.seed);
  return detail::deviate_of_state(state.seed);
}

}  // namespace

namespace detail {

std::int32_t clock_seed_of(int hour, int minute, int second) {
  std::int32_t v = 10000 * hour + 100 * minute + second + 1;
  return v <= 1 ? 123457 : v;
}

void reset_uniform_state() { state = GeneratorState{}; }

}  // namespace detail

float R1UNIF() {
  if (!state.established) establish();
  return step();
}

void uniform_pair(float& first, float& second) {
  if (!state.established) establish();
  const std::uint32_t seed = state.seed;
  const std::uint32_t next = detail::next_state(seed);
  state.seed = detail::state_after_two(seed);
  first = detail::deviate_of_state(next);
  second = detail::deviate_of_state(state.seed);
}

void R1SEED(std::int32_t iseed) {
  if (iseed >= 1 && iseed <= 2147483646) {
    state.seed = static_cast<std::uint32_t>(iseed);
    state.established = true;
  } else if (iseed == 0) {
    state.seed = clock_seed();
    state.established = true;
  } else {
    establish();  // ignored, but a first call still puts a seed in force
  }
}

void R1SEDQ(std::int32_t& iseed) {
  if (!state.established) establish();
  iseed = static_cast<std::int32_t>(state.seed);
}

void RNUN(std::int32_t nr, float* r) {
  if (nr < 1) {
    RoutineScope scope("RNUN");
    std::int32_t code = 1;
    E1RNGI(nr, "NR", 1, -1, code);
    return;
  }
  if (!state.established) establish();
  for (std::int32_t i = 0; i < nr; ++i) r[i] = step();
}

}  // namespace vrax
