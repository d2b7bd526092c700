// The common part of the fills: the checks every fill makes in the same
// order (the stream, the count, then its own parameters and arrays), and a
// working copy of the stream that is stored back only on success.
#pragma once

#include <cstdint>
#include <string_view>

#include "errors/report_capture.h"
#include "modern/status.h"
#include "random/uniform.h"
#include "random/uniform_block.h"
#include "vrax.h"

namespace vrax::modern {

// out[i] = f(u[i]) for i < count.  The function object is a copy and the
// arrays do not overlap, so the compiler may keep everything in registers
// and run the loop in vector lanes.
template <class T, class F>
inline void map_uniforms(T* __restrict out, const float* __restrict u, std::int64_t count, F f) {
  for (std::int64_t i = 0; i < count; ++i) out[i] = f(u[i]);
}

class Fill {
 public:
  Fill(std::string_view routine, vrax_stream* s, std::int64_t n) : routine_(routine), s_(s), n_(n) {}

  // The stream and the count n (0 .. 2^31 - 1).
  std::int32_t check_stream_and_count() const {
    if (const std::int32_t status = check_stream(routine_, s_)) return status;
    return check_count(routine_, "n", n_, 0, kMaxCount);
  }
  std::int32_t number(std::string_view name, float value) const {
    return check_number(routine_, name, value);
  }
  std::int32_t triangle(float a, float c, float b) const { return check_triangle(routine_, a, c, b); }
  std::int32_t array(std::string_view name, const void* out) const {
    return check_array(routine_, name, out, n_);
  }
  // A parameter that the export would reject: its report, as the library
  // prints it, is formed by `raise` through the error stack.
  template <class Raise>
  std::int32_t rejected(Raise&& raise) const {
    return fail(VRAX_EARG, capture_report(std::forward<Raise>(raise)));
  }

  std::int64_t count() const { return n_; }
  std::uint32_t state() const { return static_cast<std::uint32_t>(s_->state); }
  detail::LocalStream stream() const { return {state()}; }
  void store(std::uint32_t state) const { s_->state = static_cast<std::int32_t>(state); }
  void store(const detail::LocalStream& stream) const { store(stream.state); }

  // Calls use(u, first, count) for the next n deviates of `stream` in
  // pieces: u[0 .. count) are the deviates for the results first ..
  // first + count - 1.
  template <class Use>
  void by_uniforms(detail::LocalStream& stream, Use&& use) const {
    for_uniform_pieces(stream, n_, use);
  }

 private:
  std::string_view routine_;
  vrax_stream* s_;
  std::int64_t n_;
};

}  // namespace vrax::modern
