// Values held as REAL: rounded to single precision where they are stored,
// read back as double so that the arithmetic between stores is carried in
// double.  Every layer rounds to REAL through these, and only where a value
// is held.
#pragma once

namespace vrax::detail {

// x rounded to REAL.
constexpr float held(double x) { return static_cast<float>(x); }

// A stored REAL.  Keeping such values in float storage, rather than as
// doubles that were rounded through float, also keeps GCC 12's vectorizer
// from dropping the rounding: when it packs adjacent double stores it folds
// a double -> float -> double round trip away.
struct Real {
  float value = 0.0f;
  Real() = default;
  constexpr Real(double x) : value(static_cast<float>(x)) {}  // NOLINT: implicit on purpose
  constexpr operator double() const { return value; }        // NOLINT
};

}  // namespace vrax::detail
