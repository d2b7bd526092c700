// The width of the vector lanes a fill runs in: body.template
// operator()<N>() with N = 4 in code compiled for AVX2 where the processor
// has it, N = 2 (SSE2) elsewhere.  The lane versions of log and exp give
// the same bits at either width, so the choice changes only the speed.
#pragma once

#include "math/lanes.h"

namespace vrax::modern {

namespace detail_lanes {
#if defined(VRAX_MATH_LANES_AVX2)
template <class Body>
[[gnu::target("avx2"), gnu::flatten]] void wide(Body& body) {
  body.template operator()<4>();
}
#endif
template <class Body>
[[gnu::flatten]] void narrow(Body& body) {
  body.template operator()<2>();
}
}  // namespace detail_lanes

template <class Body>
void by_lane_width(Body&& body) {
#if defined(VRAX_MATH_LANES_AVX2)
  if (__builtin_cpu_supports("avx2")) return detail_lanes::wide(body);
#endif
  detail_lanes::narrow(body);
}

}  // namespace vrax::modern
