// The lane versions of log and exp against the scalar functions, and the
// quick first evaluations against the exact decisions they stand for (the
// geometric deviate; Cheng's BB, Cheng 1978, algorithm BB, at one, two and
// four lanes), on the edges of each path and a sample;
// tools/math_checks/lane_checks.cpp runs the same comparisons on every
// float and on more pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "math/exp.h"
#include "math/exp_lanes.h"
#include "math/lanes.h"
#include "math/log.h"
#include "math/log_lanes.h"
#include "math/quick_in_range.h"
#include "math/quick_lanes.h"
#include "math/quick_log_exp.h"
#include "math/variant.h"
#include "random/beta_kernel.h"
#include "random/geometric.h"
#include "random/uniform.h"
#include "cheng_attempts.h"

namespace vrax::math {
namespace {

// Comparing representations tells -0.0 from 0.0, which == would not, and memcpy reads them without
// breaking the aliasing rules.
std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Two results the same: equal bits, or both NaN.
bool same(double a, double b) { return bits(a) == bits(b) || (a != a && b != b); }

// Takes two arguments from x and writes two logs to l and two exps to e. The copies through memcpy
// need no vector alignment, so callers may pass addresses such as l2 + 2.
void in_two_lanes(const double* x, double* l, double* e) {
  lanes::Doubles<2> v;
  std::memcpy(&v, x, sizeof v);
  const lanes::Doubles<2> lv = lanes::log<2>(v), ev = lanes::exp<2>(v);
  std::memcpy(l, &lv, sizeof lv);
  std::memcpy(e, &ev, sizeof ev);
}

#if defined(VRAX_MATH_LANES_AVX2)
// The attribute compiles this one function for AVX2 while the rest of the test stays runnable on
// lesser CPUs. Call it only once have_four_lanes() has returned true, or it may execute an illegal
// instruction.
[[gnu::target("avx2")]] void in_four_lanes(const double* x, double* l, double* e) {
  lanes::Doubles<4> v;
  std::memcpy(&v, x, sizeof v);
  const lanes::Doubles<4> lv = lanes::log<4>(v), ev = lanes::exp<4>(v);
  std::memcpy(l, &lv, sizeof lv);
  std::memcpy(e, &ev, sizeof ev);
}
bool have_four_lanes() { return __builtin_cpu_supports("avx2"); }
#else
// Keeps the caller compiling without AVX2 support; have_four_lanes() is false here, so the empty
// body is not reached and its outputs are not read.
void in_four_lanes(const double*, double*, double*) {}
bool have_four_lanes() { return false; }
#endif

// The edges of the lanes' main paths and of the scalar functions' special
// cases, then random doubles over log's and exp's ranges.
std::vector<double> lane_arguments() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> x = {0.0, -0.0, 0x1p-1074, 0x1.fffffffffffffp-1023, 0x1p-1022, 0x1.0000000000001p-1022,
                           0x1.f7fffffffffffp-1, 0x1.f8p-1, 0x1.fffffffffffffp-1, 1.0, 0x1.0000000000001p+0,
                           0x1.03fffffffffffp+0, 0x1.04p+0, 2.0, 0x1.fffffffffffffp+1023, inf, -inf,
                           std::numeric_limits<double>::quiet_NaN(), -1.0, -0x1p-1022,
                           0x1p-53, 0x1.fffffffffffffp-53, 0x1p-52, -0x1p-52, 511.99999999999994, 512.0,
                           -511.99999999999994, -512.0, 709.78, 709.8, -745.1, -746.0, 0.5, -0.5, 88.7, -103.9};
  // A fixed seed, and an engine whose output the standard prescribes, make a failing argument
  // reproducible.
  std::mt19937_64 random(15);
  for (int i = 0; i < 1 << 15; ++i) {
    // Raw bits reach every exponent and both signs, with an occasional NaN.
    std::uint64_t b = random();
    double v;
    std::memcpy(&v, &b, sizeof v);
    x.push_back(v);
    // The top 53 bits scaled by 2^-53 give [0, 1), stretched here to [-750, 750), which runs past
    // both ends of exp's finite, nonzero results.
    x.push_back(std::ldexp(static_cast<double>(random() >> 11), -53) * 1500.0 - 750.0);
    // Uniform in [1 - 2^-6, 1 + 2^-6), the neighbourhood of 1 bounded by the edges 0x1.f8p-1 and
    // 0x1.04p+0 above.
    x.push_back(std::ldexp(static_cast<double>(random() >> 11), -53) * 0x1p-5 + (1.0 - 0x1p-6));
  }
  while (x.size() % 4 != 0) x.push_back(1.0);
  // The size is a multiple of four, which lets callers step by four and read x[i + 3] without a
  // bounds check.
  return x;
}

// The one-instruction selections are chosen(a < b, a, b) and
// chosen(a > b, a, b) bit for bit, NaN and zeros of both signs included.
TEST(Lanes, BelowAndAboveOrSecondAreTheirSelections) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, 2.5, inf, -inf, nan, -nan};
  for (const double a : values)
    for (const double b : values) {
      const lanes::Doubles<2> va = {a, b}, vb = {b, a};
      const lanes::Doubles<2> below = lanes::below_or_second(va, vb), above = lanes::above_or_second(va, vb);
      const lanes::Doubles<2> want_below = lanes::chosen<2>(va < vb, va, vb);
      const lanes::Doubles<2> want_above = lanes::chosen<2>(va > vb, va, vb);
      for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(bits(below[j]), bits(want_below[j])) << a << " " << b << " lane " << j;
        EXPECT_EQ(bits(above[j]), bits(want_above[j])) << a << " " << b << " lane " << j;
      }
    }
}

