// The keyed generator's set-up, jumps, spawned children, the bijection
// itself, and the two packings that fix the layout: raw words (kind 0, four
// values a block) and uniform doubles (kind 1, two values a block).
#include <cmath>
#include <cstdint>
#include <string>

#include "keyed/blocks.h"
#include "keyed/philox.h"
#include "keyed/philox_lanes.h"
#include "modern/entry.h"
#include "modern/keyed_fill.h"
#include "modern/status.h"
#include "vrax.h"

namespace vrax::modern {

std::string reserved_report(std::string_view routine, std::uint32_t value) {
  return terminal_report(routine, VRAX_ESTATE,
                         "g->reserved = " + std::to_string(value) +
                             ".  g->reserved must be 0.  A generator is set up by vrax_gen_init "
                             "or vrax_gen_spawn.");
}

std::string position_report(std::string_view routine, std::uint64_t position, std::int64_t n) {
  return terminal_report(routine, VRAX_ECOUNT,
                         "g->position = " + std::to_string(position) + " and n = " +
                             std::to_string(n) +
                             ".  The position after the call must not exceed 18446744073709551615.");
}

std::string exhausted_report(std::string_view routine, std::uint64_t position) {
  return terminal_report(routine, VRAX_EFAIL,
                         "A value of the fill from position " + std::to_string(position) +
                             " needed more than 16777216 blocks of draws.");
}

std::int32_t check_generator_and_count(std::string_view routine, const vrax_gen* g, std::int64_t n) {
  if (g == nullptr) return check_array(routine, "g", g, 1);
  if (g->reserved != 0) return fail(VRAX_ESTATE, reserved_report(routine, g->reserved));
  if (const std::int32_t status = check_count(routine, "n", n, 0, kMaxKeyedCount)) return status;
  if (static_cast<std::uint64_t>(n) > ~std::uint64_t{0} - g->position)
    return fail(VRAX_ECOUNT, position_report(routine, g->position, n));
  return VRAX_OK;
}

std::int32_t KeyedFill::argument(std::string_view text) const {
  return fail(VRAX_EARG, terminal_report(routine_, VRAX_EARG, text));
}

}  // namespace vrax::modern

using vrax::modern::entry;
using vrax::modern::KeyedFill;

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_gen_init(vrax_gen* g, uint64_t seed, uint32_t stream) {
  return entry([&] {
    if (g == nullptr) return vrax::modern::check_array("vrax_gen_init", "g", g, 1);
    *g = vrax_gen{seed, stream, 0, 0};
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_jump(vrax_gen* g, int64_t k) {
  return entry([&] {
    constexpr const char* kName = "vrax_gen_jump";
    if (g == nullptr) return vrax::modern::check_array(kName, "g", g, 1);
    if (g->reserved != 0) return vrax::modern::fail(VRAX_ESTATE, vrax::modern::reserved_report(kName, g->reserved));
    const std::uint64_t p = g->position;
    const std::uint64_t magnitude = k < 0 ? 0 - static_cast<std::uint64_t>(k) : static_cast<std::uint64_t>(k);
    if (k < 0 ? magnitude > p : magnitude > ~std::uint64_t{0} - p)
      return vrax::modern::fail(
          VRAX_ECOUNT, vrax::modern::terminal_report(
                           kName, VRAX_ECOUNT,
                           "g->position = " + std::to_string(p) + " and k = " + std::to_string(k) +
                               ".  The position after the jump must lie in 0 to 18446744073709551615."));
    g->position = k < 0 ? p - magnitude : p + magnitude;
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_philox4x32_10(const uint32_t counter[4], const uint32_t key[2],
                                              uint32_t out[4]) {
  return entry([&] {
    constexpr const char* kName = "vrax_philox4x32_10";
    if (counter == nullptr) return vrax::modern::check_array(kName, "counter", counter, 4);
    if (key == nullptr) return vrax::modern::check_array(kName, "key", key, 2);
    if (out == nullptr) return vrax::modern::check_array(kName, "out", out, 4);
    const vrax::keyed::Words4 w = vrax::keyed::philox4x32_10(counter, key);
    for (int i = 0; i < 4; ++i) out[i] = w.w[i];
    return static_cast<int32_t>(VRAX_OK);
  });
}

// The child's seed is words 0 and 1 of block (k, kSpawn, 0) of the parent:
// Philox4x32-10 of counter (k mod 2^32, k div 2^32, stream, 255 2^24) under
// the parent's seed.  Distinct (stream, k) give distinct 128-bit blocks; the
// 64 bits kept behave as random, so m generators of a spawn tree share a
// seed with probability about m^2 / 2^65.
VRAX_API int32_t VRAX_CALL vrax_gen_spawn(const vrax_gen* parent, uint64_t k, vrax_gen* child) {
  return entry([&] {
    constexpr const char* kName = "vrax_gen_spawn";
    if (parent == nullptr) return vrax::modern::check_array(kName, "parent", parent, 1);
    if (child == nullptr) return vrax::modern::check_array(kName, "child", child, 1);
    if (parent->reserved != 0)
      return vrax::modern::fail(VRAX_ESTATE, vrax::modern::reserved_report(kName, parent->reserved));
    const vrax::keyed::Words4 w =
        vrax::keyed::block({parent->seed, parent->stream}, k, vrax::keyed::Kind::kSpawn, 0);
    *child = vrax_gen{vrax::keyed::word_pair(w.w[0], w.w[1]), 0, 0, 0};
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_bits(vrax_gen* g, int64_t n, uint32_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_bits", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each<4>(
        vrax::keyed::Kind::kBits, out,
        [](const std::uint32_t* w, std::uint32_t& r) {
          r = w[0];
          return true;
        },
        [](vrax::keyed::Draws& d) { return d.word(); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_uniform(vrax_gen* g, int64_t n, double a, double b, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_uniform", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.finite("a", a)) return status;
    if (const int32_t status = fill.finite("b", b)) return status;
    const double width = b - a;
    if (!std::isfinite(width))
      return fill.argument("a = " + std::to_string(a) + " and b = " + std::to_string(b) +
                           ".  b - a must be finite.");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::Key key = fill.key();
    return fill.each<2>(
        vrax::keyed::Kind::kUniform, out,
        [&key, a, width](std::uint64_t j, std::uint64_t blocks, double* o) {
          return static_cast<std::uint64_t>(vrax::keyed::uniform_blocks(
              key, j, vrax::keyed::Kind::kUniform, static_cast<std::size_t>(blocks < (1u << 20) ? blocks : (1u << 20)),
              a, width, o));
        },
        [a, width](const std::uint32_t* w, double& r) {
          r = a + width * vrax::keyed::unit_of_bits(vrax::keyed::word_pair(w[0], w[1]));
          return true;
        },
        [a, width](vrax::keyed::Draws& d) { return a + width * d.unit(); });
  });
}

}  // extern "C"
