// The special cases of the elementary functions, as C99's Annex F states
// them: zeros of both signs, infinities, NaN, subnormals, overflow and
// underflow, and the exact results of pow.  Results are compared bit for
// bit, -0 told from +0; every NaN counts as alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "math/quick_log_exp.h"
#include "math/sin_cos.h"

namespace vrax::math {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMin = 0x1p-1074;          // smallest subnormal
constexpr double kMax = 0x1.fffffffffffffp1023;

bool alike(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  std::uint64_t x, y;
  std::memcpy(&x, &a, 8);
  std::memcpy(&y, &b, 8);
  return x == y;
}

struct Unary {
  const char* name;
  double (*f)(double);
  double x, expected;
};

double sin_of_sincos(double x) {
  double s, c;
  sincos(x, s, c);
  return s;
}
double cos_of_sincos(double x) {
  double s, c;
  sincos(x, s, c);
  return c;
}

const Unary kUnary[] = {
    {"exp", exp, 0.0, 1.0},
    {"exp", exp, -0.0, 1.0},
    {"exp", exp, kInf, kInf},
    {"exp", exp, -kInf, 0.0},
    {"exp", exp, kNaN, kNaN},
    {"exp", exp, 709.78271289338397, 0x1.fffffffffff2ap1023},  // largest finite result
    {"exp", exp, 709.79, kInf},                                // overflow
    {"exp", exp, 1000.0, kInf},
    {"exp", exp, -745.13321910194110, kMin},  // rounds up to the smallest subnormal
    {"exp", exp, -745.13321910194122, 0.0},   // below 2^-1075: rounds to +0
    {"exp", exp, -746.0, 0.0},
    {"exp", exp, -1000.0, 0.0},
    {"exp", exp, kMin, 1.0},
    {"exp", exp, -kMin, 1.0},
    // e^x next to 1: 1 + x exactly halfway, and x^2/2 > 0 decides
    {"exp", exp, 0x1p-54, 1.0},
    {"exp", exp, 0x1p-53, 0x1.0000000000001p0},
    {"exp", exp, -0x1p-54, 1.0},
    {"exp", exp, -0x1.0000000000001p-54, 0x1.fffffffffffffp-1},
    {"exp", exp, -0x1.8p-53, 0x1.fffffffffffffp-1},
    {"exp", exp, -0x1.8000000000001p-53, 0x1.ffffffffffffep-1},
    {"exp", exp, 0x1.8p-52, 0x1.0000000000002p0},
    {"exp", exp, 1.0, 0x1.5bf0a8b145769p+1},
    {"exp", exp, 0x1.62e42fefa39efp-1, 2.0},  // ln2 rounded
    {"log", log, 1.0, 0.0},
    {"log", log, 0.0, -kInf},
    {"log", log, -0.0, -kInf},
    {"log", log, -kMin, kNaN},
    {"log", log, -1.0, kNaN},
    {"log", log, -kInf, kNaN},
    {"log", log, kInf, kInf},
    {"log", log, kNaN, kNaN},
    {"log", log, kMin, -0x1.74385446d71c3p+9},  // -744.44007192138122
    {"log", log, 0x1p-1022, -0x1.6232bdd7abcd2p+9},
    {"log", log, 0x1.8p-1030, -0x1.64c49fefb1953p+9},
    {"log", log, kMax, 0x1.62e42fefa39efp+9},
    {"log", log, 2.0, 0x1.62e42fefa39efp-1},
    {"log", log, 0x1.0000000000001p0, 0x1.fffffffffffffp-53},
    {"log", log, 0x1.fffffffffffffp-1, -0x1.0000000000000p-53},
    {"log1p", log1p, 0.0, 0.0},
    {"log1p", log1p, -0.0, -0.0},
    {"log1p", log1p, -1.0, -kInf},
    {"log1p", log1p, -0x1.0000000000001p0, kNaN},
    {"log1p", log1p, -kInf, kNaN},
    {"log1p", log1p, kInf, kInf},
    {"log1p", log1p, kNaN, kNaN},
    {"log1p", log1p, kMin, kMin},
    {"log1p", log1p, -kMin, -kMin},
    {"log1p", log1p, 0x1p-1022, 0x1p-1022},
    {"log1p", log1p, 0x1p-53, 0x1p-53},  // 2^-53 - 2^-107 + 2^-159/3: just above a midpoint
    {"log1p", log1p, 0x1.8p-53, 0x1.7ffffffffffffp-53},
    {"log1p", log1p, 0x1p-30, 0x1.fffffffcp-31},
    {"log1p", log1p, -0x1p-30, -0x1.00000002p-30},
    // both sides of the switch between x itself and 1 + x as two parts
    {"log1p", log1p, -0x1p-9, -0x1.0040155d5889ep-9},
    {"log1p", log1p, -0x1.0000000000001p-9, -0x1.0040155d5889fp-9},
    {"log1p", log1p, 0x1.fffffffffffffp-9, 0x1.ff00aa2b10bbfp-9},
    {"log1p", log1p, 0x1p-8, 0x1.ff00aa2b10bcp-9},
    {"log1p", log1p, 1.0, 0x1.62e42fefa39efp-1},
    {"log1p", log1p, -0.5, -0x1.62e42fefa39efp-1},
    {"log1p", log1p, -0x1.fffffffffffffp-1, -0x1.25e4f7b2737fap+5},  // log(2^-53)
    {"log1p", log1p, kMax, 0x1.62e42fefa39efp+9},
    {"sin", sin, 0.0, 0.0},
    {"sin", sin, -0.0, -0.0},
    {"sin", sin, kMin, kMin},
    {"sin", sin, -0x1p-1022, -0x1p-1022},
    {"sin", sin, 0x1p-27, 0x1p-27},
    {"sin", sin, kInf, kNaN},
    {"sin", sin, -kInf, kNaN},
    {"sin", sin, kNaN, kNaN},
    {"sin", sin, 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},   // sin(pi rounded)
    {"sin", sin, 0x1.921fb54442d18p+0, 1.0},                     // sin(pi/2 rounded)
    {"sin", sin, 0x1.6ac5b262ca1ffp+849, 1.0},
    {"sin", sin, kMax, 0x1.452fc98b34e97p-8},
    {"cos", cos, 0.0, 1.0},
    {"cos", cos, -0.0, 1.0},
    {"cos", cos, kMin, 1.0},
    {"cos", cos, kInf, kNaN},
    {"cos", cos, -kInf, kNaN},
    {"cos", cos, kNaN, kNaN},
    {"cos", cos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},  // cos(pi/2 rounded)
    {"cos", cos, 0x1.921fb54442d18p+1, -1.0},
    {"cos", cos, kMax, -0x1.fffe62ecfab75p-1},
    // the double nearest to an odd multiple of pi/2 (within 2^-61)
    {"cos", cos, 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
    {"sincos sin", sin_of_sincos, -0.0, -0.0},
    {"sincos sin", sin_of_sincos, kInf, kNaN},
    {"sincos cos", cos_of_sincos, -0.0, 1.0},
    {"sincos cos", cos_of_sincos, kNaN, kNaN},
    {"quick_log", quick_log, 0.0, -kInf},
    {"quick_log", quick_log, -1.0, kNaN},
    {"quick_log", quick_log, kInf, kInf},
    {"quick_log", quick_log, kMin, -0x1.74385446d71c3p+9},
    {"quick_log", quick_log, 1.0, 0.0},
    {"quick_exp", quick_exp, -kInf, 0.0},
    {"quick_exp", quick_exp, kInf, kInf},
    {"quick_exp", quick_exp, kNaN, kNaN},
    {"quick_exp", quick_exp, 0.0, 1.0},
    {"quick_exp", quick_exp, -1000.0, 0.0},
};

TEST(ElementarySpecialCases, UnaryFunctions) {
  for (const Unary& c : kUnary) {
    const double got = c.f(c.x);
    EXPECT_TRUE(alike(got, c.expected)) << c.name << "(" << c.x << " = " << std::hexfloat << c.x << ") = " << got
                                        << ", expected " << c.expected << std::defaultfloat;
  }
}

struct Binary {
  double x, y, expected;
};

const Binary kPow[] = {
    // pow(x, ±0) = 1 for any x, and pow(1, y) = 1 for any y, NaN included
    {kNaN, 0.0, 1.0}, {kNaN, -0.0, 1.0}, {-kInf, 0.0, 1.0}, {0.0, -0.0, 1.0},
    {1.0, kNaN, 1.0}, {1.0, kInf, 1.0}, {1.0, -kInf, 1.0}, {1.0, -3.5, 1.0},
    // NaN otherwise
    {kNaN, 1.0, kNaN}, {2.0, kNaN, kNaN}, {-1.0, kNaN, kNaN},
    // zeros
    {0.0, -3.0, kInf}, {-0.0, -3.0, -kInf}, {0.0, -2.0, kInf}, {-0.0, -2.0, kInf},
    {-0.0, -0.5, kInf}, {-0.0, -kInf, kInf}, {0.0, 3.0, 0.0}, {-0.0, 3.0, -0.0},
    {-0.0, 2.0, 0.0}, {-0.0, 0.5, 0.0}, {-0.0, kInf, 0.0}, {-0.0, 0x1p60, 0.0},
    // infinite y
    {-1.0, kInf, 1.0}, {-1.0, -kInf, 1.0}, {0.5, kInf, 0.0}, {-0.5, kInf, 0.0},
    {1.5, kInf, kInf}, {-1.5, kInf, kInf}, {0.5, -kInf, kInf}, {1.5, -kInf, 0.0},
    // infinite x
    {kInf, 0.5, kInf}, {kInf, -0.5, 0.0}, {-kInf, 3.0, -kInf}, {-kInf, 2.0, kInf},
    {-kInf, 0.5, kInf}, {-kInf, -3.0, -0.0}, {-kInf, -2.0, 0.0}, {-kInf, -0.5, 0.0},
    // negative x: integer y only
    {-2.0, 0.5, kNaN}, {-kMax, 1.5, kNaN}, {-2.0, 3.0, -8.0}, {-2.0, 2.0, 4.0},
    {-2.0, -3.0, -0.125}, {-3.0, 0x1p53, kInf}, {-0.5, 0x1p53 + 2, 0.0}, {-0.5, 0x1p53 + 1, 0.0},
    // exact results, halfway cases rounded to even
    {2.0, 10.0, 1024.0}, {4.0, 0.5, 2.0}, {2.0, -1074.0, kMin}, {2.0, -1075.0, 0.0},
    {0.5, 1074.0, kMin}, {0.5, 1075.0, 0.0}, {2.0, 1023.0, 0x1p1023}, {2.0, 1024.0, kInf},
    {3.0, 34.0, 16677181699666568.0},  // 3^34 = 16677181699666569 is halfway
    {134217727.0, 2.0, 18014398241046528.0},  // (2^27 - 1)^2, halfway
    {0x1.cecd8p-8, 3.0, 0x1.7a22c588e88b2p-22},  // a float of 18 bits cubed, halfway
    // overflow and underflow
    {10.0, 309.0, kInf}, {-10.0, 309.0, -kInf}, {10.0, -324.0, 0.0}, {-10.0, -325.0, -0.0},
    {2.0, 0x1p64, kInf}, {0.5, 0x1p64, 0.0}, {2.0, -0x1p64, 0.0},
    // subnormal x and results
    {kMin, 0.5, 0x1p-537}, {kMin, 1.0, kMin}, {0x1p-1000, 1.07, 0x1p-1070},
    // tiny y
    {3.0, 0x1p-950, 1.0}, {-3.0, 0x1p-1074, kNaN},
};

TEST(ElementarySpecialCases, Pow) {
  for (const Binary& c : kPow) {
    const double got = pow(c.x, c.y);
    EXPECT_TRUE(alike(got, c.expected)) << "pow(" << std::hexfloat << c.x << ", " << c.y << ") = " << got
                                        << ", expected " << c.expected << std::defaultfloat;
  }
}

}  // namespace
}  // namespace vrax::math
