// Accuracy of the elementary functions against reference values from mpmath
// (tools/gen_math_reference.py): on each function's table, every result is
// within 0.501 ulp of the exact value, and at least 99.9 % of them are the
// correctly rounded double (none missed in the tables as generated).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "math/sin_cos.h"

namespace vrax::math {
namespace {

struct Reference {
  double x, y;
  double expected;  // correctly rounded
  double offset;    // (exact - expected) / ulp
};

const Reference kLog[] = {
#include "math/data/log.inc"
};
const Reference kLog1p[] = {
#include "math/data/log1p.inc"
};
const Reference kExp[] = {
#include "math/data/exp.inc"
};
const Reference kPow[] = {
#include "math/data/pow.inc"
};
const Reference kSin[] = {
#include "math/data/sin.inc"
};
const Reference kCos[] = {
#include "math/data/cos.inc"
};

// The spacing of doubles at the magnitude of v.
double ulp_at(double v) {
  const double a = std::fabs(v);
  if (a < 0x1p-1022) return 0x1p-1074;
  int e;
  std::frexp(a, &e);
  return std::ldexp(1.0, e - 53);
}

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

template <class F>
void expect_accurate(const char* name, const Reference* table, std::size_t count, F f) {
  std::size_t correct = 0;
  double worst = 0.0, worst_x = 0.0, worst_y = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const Reference& r = table[i];
    const double got = f(r.x, r.y);
    correct += bits(got) == bits(r.expected);
    const double error = std::fabs((got - r.expected) / ulp_at(r.expected) - r.offset);
    if (error > worst) {
      worst = error;
      worst_x = r.x;
      worst_y = r.y;
    }
  }
  EXPECT_LT(worst, 0.501) << name << ": largest error at " << std::hexfloat << worst_x << ", " << worst_y;
  EXPECT_GE(double(correct), 0.999 * double(count)) << name << ": " << count - correct << " of " << count
                                                    << " not correctly rounded";
}

TEST(ElementaryAccuracy, AgainstMpmath) {
  expect_accurate("log", kLog, std::size(kLog), [](double x, double) { return log(x); });
  expect_accurate("log1p", kLog1p, std::size(kLog1p), [](double x, double) { return log1p(x); });
  expect_accurate("exp", kExp, std::size(kExp), [](double x, double) { return exp(x); });
  expect_accurate("pow", kPow, std::size(kPow), [](double x, double y) { return pow(x, y); });
  expect_accurate("sin", kSin, std::size(kSin), [](double x, double) { return sin(x); });
  expect_accurate("cos", kCos, std::size(kCos), [](double x, double) { return cos(x); });
  expect_accurate("sincos", kSin, std::size(kSin), [](double x, double) {
    double s, c;
    sincos(x, s, c);
    return s;
  });
}

// pow where the rounding is decided beyond 2^-60 of the result, as the sum
// exp(y log x) carries it with log x to about 70 bits: each of the first
// eight came one ulp off from that sum alone, at |y ln x| from 240 to 709.71
// (the last two round just below the largest double).  Then results in the
// subnormals, down to 6 2^-1074, rounded once.  Correctly rounded values
// from mpmath at 50 digits.
TEST(ElementaryAccuracy, PowCorrectlyRoundedAcrossItsRange) {
  struct Case {
    double x, y, expected;
  };
  const Case cases[] = {
      {0x1.ff2ad0c99fe88p-1, -0x1.8f24484687440p+18, 0x1.cb7b97975829cp+959},   // |y ln x| = 665.31
      {0x1.00083f89db977p+0, -0x1.45ec52d9450a4p+21, 0x1.2d3daa874625bp-485},   // 336.01
      {0x1.000bdeadf8cb0p+0, 0x1.d7648cd3250c8p+21, 0x1.f14f243feced6p+1008},   // 699.36
      {0x1.ffece3c9bb64bp-1, 0x1.cd337036bee99p+21, 0x1.2c2883068d871p-795},    // 550.89
      {0x1.063a5c6765016p-13, -0x1.e211965e1f43fp+5, 0x1.351db3656d46dp+781},   // 541.54
      {0x1.a134611ffa552p+26, -0x1.9f39843061541p+3, 0x1.66cf7d524f9a8p-347},   // 240.18
      {0x1.0ecdf6d2c4e50p+0, 0x1.8a7e3bf5050e2p+13, 0x1.dae3ddde6522fp+1023},   // 709.71
      {0x1.8f5c45444d776p+0, 0x1.8efed6fec343bp+10, 0x1.dd286bb768d85p+1023},   // 709.71
      {0x1.6666666666666p-1, 0x1.0050000000000p+11, 0x0.0000000074c8fp-1022},   // 731.36
      {0x1.4000000000000p+3, -0x1.34b3333333333p+8, 0x0.16f4ba0d892a9p-1022},   // 710.81
      {0x1.4000000000000p+3, -0x1.3400000000000p+8, 0x0.730d67819e8d2p-1022},   // 709.20
      {0x1.8000000000000p+1, -0x1.5200000000000p+9, 0x0.0000000000006p-1022},   // 742.66
  };
  for (const Case& c : cases)
    EXPECT_EQ(bits(pow(c.x, c.y)), bits(c.expected))
        << std::hexfloat << "pow(" << c.x << ", " << c.y << ") = " << pow(c.x, c.y) << ", not " << c.expected;
}

}  // namespace
}  // namespace vrax::math
