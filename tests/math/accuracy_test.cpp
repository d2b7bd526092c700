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

}  // namespace
}  // namespace vrax::math
