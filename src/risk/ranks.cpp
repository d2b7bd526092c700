// The order by a least-significant-digit radix sort of 64-bit keys that
// order like the doubles (eight passes of a byte, each stable, skipped where
// every key has the same byte), so that equal values keep their rows' order.
#include "risk/ranks.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace vrax::risk {
namespace {

std::uint64_t ordered_key(double v) {
  const std::uint64_t b = std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v);
  return (b >> 63) != 0 ? ~b : b | 0x8000000000000000u;
}

}  // namespace

void sort_order(std::int64_t n, const double* x, std::vector<std::uint32_t>& order) {
  const auto un = static_cast<std::size_t>(n);
  std::vector<std::uint64_t> key(un), key2(un);
  std::vector<std::uint32_t> other(un);
  order.resize(un);
  for (std::size_t i = 0; i < un; ++i) {
    key[i] = ordered_key(x[i]);
    order[i] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::array<std::size_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (std::size_t i = 0; i < un; ++i)
    for (int pass = 0; pass < 8; ++pass) ++counts[static_cast<std::size_t>(pass)][(key[i] >> (8 * pass)) & 0xFF];
  for (int pass = 0; pass < 8; ++pass) {
    auto& c = counts[static_cast<std::size_t>(pass)];
    if (un == 0 || c[(key[0] >> (8 * pass)) & 0xFF] == un) continue;  // one byte value: no move
    std::size_t start = 0;
    for (std::size_t& v : c) {
      const std::size_t count = v;
      v = start;
      start += count;
    }
    for (std::size_t i = 0; i < un; ++i) {
      const std::size_t slot = c[(key[i] >> (8 * pass)) & 0xFF]++;
      key2[slot] = key[i];
      other[slot] = order[i];
    }
    key.swap(key2);
    order.swap(other);
  }
}

void midranks(std::int64_t n, const double* x, const std::vector<std::uint32_t>& order,
              std::vector<double>& rank) {
  const auto un = static_cast<std::size_t>(n);
  rank.resize(un);
  std::size_t k = 0;
  while (k < un) {
    std::size_t end = k + 1;
    while (end < un && x[order[end]] == x[order[k]]) ++end;
    // Positions k .. end-1 (ranks k+1 .. end) share their mean, (k + 1 + end) / 2.
    const double mid = 0.5 * (static_cast<double>(k + 1) + static_cast<double>(end));
    for (std::size_t m = k; m < end; ++m) rank[order[m]] = mid;
    k = end;
  }
}

}  // namespace vrax::risk
