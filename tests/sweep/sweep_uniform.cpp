// The seed, uniform and triangular exports with every combination of
// hostile arguments.
#include <algorithm>
#include <cmath>

#include "sweep/sweep_cases.h"
#include "vraxdll.h"

namespace vrax::sweep {
namespace {

// The seeds sit on both sides of each end of the range 1 to 2147483646, which the check below
// takes as valid: 0 and INT32_MAX are the nearest values outside it.
const std::vector<std::int32_t> kSeeds = {INT32_MIN, -1, 0, 1, 2, 2147483646, INT32_MAX};

// The call leaves its findings as one string, the seed in force and the deviate's bits separated
// by a space, and the judge takes that string apart again.
TEST(Sweep, SeedsThenDraws) {
  expect_all_sound(kSeeds.size(), [](std::size_t i) {
    const std::int32_t seed = kSeeds[i];
    return std::make_unique<CallCase>(
        "VRAXSETSEED(" + std::to_string(seed) + ")",
        [seed](std::string& result) {
          VRAXSETSEED(&seed);
          // The seed is read before the draw, so that the judge sees what VRAXSETSEED put in force
          // and not the state after a deviate.
          const std::int32_t in_force = VRAXGETSEED();
          const float a = 0.0f, b = 1.0f;
          const float u = VRAXUNIFORM(&a, &b);
          result = std::to_string(in_force) + " " + bits_of(u);
        },
        [seed](const std::string& result) -> std::string {
          // std::stol stops at the space, so it reads only the seed; the deviate's bits are
          // whatever follows that space.
          const long in_force = std::stol(result);
          const float u = float_of(result.substr(result.find(' ') + 1));
          if (in_force < 1 || in_force > 2147483646) return "VRAXGETSEED gave " + std::to_string(in_force);
          // Only a seed from 1 to 2147483646 must be kept as given. For the others, such as 0 or
          // -1, the previous check asks merely that some seed in that range is in force.
          if (seed >= 1 && seed <= 2147483646 && in_force != seed) return "the seed was not put in force";
          // Both ends are excluded, and the negated form makes a NaN fail too.
          if (!(u > 0.0f && u < 1.0f)) return "a uniform deviate outside (0, 1): " + show(u);
          return {};
        });
  });
}

TEST(Sweep, Uniform) {
  const std::vector<std::size_t> sizes = {kReals.size(), kReals.size()};
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    const float a = kReals[d[0]], b = kReals[d[1]];
    // Adding 1 keeps the seed from being 0 for the first combination and gives each combination
    // its own seed.
    const std::int32_t seed = static_cast<std::int32_t>(i + 1);
    return std::make_unique<CallCase>(
        "VRAXUNIFORM(" + show(a) + ", " + show(b) + ")",
        [=](std::string& result) {
          // Seeding within the call itself makes the deviate depend on this combination alone, not
          // on which cases ran earlier.
          VRAXSETSEED(&seed);
          result = bits_of(VRAXUNIFORM(&a, &b));
        },
        [=](const std::string& result) -> std::string {
          const float x = float_of(result);
          // The limits may come in either order: a = 5, b = 2 accepts results from 2 to 5, ends
          // included. With an infinite or NaN limit any result passes, while a NaN from finite
          // limits fails.
          if (std::isfinite(a) && std::isfinite(b) && !(x >= std::min(a, b) && x <= std::max(a, b)))
            return "a deviate outside its limits: " + show(x);
          return {};
        });
  });
}

TEST(Sweep, Triangular) {
  const std::vector<std::size_t> sizes = {kReals.size(), kReals.size(), kReals.size()};
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    // The second digit selects c, the middle argument of the call, and the third selects b.
    const float a = kReals[d[0]], c = kReals[d[1]], b = kReals[d[2]];
    const std::int32_t seed = static_cast<std::int32_t>(i + 1);
    return std::make_unique<CallCase>(
        "VRAXTRIANG(" + show(a) + ", " + show(c) + ", " + show(b) + ")",
        [=](std::string& result) {
          VRAXSETSEED(&seed);
          result = bits_of(VRAXTRIANG(&a, &c, &b));
        },
        [=](const std::string& result) -> std::string {
          const float x = float_of(result);
          // Only properly ordered arguments are judged, such as a = 0, c = 1, b = 3. The
          // comparisons also rule out a NaN or infinite c, since it must lie between two finite
          // limits. The case a = b is left unjudged.
          if (std::isfinite(a) && std::isfinite(b) && a < b && a <= c && c <= b && !(x >= a && x <= b))
            return "a deviate outside its limits: " + show(x);
          return {};
        });
  });
}

}  // namespace
}  // namespace vrax::sweep
