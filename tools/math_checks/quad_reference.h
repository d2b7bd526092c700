// The correctly rounded double of a function value computed in quadruple
// precision (libquadmath, 113 bits), and the error of a double result in
// ulps of the exact value.  A quad value within 2^-110 (relative) of a
// rounding midpoint of double is reported as undecided: its correct rounding
// would need more digits (none has been met; they would be listed).  A quad
// value exactly at a midpoint is a tie, which only exact results give (x^n
// of a short x), and rounds to even.
#pragma once

#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vrax::math_checks {

using quad = __float128;

inline std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The spacing of doubles at the exact value v (subnormal spacing below
// 2^-1022).
inline quad ulp_at(quad v) {
  quad a = fabsq(v);
  if (a < static_cast<quad>(0x1p-1022)) return static_cast<quad>(0x1p-1074);
  int e;
  frexpq(a, &e);  // a = f 2^e, f in [0.5, 1)
  return ldexpq(static_cast<quad>(1.0), e - 53);
}

struct Judgement {
  bool correct;      // bit-identical to the correctly rounded double
  bool undecided;    // too close to a midpoint to decide
  bool tie;          // exactly a midpoint in quadruple precision (an exact x^n)
  double ulps;       // |result - exact| in ulps of the exact value
  double to_middle;  // distance of the exact value to the nearest rounding midpoint, in ulps
};

inline Judgement judge(double result, quad exact) {
  Judgement j{false, false, false, 0.0, 0.5};
  if (isnanq(exact)) {
    j.correct = std::isnan(result);
    j.ulps = j.correct ? 0.0 : INFINITY;
    return j;
  }
  const double rounded = static_cast<double>(exact);  // correctly rounded
  j.correct = bits(result) == bits(rounded);
  if (std::isinf(rounded) || std::isinf(result)) {
    j.ulps = j.correct ? 0.0 : INFINITY;
    return j;
  }
  // The midpoint between the rounded value and its neighbour on the side of
  // the exact value.
  const double toward = exact > static_cast<quad>(rounded) ? INFINITY : -INFINITY;
  const quad neighbour = static_cast<quad>(std::nextafter(rounded, toward));
  const quad midpoint = (static_cast<quad>(rounded) + neighbour) / 2;
  j.tie = exact == midpoint;
  j.undecided = !j.tie && exact != static_cast<quad>(rounded) &&
                fabsq(exact - midpoint) <= static_cast<quad>(0x1p-110) * fabsq(exact);
  j.to_middle = static_cast<double>(fabsq(exact - midpoint) / ulp_at(exact));
  j.ulps = static_cast<double>(fabsq(static_cast<quad>(result) - exact) / ulp_at(exact));
  return j;
}

// |result - exact| / |exact|; 0 where the result is the correctly rounded
// double (an overflow to Inf included).
inline double relative_error(double result, quad exact) {
  if (bits(result) == bits(static_cast<double>(exact))) return 0.0;
  if (exact == 0) return INFINITY;
  return static_cast<double>(fabsq(static_cast<quad>(result) - exact) / fabsq(exact));
}

// A screen before the quadruple-precision reference: whether the result r
// is surely the correctly rounded value of e, a first reference in x87
// extended precision within a few units of its last place (2^-11 of an ulp
// of double), that is, r lies more than kScreenMargin ulps inside the
// rounding interval of e.
constexpr long double kScreenMargin = 0x1p-8L;
inline bool surely_correct(double r, long double e) {
  const long double a = fabsl(e);
  if (!std::isfinite(r) || !(a >= 0x1p-1022L) || !(a <= 0x1.fffffffffffffp1023L)) return false;
  int exponent;
  frexpl(a, &exponent);  // a = m 2^exponent, m in [1/2, 1)
  const long double ulp = ldexpl(1.0L, exponent - 53);
  return fabsl(static_cast<long double>(r) - e) < (0.5L - kScreenMargin) * ulp;
}

}  // namespace vrax::math_checks
