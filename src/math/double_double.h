// A value held as the unevaluated sum hi + lo of two doubles (a
// double-double), as the error-free transformations of
// math/exact_arithmetic.h return it and the tables of the elementary
// functions store it.  T is a vector of doubles for the same in each lane.
#pragma once

namespace vrax::math {

template <class T>
struct Unevaluated {
  T hi{}, lo{};
  constexpr T value() const { return hi + lo; }
};

using DoubleDouble = Unevaluated<double>;

}  // namespace vrax::math
