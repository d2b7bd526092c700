// Indices drawn with probabilities proportional to weights, by Walker's alias
// method ("An efficient method for generating discrete random variables with
// general distributions", 1977) with Vose's construction of the table
// ("A linear algorithm for generating random numbers with a given
// distribution", 1991): column c, exactly uniform over the k columns
// (index_below), is kept with probability threshold[c] / 2^53 and otherwise
// gives its alias.  The table takes 16 bytes and O(1) work per weight.
#pragma once

#include <cstdint>
#include <vector>

#include "keyed/blocks.h"
#include "keyed/index_below.h"
#include "math/double_bits.h"

namespace vrax::keyed {

class AliasTable {
 public:
  // For k >= 1 finite weights >= 0 of positive sum.
  AliasTable(const double* weights, std::int64_t k) : threshold_(static_cast<std::size_t>(k)),
                                                      alias_(static_cast<std::size_t>(k)) {
    const std::size_t n = threshold_.size();
    // Scaled by the largest weight first, so that the sum of finite weights
    // cannot overflow; the column of the largest weight stands in for any
    // column that rounding leaves over.
    double largest = 0.0;
    std::size_t heaviest = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (weights[i] > largest) largest = weights[i], heaviest = i;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += weights[i] / largest;
    const double scale = math::double_of_uint64(n) / sum;
    std::vector<double> mass(n);
    std::vector<std::uint64_t> small, large;
    for (std::size_t i = 0; i < n; ++i) {
      mass[i] = weights[i] / largest * scale;
      (mass[i] < 1.0 ? small : large).push_back(i);
    }
    while (!small.empty() && !large.empty()) {
      const std::uint64_t s = small.back(), l = large.back();
      small.pop_back();
      set(s, mass[s], l);
      mass[l] = (mass[l] + mass[s]) - 1.0;
      if (mass[l] < 1.0) {
        large.pop_back();
        small.push_back(l);
      }
    }
    // What is left has mass 1 but for rounding; a weight of 0 keeps 0.
    for (const std::uint64_t l : large) set(l, 1.0, l);
    for (const std::uint64_t s : small) set(s, weights[s] > 0.0 ? 1.0 : 0.0, heaviest);
  }

  std::int64_t operator()(Draws& d) const {
    const std::uint64_t c = threshold_.size() == 1 ? 0 : index_below(d, threshold_.size());
    if ((d.bits64() >> 11) < threshold_[c]) return static_cast<std::int64_t>(c);
    return static_cast<std::int64_t>(alias_[c]);
  }

 private:
  // Kept with probability mass in [0, 1], rounded to the grid of 2^-53.
  void set(std::uint64_t column, double mass, std::uint64_t alias) {
    const double t = mass >= 1.0 ? 0x1p53 : mass * 0x1p53 + 0.5;
    threshold_[column] = static_cast<std::uint64_t>(static_cast<std::int64_t>(t));
    alias_[column] = alias;
  }

  std::vector<std::uint64_t> threshold_;
  std::vector<std::uint64_t> alias_;
};

}  // namespace vrax::keyed
