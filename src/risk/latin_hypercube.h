// Latin hypercube designs from the keyed generator (McKay, Beckman and
// Conover, Technometrics 21, 1979): in each column the n strata [k/n,
// (k+1)/n) hold one value each, uniform within its stratum.
//
// A design of n rows from position p takes the n positions p .. p + n - 1;
// row i is position q = p + i.  Column c (c < 65536) of row q takes block
// (q, kLatinHypercube, c): words 0 and 1 give step i of the column's
// inside-out Fisher-Yates shuffle (Durstenfeld), the index s in 0 .. i by
// Lemire's multiply-and-reject on 64 bits, s = floor(m i' / 2^64) with i' =
// i + 1 and m the two words; words 2 and 3 give the offset v in [0, 1) on
// the 2^-53 grid.  A rejected m (probability below i'/2^64) is replaced by
// words 0 and 1, then 2 and 3, of blocks (q, kLatinHypercube, 2^23 + c +
// 2^16 r), r = 0, 1, ...  The value of row i is (pi_c(i) + v) / n, moved by
// at most a few ulps so that floor(n u) = pi_c(i) holds in double
// arithmetic.  A design is thus a function of (seed, stream, p, n, d):
// designs at p, p + n, p + 2n ... (consecutive calls) are independent
// replicates, and a design is not the concatenation of smaller ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "keyed/blocks.h"
#include "math/double_bits.h"
#include "math/uint128.h"

namespace vrax::risk {

constexpr std::int64_t kMaxLatinColumns = 65536;

// Step i' = i + 1 choices of the shuffle from the 64-bit m, or false where m
// falls in the rejected part.
inline bool bounded_index(std::uint64_t m, std::uint64_t choices, std::uint64_t& index) {
  const math::UInt128 p = math::product(m, choices);
  if (p.lo < choices) {
    const std::uint64_t threshold = (0 - choices) % choices;
    if (p.lo < threshold) return false;
  }
  index = p.hi;
  return true;
}

// The value of stratum k of n with offset v: the double nearest (k + v) / n
// moved until floor(n u) = k.
inline double stratum_value(std::uint64_t k, std::uint64_t n, double v) {
  const double dn = math::double_of_uint64(n);
  const double dk = math::double_of_uint64(k);
  double u = (dk + v) / dn;
  // u is positive and below 1: its neighbours are its bits less or plus 1.
  while (u > 0.0 && std::floor(dn * u) > dk) u = math::from_bits(math::bits_of(u) - 1);
  while (std::floor(dn * u) < dk) u = math::from_bits(math::bits_of(u) + 1);
  return u;
}

// Fills out[c n + i] for c < d, i < n; perm is scratch of n words.
inline void latin_hypercube(const keyed::Key& key, std::uint64_t p, std::uint64_t n, int d, double* out,
                            std::vector<std::uint32_t>& perm) {
  perm.resize(n);
  for (int c = 0; c < d; ++c) {
    double* col = out + static_cast<std::size_t>(c) * n;
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint64_t q = p + i;
      const keyed::Words4 w = keyed::block(key, q, keyed::Kind::kLatinHypercube, static_cast<std::uint32_t>(c));
      col[i] = keyed::unit_of_bits(keyed::word_pair(w.w[2], w.w[3]));
      std::uint64_t s = 0;
      if (i > 0 && !bounded_index(keyed::word_pair(w.w[0], w.w[1]), i + 1, s)) {
        bool found = false;
        for (std::uint32_t r = 0; r < 128 && !found; ++r) {
          const keyed::Words4 e = keyed::block(key, q, keyed::Kind::kLatinHypercube,
                                               (1u << 23) + static_cast<std::uint32_t>(c) + (r << 16));
          found = bounded_index(keyed::word_pair(e.w[0], e.w[1]), i + 1, s) ||
                  bounded_index(keyed::word_pair(e.w[2], e.w[3]), i + 1, s);
        }
        if (!found) throw keyed::DrawsExhausted{};
      }
      perm[i] = perm[s];
      perm[s] = static_cast<std::uint32_t>(i);
    }
    for (std::uint64_t i = 0; i < n; ++i) col[i] = stratum_value(perm[i], n, col[i]);
  }
}

}  // namespace vrax::risk