TEST(Lanes, LogAndExpHaveTheScalarBitsInBothVariants) {
  const std::vector<double> x = lane_arguments();
  const bool four = have_four_lanes();
  for (std::size_t i = 0; i < x.size(); i += 4) {
    // l4 and e4 stay uninitialised when four is false, so each read of them below is guarded by
    // it.
    double l2[4], e2[4], l4[4], e4[4];
    in_two_lanes(&x[i], l2, e2);
    in_two_lanes(&x[i + 2], l2 + 2, e2 + 2);
    if (four) in_four_lanes(&x[i], l4, e4);
    for (int j = 0; j < 4; ++j) {
      // One lane result is held against both variants, so the test also fails if the two scalar
      // variants differ from each other.
      for (const Variant v : {Variant::separate, Variant::fused}) {
        const double l = detail::log_in(v, x[i + j]), e = detail::exp_in(v, x[i + j]);
        ASSERT_TRUE(same(l2[j], l)) << std::hexfloat << "log " << x[i + j];
        ASSERT_TRUE(same(e2[j], e)) << std::hexfloat << "exp " << x[i + j];
        if (four) {
          ASSERT_TRUE(same(l4[j], l)) << std::hexfloat << "log, 4 lanes, " << x[i + j];
          ASSERT_TRUE(same(e4[j], e)) << std::hexfloat << "exp, 4 lanes, " << x[i + j];
        }
      }
    }
  }
}

// The quick evaluations in lanes (the beta fill's) have the scalar ones'
// bits, on their ranges: positive normal doubles and |x| < 512.
TEST(Lanes, QuickEvaluationsHaveTheScalarBits) {
  std::vector<double> x;
  for (const double v : lane_arguments())
    if (v >= 0x1p-1022 && v <= 0x1.fffffffffffffp+1023) x.push_back(v);
  while (x.size() % 2 != 0) x.push_back(1.0);
  for (std::size_t i = 0; i < x.size(); i += 2) {
    lanes::Doubles<2> v, e;
    std::memcpy(&v, &x[i], sizeof v);
    std::memcpy(&e, &x[i], sizeof e);
    // Folds the positive arguments into [-511, 511), inside quick_exp_of_small's range: 2.0
    // becomes -509 and 1500.0 becomes -33.
    for (int j = 0; j < 2; ++j) e[j] = std::fmod(e[j], 1022.0) - 511.0;
    const lanes::Doubles<2> l = lanes::quick_log_of_normal<2>(v), q = lanes::quick_exp_of_small<2>(e);
    for (int j = 0; j < 2; ++j) {
      ASSERT_EQ(bits(l[j]), bits(quick_log_of_normal(x[i + j]))) << std::hexfloat << x[i + j];
      ASSERT_EQ(bits(q[j]), bits(quick_exp_of_small(e[j]))) << std::hexfloat << e[j];
    }
  }
}

