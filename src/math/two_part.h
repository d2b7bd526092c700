// A value held as the unevaluated sum of two doubles, hi + lo.
#pragma once

namespace vrax::math::detail {

struct TwoPart {
  double hi, lo;
};

}  // namespace vrax::math::detail
