// Samples for the statistics benchmarks that change from one iteration to
// the next: a pool four times the largest sample, read from a different
// offset at each iteration.  Sorting the same small array over and over lets
// the branch predictor learn its comparisons, which would make small N look
// cheaper per element than they are.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace vrax_bench {

class RotatingSample {
 public:
  static constexpr std::size_t kLargest = 32767;
  static constexpr std::size_t kOffsets = 16;

  // Values uniform on (lo, hi); y, when asked for, is x plus a second uniform
  // on (0, 1), for correlated pairs.
  RotatingSample(unsigned seed, float lo, float hi) : x_(4 * kLargest), y_(4 * kLargest) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> u(lo, hi), v(0.0f, 1.0f);
    for (std::size_t i = 0; i < x_.size(); ++i) {
      x_[i] = u(engine);
      y_[i] = x_[i] + v(engine);
    }
  }

  // The offset of the I-th of kOffsets windows of N values.
  static std::size_t offset(std::size_t i, std::size_t n) { return (i % kOffsets) * (3 * kLargest - 1 + kLargest - n) / (kOffsets - 1); }

  // Walks the windows of N values, one per iteration.
  class Cursor {
   public:
    Cursor(const RotatingSample& s, std::size_t n) : s_(s), n_(n) {}
    const float* x() const { return s_.x_.data() + offset(i_, n_); }
    const float* y() const { return s_.y_.data() + offset(i_, n_); }
    void next() { ++i_; }

   private:
    const RotatingSample& s_;
    std::size_t n_, i_ = 0;
  };

 private:
  std::vector<float> x_, y_;
};

}  // namespace vrax_bench