// A float of every 4099th bit pattern in [first, last).
template <class F>
void every_4099th_float(std::uint32_t first, std::uint32_t last, F f) {
  // The step must not carry b past 2^32, or the loop would wrap round; the largest last used here,
  // 0xC4000000, leaves ample room.
  for (std::uint32_t b = first; b < last; b += 4099) {
    float u;
    std::memcpy(&u, &b, sizeof u);
    f(u);
  }
}

TEST(QuickEvaluations, WithinTheirBounds) {
  // log's own error, 0.504 ulp, taken from the bound.
  every_4099th_float(0x00800000U, 0x7F800000U, [](float u) {
    // l is itself rounded, with a relative error below 2^-52, so passing the reduced tolerance
    // places the quick value within 2^-45 of the exact logarithm.
    const double x = u, l = log(x);
    ASSERT_LE(std::fabs(quick_log_of_normal(x) - l), (0x1p-45 - 0x1p-52) * std::fabs(l)) << std::hexfloat << x;
  });
  // Here u runs from the smallest subnormal float to just below 1. Widened to double it is a
  // normal number, as quick_log_of_normal requires, and 1 - u cannot be zero: u = 1 - 2^-24 gives
  // q = 2^24 - 1.
  every_4099th_float(0x00000001U, 0x3F800000U, [](float u) {
    const double q = u / (1.0 - static_cast<double>(u)), l = log(q);
    ASSERT_LE(std::fabs(quick_log_of_normal(q) - l), (0x1p-45 - 0x1p-52) * std::fabs(l)) << std::hexfloat << q;
  });
  // 0x44000000 is the pattern of 512.0f and is excluded, so the two passes cover [0, 512) and then
  // (-512, -0.0].
  for (const std::uint32_t sign : {0U, 0x80000000U}) {
    every_4099th_float(sign, sign + 0x44000000U, [](float v) {
      const double x = v, e = exp(x), q = quick_exp_of_small(x);
      ASSERT_EQ(bits(q), bits(quick_exp(x))) << std::hexfloat << x;
      // e is positive throughout this range, so the relative bound needs no fabs.
      ASSERT_LE(std::fabs(q - e), (0x1p-43 - 0x1p-52) * e) << std::hexfloat << x;
    });
  }
}

TEST(QuickEvaluations, GeometricDeviateIsTheExactOne) {
  // 1e-9: most deviates saturate, decided by the exact steps.
  for (const float p : {0.5f, 0.9f, 1e-3f, 1e-9f}) {
    const double log_q = vrax::detail::geometric_log_q(p);
    // Both forms share one log_q; the quick one also takes its reciprocal, and must return the
    // same deviate for every u tried.
    every_4099th_float(0x00000001U, 0x3F800000U, [&](float u) {
      ASSERT_EQ(vrax::detail::geometric_of_uniform_quick(u, log_q, 1.0 / log_q),
                vrax::detail::geometric_of_uniform(u, log_q))
          << std::hexfloat << u << " P = " << p;
    });
  }
}

