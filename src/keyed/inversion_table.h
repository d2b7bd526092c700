// The sequential search of a discrete distribution function from 0 (the
// inversion of the Poisson and binomial samplers), as a table made once per
// fill: F(0), F(1), ... as the search forms them (the same sums in the same
// order, so the same bits), and a guide table (Chen and Asau, "On
// generating random variates from an empirical distribution", 1974): the
// first k with F(k) > j / 128 for each j, where the search for a u in
// [j / 128, (j + 1) / 128) starts.  A value then takes a look-up and a step
// or two in place of about lambda + 1 dependent steps and a mispredicted
// branch.  The table ends where the terms vanish or the sums stop growing;
// a u at or beyond its last sum (a chance of about 2^-52) is left to the
// search itself.
#pragma once

#include <cstdint>
#include <vector>

namespace vrax::keyed {

class InversionTable {
 public:
  static constexpr int kGuide = 128;
  // Terms beyond which the table is not made (the search goes on alone).
  static constexpr std::int64_t kLongest = 4096;

  // first = f(0); next(k, f) = f(k) from f(k - 1); `last` the largest count.
  // complete() is true where the table reaches the search's own end: a
  // term of 0 or the count `last`.
  template <class Next>
  InversionTable(double first, std::int64_t last, Next&& next) {
    double f = first, sum = first;
    sums_.push_back(sum);
    std::int64_t k = 0;
    for (;;) {
      if (f <= 0.0 || k == last) {
        complete_ = true;
        break;
      }
      if (k == kLongest) break;
      ++k;
      f = next(k, f);
      const double grown = sum + f;
      if (grown == sum && f > 0.0) break;  // the sums have stopped growing
      sum = grown;
      sums_.push_back(sum);
    }
    std::size_t at = 0;
    for (int j = 0; j < kGuide; ++j) {
      const double level = static_cast<double>(j) / kGuide;
      while (at + 1 < sums_.size() && !(sums_[at] > level)) ++at;
      guide_[j] = static_cast<std::uint16_t>(at);
    }
  }

  // The first k with u < F(k) within the table; false (k unset) where u
  // lies at or beyond the last sum and the table is not complete.
  bool find(double u, std::int64_t& k) const {
    std::size_t at = guide_[static_cast<int>(u * kGuide)];
    const std::size_t end = sums_.size() - 1;
    while (at < end && u >= sums_[at]) ++at;
    if (u < sums_[at] || complete_) {
      k = static_cast<std::int64_t>(at);
      return true;
    }
    return false;
  }

 private:
  std::vector<double> sums_;
  std::uint16_t guide_[kGuide];
  bool complete_ = false;
};

}  // namespace vrax::keyed
