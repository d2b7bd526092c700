// exp written out at its call site, for a caller whose calls are frequent
// enough that the call and the choice of variant show: the separate
// variant's steps inline, which give the bits of exp in either variant
// (math/variant.h); the rare arguments go to exp's own out-of-line path.
#pragma once

#include "math/exp_kernel.h"

namespace vrax::math {

[[gnu::always_inline]] inline double exp_inline(double x) { return detail::exp_of<false>(x, 0.0); }

}  // namespace vrax::math
