// The keyed generator's blocks: block (j, kind, a) of a generator with key
// `seed` and substream `stream` is Philox4x32-10 of
//   counter (j mod 2^32, j div 2^32, stream, kind 2^24 + a),
//   key     (seed mod 2^32, seed div 2^32).
// Each sampler has its own kind (the table below, frozen), so no two
// samplers share a block.  The value at position i takes its first words
// from block (j(i), kind, 0), where j(i) is the sampler's packing (values
// per block), and any further words from blocks (i, kind, a), a = 1, 2, ...,
// each block's words in the order w0 .. w3 (class Draws).  A value is thus a
// function of (seed, stream, i, parameters) alone.
#pragma once

#include <cstdint>

#include "keyed/philox.h"
#include "math/double_bits.h"

namespace vrax::keyed {

// The sampler kinds (block counter word 3, bits 24 to 31).  Frozen: a kind
// once given is never reused for another sampler or another packing.
enum class Kind : std::uint32_t {
  kBits = 0,
  kUniform = 1,
  kUniformF32 = 2,
  kIntegers = 3,
  kNormal = 4,
  kNormalF32 = 5,
  kLognormal = 6,
  kExponential = 7,
  kGamma = 8,
  kBeta = 9,
  kChiSquare = 10,
  kStudentT = 11,
  kWeibull = 12,
  kTriangular = 13,
  kPert = 14,
  kPoisson = 15,
  kBinomial = 16,
  kGeometric = 17,
  kBernoulli = 18,
  kMultivariateNormal = 19,
  kChoice = 20,
  kPermutation = 21,
  kLatinHypercube = 22,
  // Inversion of the risk toolkit's distributions (vrax_dist_sample).
  kDistribution = 23,
  // The seeds of spawned generators (vrax_gen_spawn), not a sampler.
  kSpawn = 255,
};

// The number of further blocks one value may take: a reaching 2^24 ends the
// call with VRAX_EFAIL.
constexpr std::uint32_t kMaxBlocksPerValue = 1u << 24;

struct Key {
  std::uint64_t seed;
  std::uint32_t stream;
};

[[gnu::always_inline]] inline Words4 block(const Key& key, std::uint64_t j, Kind kind,
                                           std::uint32_t a) {
  const std::uint32_t counter[4] = {static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(j >> 32),
                                    key.stream, (static_cast<std::uint32_t>(kind) << 24) + a};
  const std::uint32_t k[2] = {static_cast<std::uint32_t>(key.seed),
                              static_cast<std::uint32_t>(key.seed >> 32)};
  return philox4x32_10(counter, k);
}

// 64 bits from two words, the first the low half.
[[gnu::always_inline]] inline std::uint64_t word_pair(std::uint32_t low, std::uint32_t high) {
  return static_cast<std::uint64_t>(low) | static_cast<std::uint64_t>(high) << 32;
}

// A uniform double in [0, 1) on the grid of 2^-53: the top 53 of 64 bits.
// The conversion is exact (below 2^53) and uses no x87 instruction.
[[gnu::always_inline]] inline double unit_of_bits(std::uint64_t bits) {
  return math::double_of_uint64(bits >> 11) * 0x1p-53;
}

// Thrown when a value would need block a = 2^24; the entry point turns it
// into VRAX_EFAIL.  No sampler comes near it: each of its rejection steps
// accepts with probability above 1/2, so 2^24 blocks fail with probability
// below 2^-(2^24).
struct DrawsExhausted {};

// The words of the value at position i of one sampler: first the words it
// was given from its first block, then blocks (i, kind, 1), (i, kind, 2) ...
class Draws {
 public:
  Draws(const Key& key, Kind kind, std::uint64_t i, const std::uint32_t* first = nullptr,
        int first_count = 0)
      : key_(key), kind_(kind), i_(i), first_(first), left_in_first_(first_count) {}

  std::uint32_t word() {
    if (left_in_first_ > 0) {
      --left_in_first_;
      return *first_++;
    }
    if (used_ == 4) refill();
    return words_.w[used_++];
  }
  std::uint64_t bits64() {
    const std::uint32_t low = word();
    return word_pair(low, word());
  }
  // [0, 1), from the next two words.
  double unit() { return unit_of_bits(bits64()); }
  // (0, 1]: 1 - unit(), exact; for logarithms.
  double open_unit() { return 1.0 - unit(); }

 private:
  [[gnu::noinline]] void refill() {
    if (next_a_ == kMaxBlocksPerValue) throw DrawsExhausted{};
    words_ = block(key_, i_, kind_, next_a_++);
    used_ = 0;
  }

  Key key_;
  Kind kind_;
  std::uint64_t i_;
  const std::uint32_t* first_;
  int left_in_first_;
  std::uint32_t next_a_ = 1;
  int used_ = 4;
  Words4 words_{};
};

}  // namespace vrax::keyed
