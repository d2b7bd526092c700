// The width of the vector lanes a fill runs in: body.template
// operator()<N>() with N = 4 in code compiled for AVX2 where the processor
// has it, N = 2 (SSE2) elsewhere.  The lane versions of log and exp give
// the same bits at either width, so the choice changes only the speed.
#pragma once

#include "math/lanes.h"

namespace vrax::detail {
#if defined(VRAX_MATH_LANES_AVX2)
template <class Body>
[[gnu::target("avx2"), gnu::flatten]] void in_four_lanes(Body& body) {
  body.template operator()<4>();
}
#endif
template <class Body>
[[gnu::flatten]] void in_two_lanes(Body& body) {
  body.template operator()<2>();
}
}  // namespace vrax::detail

namespace vrax::modern {

template <class Body>
void by_lane_width(Body&& body) {
#if defined(VRAX_MATH_LANES_AVX2)
  if (__builtin_cpu_supports("avx2")) return detail::in_four_lanes(body);
#endif
  detail::in_two_lanes(body);
}

}  // namespace vrax::modern
