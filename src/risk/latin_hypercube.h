// Latin hypercube designs from the keyed generator (McKay, Beckman and
// Conover, Technometrics 21, 1979): in each column the n strata [k/n,
// (k+1)/n) hold one value each, uniform within its stratum.
//
// A design of n rows from position p takes the n positions p .. p + n - 1;
// row i is position q = p + i.  Column c (c < 65536) of row q takes the two
// words 2h, 2h + 1 (h = q mod 2) of block (q div 2, kLatinHypercube, c) as
// a 64-bit m: step i of the column's inside-out Fisher-Yates shuffle
// (Durstenfeld) takes the index s = floor(m i' / 2^64) in 0 .. i, i' = i + 1,
// by Lemire's multiply-and-reject, and the offset v in [0, 1) from the top
// 53 bits of the remainder m i' mod 2^64, which is uniform on its grid of
// step i' whatever s is (row 0 has i' = 1: s = 0, v from m itself).  A
// rejected m (probability below i'/2^64) is replaced by words 0 and 1,
// then 2 and 3, of blocks (q, kLatinHypercube, 2^23 + c + 2^16 r), r = 0,
// 1, ...  The value of row i is (pi_c(i) + v) / n, moved by at most a few
// ulps so that floor(n u) = pi_c(i) holds in double arithmetic.  A design
// is thus a function of (seed, stream, p, n, d): designs at p, p + n, p +
// 2n ... (consecutive calls) are independent replicates, and a design is
// not the concatenation of smaller ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "keyed/blocks.h"
#include "math/double_bits.h"

namespace vrax::risk {

constexpr std::int64_t kMaxLatinColumns = 65536;

// Step i' = i + 1 choices of the shuffle from the 64-bit m: false where m
// falls in the rejected part; otherwise Lemire's floor(m i' / 2^64) and the
// remainder m i' mod 2^64, the 96-bit product formed from two 32 x 32-bit
// products (i' < 2^32).
[[gnu::always_inline]] inline bool bounded_index(std::uint64_t m, std::uint32_t choices, std::uint64_t& index,
                                                 std::uint64_t& rest) {
  const std::uint64_t low = (m & 0xFFFFFFFFu) * choices;
  const std::uint64_t high = (m >> 32) * choices + (low >> 32);
  rest = (high << 32) | (low & 0xFFFFFFFFu);
  if (rest < choices) {
    const std::uint64_t threshold = (0 - static_cast<std::uint64_t>(choices)) % choices;
    if (rest < threshold) return false;
  }
  index = high >> 32;
  return true;
}

// The value of stratum k of n with offset v: the double nearest (k + v) / n
// moved until floor(n u) = k.
inline double stratum_value(std::uint32_t k, double dn, double v) {
  // k < n <= 2^31 - 1: a signed conversion, exact on every build.
  const double dk = static_cast<double>(static_cast<std::int32_t>(k));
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
    keyed::Words4 w{};
    std::uint64_t have = ~std::uint64_t{0};
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint64_t q = p + i;
      if (q / 2 != have) {
        have = q / 2;
        w = keyed::block(key, have, keyed::Kind::kLatinHypercube, static_cast<std::uint32_t>(c));
      }
      const std::uint32_t h = static_cast<std::uint32_t>(q % 2) * 2;
      const auto choices = static_cast<std::uint32_t>(i + 1);
      std::uint64_t s = 0, rest = 0;
      if (!bounded_index(keyed::word_pair(w.w[h], w.w[h + 1]), choices, s, rest)) {
        bool found = false;
        for (std::uint32_t r = 0; r < 128 && !found; ++r) {
          const keyed::Words4 e = keyed::block(key, q, keyed::Kind::kLatinHypercube,
                                               (1u << 23) + static_cast<std::uint32_t>(c) + (r << 16));
          found = bounded_index(keyed::word_pair(e.w[0], e.w[1]), choices, s, rest) ||
                  bounded_index(keyed::word_pair(e.w[2], e.w[3]), choices, s, rest);
        }
        if (!found) throw keyed::DrawsExhausted{};
      }
      col[i] = keyed::unit_of_bits(rest);
      perm[i] = perm[s];
      perm[s] = static_cast<std::uint32_t>(i);
    }
    const double dn = math::double_of_uint64(n);
    for (std::uint64_t i = 0; i < n; ++i) col[i] = stratum_value(perm[i], dn, col[i]);
  }
}

}  // namespace vrax::risk
