// The error-free transformations on cases whose exact result is known: the
// rounded result and its error must both come out exactly, which any
// contraction into a fused multiply-add or any reordering would break.
#include <gtest/gtest.h>

#include <cmath>

#include "math/exact_arithmetic.h"

namespace vrax::math {
namespace {

struct SumCase {
  const char* name;
  double a, b, sum, error;
};

TEST(ExactArithmetic, SumsGiveTheRoundedSumAndItsError) {
  const SumCase cases[] = {
      {"error below the last bit", 1.0, 0x1p-60, 1.0, 0x1p-60},
      {"tie rounded to even", 0x1p53, 1.0, 0x1p53, 1.0},
      {"tie rounded up to even", 0x1p53 + 2.0, 1.0, 0x1p53 + 4.0, -1.0},
      {"cancellation is exact", 1.0, -1.0 + 0x1p-52, 0x1p-52, 0.0},
      {"opposite signs", -0x1p-70, 1.0, 1.0, -0x1p-70},  // |a| < |b|: 2Sum only
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DoubleDouble t = two_sum(c.a, c.b);
    EXPECT_EQ(t.hi, c.sum);
    EXPECT_EQ(t.lo, c.error);
    if (std::fabs(c.a) >= std::fabs(c.b)) {
      const DoubleDouble f = fast_two_sum(c.a, c.b);
      EXPECT_EQ(f.hi, c.sum);
      EXPECT_EQ(f.lo, c.error);
    }
  }
}

TEST(ExactArithmetic, SumsWorkLaneByLane) {
  typedef double Pair __attribute__((vector_size(16)));
  const Unevaluated<Pair> t = two_sum(Pair{1.0, 0x1p53}, Pair{0x1p-60, 1.0});
  EXPECT_EQ(t.hi[0], 1.0);
  EXPECT_EQ(t.lo[0], 0x1p-60);
  EXPECT_EQ(t.hi[1], 0x1p53);
  EXPECT_EQ(t.lo[1], 1.0);
}

TEST(ExactArithmetic, SplitGivesTwoHalvesOf26Bits) {
  for (double x : {3.141592653589793, -0x1.fffffffffffffp+994, 0x1.0000001p0, 1e-300}) {
    SCOPED_TRACE(x);
    const DoubleDouble s = split(x);
    EXPECT_EQ(s.hi + s.lo, x);
    // 26 significant bits of hi: the low 27 fraction bits are clear.
    EXPECT_EQ(bits_of(s.hi) & 0x7FFFFFFULL, 0u);
    EXPECT_LE(std::fabs(s.lo), std::fabs(x) * 0x1p-26);
  }
}

struct ProductCase {
  const char* name;
  double a, b, product, error;
};

TEST(ExactArithmetic, ProductGivesTheRoundedProductAndItsError) {
  const ProductCase cases[] = {
      // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60
      {"error below the last bit", 1.0 + 0x1p-30, 1.0 + 0x1p-30, 1.0 + 0x1p-29, 0x1p-60},
      // (2^27 + 1)^2 = 2^54 + 2^28 + 1, the ulp 4
      {"integer product", 0x1p27 + 1.0, 0x1p27 + 1.0, 0x1p54 + 0x1p28, 1.0},
      // (1 + 2^-52)(1 - 2^-53) = 1 + 2^-53 - 2^-105: rounds down, error negative
      {"just below a tie", 1.0 + 0x1p-52, 1.0 - 0x1p-53, 1.0, 0x1p-53 - 0x1p-105},
      {"large operands", 0x1.8p500, -0x1.8p490, -0x1.2p991, 0.0},
  };
  for (const ProductCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DoubleDouble p = two_product(c.a, c.b);
    EXPECT_EQ(p.hi, c.product);
    EXPECT_EQ(p.lo, c.error);
  }
}

}  // namespace
}  // namespace vrax::math