TEST(QuickEvaluations, ChengAttemptIsTheExactOneWhereSure) {
  struct Case {
    float pin, qin;
  };
  // Both parameters exceed 1 in each case, from barely above it (1.001) to very large.
  const Case cases[] = {{2.0f, 3.0f}, {1.001f, 5.0f}, {1000.0f, 2.0f}, {1e5f, 1e5f}};
  std::mt19937 random(3);
  for (const Case& c : cases) {
    const vrax::detail::ChengMethod cheng(c.pin, c.qin);
    int unsure = 0;
    for (int i = 0; i < 100000; ++i) {
      // Uniform deviates as the generator makes them: k 2^-31 held as REAL.
      const float u1 = static_cast<float>((random() % 2147483646 + 1) * 0x1p-31);
      // A separate statement from u1, so the order of the two draws is fixed. k starts at 1, which
      // rules out zero, but the largest k round up to 1.0f when narrowed.
      const float u2 = static_cast<float>((random() % 2147483646 + 1) * 0x1p-31);
      const auto quick = cheng.quick_attempt(u1, u2);
      // An unsure attempt makes no claim to check, so it is only counted.
      if (!quick.sure) {
        ++unsure;
        continue;
      }
      const auto exact = cheng.exact_attempt(u1, u2);
      ASSERT_EQ(quick.accepted, exact.accepted) << std::hexfloat << u1 << " " << u2;
      // w is compared only for accepted attempts; on a rejection just the decision has to agree.
      if (exact.accepted) {
        ASSERT_EQ(bits(quick.w), bits(exact.w)) << std::hexfloat << u1 << " " << u2;
      }
    }
    // Without this limit a quick_attempt that was never sure would pass; fewer than 100 in 100000
    // may be left undecided.
    EXPECT_LT(unsure, 100) << c.pin << ", " << c.qin;
  }
}

// A uniform deviate as the generator forms it from a state in [1, 2^31 - 2].
float uniform(std::mt19937& random) {
  return vrax::detail::deviate_of_state(static_cast<std::uint32_t>(random() % 2147483646 + 1));
}

// Cheng's quick attempt at every width against the exact attempt, on
// random pairs and on pairs whose exact test is nearly a tie (TT the REAL
// nearest the test's value), where too small a margin or spread decides
// wrongly.  Every width is sure of the same attempts.
TEST(QuickEvaluations, ChengAttemptsInLanesAreTheExactOnesWhereSure) {
  struct Case {
    float pin, qin;
    int near_ties;  // at least this many found among the U1 tried
  };
  const Case cases[] = {{2.0f, 3.0f, 0}, {1.001f, 5.0f, 0}, {1000.0f, 2.0f, 20}, {40.0f, 30.0f, 20}, {1e5f, 1e5f, 20}};
  namespace checks = vrax::cheng_checks;
  std::mt19937 random(5);
  for (const Case& c : cases) {
    const vrax::detail::ChengMethod cheng(c.pin, c.qin);
    // Four pairs at a time: random ones, then near ties for random U1.
    std::vector<float> u1, u2;
    for (int i = 0; i < 40000; ++i) {
      u1.push_back(uniform(random));
      u2.push_back(uniform(random));
    }
    int near_ties = 0;
    for (int i = 0; i < 200000 && near_ties < 400; ++i) {
      const float u = uniform(random);
      float t;
      if (!checks::near_tie_u2(cheng, u, t)) continue;
      u1.push_back(u);
      u2.push_back(t);
      ++near_ties;
    }
    EXPECT_GE(near_ties, c.near_ties) << c.pin << ", " << c.qin;
    while (u1.size() % 4 != 0) u1.pop_back(), u2.pop_back();
    for (std::size_t j = 0; j < u1.size(); j += 4) {
      checks::Outcome one[4];
      for (int l = 0; l < 4; ++l) checks::quick_in_one_lane(cheng.setup(), &u1[j + l], &u2[j + l], &one[l]);
      for (const checks::Width& width : checks::kWidths) {
        if (!checks::width_available(width)) continue;
        checks::Outcome out[4];
        for (int l = 0; l < 4; l += width.lanes) width.run(cheng.setup(), &u1[j + l], &u2[j + l], &out[l]);
        for (int l = 0; l < 4; ++l) {
          const auto exact = cheng.exact_attempt(u1[j + l], u2[j + l]);
          ASSERT_FALSE(checks::disagrees(out[l], exact))
              << width.lanes << " lanes, (" << c.pin << ", " << c.qin << "): " << std::hexfloat << u1[j + l] << " "
              << u2[j + l] << (out[l].accepted ? " accepted" : " rejected");
          ASSERT_EQ(out[l].sure, one[l].sure) << width.lanes << " lanes: " << std::hexfloat << u1[j + l];
        }
      }
    }
  }
}

}  // namespace
}  // namespace vrax::math
