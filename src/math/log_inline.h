// log written out at its call site, for a caller whose calls are frequent
// enough that the call and the choice of variant show: the separate
// variant's steps inline, which give the bits of log in either variant
// (math/variant.h); the rare arguments go to log's own out-of-line paths.
#pragma once

#include "math/log_kernel.h"

namespace vrax::math {

[[gnu::always_inline]] inline double log_inline(double x) { return detail::log_of<false>(x); }

}  // namespace vrax::math
