// The state of a keyed stream: SplitMix64's finaliser (Steele, Lea and
// Flood's mixing function, with Stafford's constants) spreads consecutive
// keys over the whole cycle, and the mixed value is reduced to a state
// 1 .. 2^31 - 2.  Part of the frozen behaviour: a key gives the same stream
// in every release.
#pragma once

#include <cstdint>

namespace vrax::modern {

constexpr std::uint64_t splitmix64(std::uint64_t key) {
  std::uint64_t z = key + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

constexpr std::int32_t state_of_key(std::uint64_t key) {
  return static_cast<std::int32_t>(1 + splitmix64(key) % 2147483646u);
}

}  // namespace vrax::modern
