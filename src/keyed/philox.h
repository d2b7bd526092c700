// Philox4x32-10, the counter-based generator of Salmon, Moraes, Dror and
// Shaw ("Parallel random numbers: as easy as 1, 2, 3", SC 2011): ten rounds
// of a bijection of a 128-bit counter under a 64-bit key.  Each round
// multiplies two of the four words by fixed odd constants, keeps both halves
// of the 64-bit products, and mixes the high halves with the other two words
// and the round key; the key advances by two Weyl constants between rounds.
//
// Integer arithmetic only, so every build and every CPU gives the same
// words.  This is the scalar form; the fills run the same rounds in vector
// lanes (keyed/philox_lanes.h) and are checked against it.
#pragma once

#include <cstdint>

namespace vrax::keyed {

// The round multipliers and the key's Weyl increments (the golden ratio and
// sqrt(3) - 1, scaled to 32 bits), as published.
constexpr std::uint32_t kPhiloxMultiplier0 = 0xD2511F53u;
constexpr std::uint32_t kPhiloxMultiplier1 = 0xCD9E8D57u;
constexpr std::uint32_t kPhiloxWeyl0 = 0x9E3779B9u;
constexpr std::uint32_t kPhiloxWeyl1 = 0xBB67AE85u;
constexpr int kPhiloxRounds = 10;

struct Words4 {
  std::uint32_t w[4];
};

[[gnu::always_inline]] inline Words4 philox4x32_10(const std::uint32_t counter[4],
                                                   const std::uint32_t key[2]) {
  std::uint32_t c0 = counter[0], c1 = counter[1], c2 = counter[2], c3 = counter[3];
  std::uint32_t k0 = key[0], k1 = key[1];
  for (int round = 0; round < kPhiloxRounds; ++round) {
    if (round > 0) {
      k0 += kPhiloxWeyl0;
      k1 += kPhiloxWeyl1;
    }
    const std::uint64_t p0 = static_cast<std::uint64_t>(kPhiloxMultiplier0) * c0;
    const std::uint64_t p1 = static_cast<std::uint64_t>(kPhiloxMultiplier1) * c2;
    const std::uint32_t n0 = static_cast<std::uint32_t>(p1 >> 32) ^ c1 ^ k0;
    const std::uint32_t n2 = static_cast<std::uint32_t>(p0 >> 32) ^ c3 ^ k1;
    c1 = static_cast<std::uint32_t>(p1);
    c3 = static_cast<std::uint32_t>(p0);
    c0 = n0;
    c2 = n2;
  }
  return {{c0, c1, c2, c3}};
}

}  // namespace vrax::keyed
