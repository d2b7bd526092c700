/*
 * Checks RNMVN, which turns independent normal deviates into rows with covariance RSIG' RSIG,
 * where RSIG is an upper triangular factor stored by columns. Small seeded cases fix the
 * arithmetic and the order in which deviates are used, large samples are compared with the
 * covariance computed from the factor, and bad arguments must be reported without touching the
 * output. Because RNMVN and RNNOA draw from the same stream, reseeding lets a test obtain the very
 * normal deviates that a call used.
 */
#include "random/multivariate_normal.h"

#include <cmath>
#include <vector>

#include "random/normal.h"
#include "random/uniform.h"
#include "support/library_test.h"

namespace vrax {
namespace {

class MultivariateNormalTest : public testing::LibraryTest {};

TEST_F(MultivariateNormalTest, SeededPairFromACorrelationFactor) {
  // Stored by columns, this is R(1,1) = 1, R(2,1) = 0, R(1,2) = 0.5 and R(2,2) = 0.8660254. The
  // second variable has variance 0.25 + 0.75 = 1 and correlation 0.5 with the first.
  const float rsig[4] = {1.0f, 0.0f, 0.5f, 0.8660254f};
  float r[2];
  R1SEED(1);
  RNMVN(1, 2, rsig, 2, r, 1);
  EXPECT_EQ(r[0], -1.9245238f);
  EXPECT_EQ(r[1], -0.36091918f);  // 0.5 z1 + 0.8660254 z2, z2 = 0.6943708
}

TEST_F(MultivariateNormalTest, AZeroDiagonalWithAZeroRowMakesAPerfectlyCorrelatedVariable) {
  // R(2,2) = 0 is accepted because nothing non-zero follows it in its row. The second variable
  // then depends on the first deviate alone, and no message may be printed.
  const float rsig[4] = {1.0f, 0.0f, 0.5f, 0.0f};
  float r[2];
  R1SEED(1);
  RNMVN(1, 2, rsig, 2, r, 1);
  EXPECT_EQ(r[0], -1.9245238f);
  EXPECT_EQ(r[1], 0.5f * -1.9245238f);
  EXPECT_EQ(output(), "");
}

TEST_F(MultivariateNormalTest, DeviatesFillTheColumnsInTurn) {
  // With the identity factor R holds the deviates as drawn: R(I,J) is
  // deviate (J-1) NR + I, whether the rows fill the leading dimension or not.
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float z[6];
  R1SEED(9);
  RNNOA(6, z);
  for (std::int32_t ldr : {2, 5}) {
    std::vector<float> r(3 * ldr, -1.0f);
    R1SEED(9);
    RNMVN(2, 3, identity, 3, r.data(), ldr);
    for (int j = 0; j < 3; ++j) {
      // Column j starts at j * ldr in R but at 2 * j in the drawn sequence, since only NR = 2 rows
      // are filled per column. With LDR = 5 the element R(1,2) is r[5] and must equal z[2].
      EXPECT_EQ(r[j * ldr], z[2 * j]) << ldr;
      EXPECT_EQ(r[j * ldr + 1], z[2 * j + 1]) << ldr;
      // Rows between NR and LDR belong to the caller and must keep their -1. With LDR = 2 there
      // are none and the loop does not run.
      for (int i = 2; i < ldr; ++i) EXPECT_EQ(r[j * ldr + i], -1.0f) << "row " << i + 1 << " is not written";
    }
  }
}

// Sample covariance of the rows of R against RSIG' RSIG.
void expect_covariance(const std::vector<float>& r, std::int32_t nr, std::int32_t k, std::int32_t ldr,
                       const std::vector<float>& rsig, std::int32_t ldrsig) {
  // The covariance is symmetric, so b starts at a. No sample mean is subtracted because the
  // deviates have mean zero by construction.
  for (int a = 0; a < k; ++a) {
    for (int b = a; b < k; ++b) {
      double sum = 0.0, exact = 0.0;
      for (int i = 0; i < nr; ++i)
        sum += static_cast<double>(r[static_cast<std::size_t>(a) * ldr + i]) *
               r[static_cast<std::size_t>(b) * ldr + i];
      // Column a of the factor is zero below row a, so the products end at the smaller index. In
      // the 3 x 3 factor used below, variables 2 and 3 have covariance 0.5 * (-1.5) + (-1) * 0.25
      // = -1.
      for (int l = 0; l <= std::min(a, b); ++l)
        exact += static_cast<double>(rsig[a * ldrsig + l]) * rsig[b * ldrsig + l];
      EXPECT_NEAR(sum / nr, exact, 0.03) << "(" << a + 1 << ", " << b + 1 << ")";
    }
  }
}

TEST_F(MultivariateNormalTest, RowsHaveTheFactoredCovariance) {
  // 3 x 3 factor with a negative diagonal element and a leading dimension of 4.
  const std::vector<float> rsig3 = {2.0f, 0, 0, 0, 0.5f, -1.0f, 0, 0, -1.5f, 0.25f, 0.75f, 0};
  const std::int32_t nr = 100000;
  std::vector<float> r(static_cast<std::size_t>(nr) * 3);
  R1SEED(123);
  RNMVN(nr, 3, rsig3.data(), 4, r.data(), nr);
  expect_covariance(r, nr, 3, nr, rsig3, 4);

  // One vector per call with LDR = 1: seven terms, summed in groups of five.
  const std::int32_t k = 7;
  // Diagonal elements lie between 0.3 and 0.7, so none is zero and the factor is accepted.
  // Elements above the diagonal are lowered by 0.2: column 2 holds 0.2 in row 1 and 0.6 on the
  // diagonal.
  std::vector<float> rsig7(k * k, 0.0f);
  for (int j = 0; j < k; ++j)
    for (int l = 0; l <= j; ++l)
      rsig7[j * k + l] = 0.3f + 0.1f * static_cast<float>((j + 2 * l) % 5) - (l == j ? 0.0f : 0.2f);
  const std::int32_t calls = 50000;
  std::vector<float> rows(static_cast<std::size_t>(calls) * k);
  R1SEED(321);
  // The seed is set once before the loop, so successive calls continue the stream and the vectors
  // are independent; reseeding inside would repeat one vector.
  for (int i = 0; i < calls; ++i) {
    float row[k];
    RNMVN(1, k, rsig7.data(), k, row, 1);
    // With LDR = 1 the vector is contiguous. It is spread over columns of length `calls`, the
    // layout that expect_covariance reads.
    for (int j = 0; j < k; ++j) rows[static_cast<std::size_t>(j) * calls + i] = row[j];
  }
  expect_covariance(rows, calls, k, calls, rsig7, k);
}

TEST_F(MultivariateNormalTest, ArgumentErrorsDrawNothing) {
  const float zero_diagonal[4] = {0.0f, 0.0f, 0.5f, 1.0f};
  const float identity[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  // Checks that depend on others are skipped when those fail. With all counts zero, errors 1, 2, 4
  // and 5 appear together, while the zero diagonal of the factor goes unreported because K = 0
  // leaves nothing to inspect.
  const struct {
    const char* name;
    std::int32_t nr, k, ldrsig, ldr;
    const float* rsig;
    std::string report;
  } cases[] = {
      {"zero diagonal with a non-zero row", 1, 2, 2, 1, zero_diagonal,
       testing::records({"", " *** TERMINAL ERROR 7 from RNMVN.  R(1,1) = 0.000000E+00.  Remaining elements",
                         " ***          for the row must also be zero, but R(1,2) = 5.000000E-01 is not.",
                         "Stop - Program terminated."})},
      {"NR beyond LDR", 3, 2, 2, 2, identity,
       testing::records({"", " *** TERMINAL ERROR 3 from RNMVN.  NR = 3 and LDR = 2.  NR must be less than",
                         " ***          or equal to LDR.", "Stop - Program terminated."})},
      {"all counts zero", 0, 0, 0, 0, zero_diagonal,
       testing::records({"", " *** TERMINAL ERROR 1 from RNMVN.  NR = 0.  NR must be greater than or equal",
                         " ***          to 1.", "",
                         " *** TERMINAL ERROR 2 from RNMVN.  LDR = 0.  LDR must be greater than or",
                         " ***          equal to 1.", "",
                         " *** TERMINAL ERROR 4 from RNMVN.  K = 0.  K must be greater than or equal to",
                         " ***          1.", "",
                         " *** TERMINAL ERROR 5 from RNMVN.  LDRSIG = 0.  LDRSIG must be greater than",
                         " ***          or equal to 1.", "Stop - Program terminated."})},
      // The factor is not read when K exceeds LDRSIG: it would be read
      // outside the caller's array.
      {"K beyond LDRSIG", 1, 3, 2, 1, zero_diagonal,
       testing::records({"", " *** TERMINAL ERROR 6 from RNMVN.  K = 3 and LDRSIG = 2.  K must be less than",
                         " ***          or equal to LDRSIG.", "Stop - Program terminated."})},
  };
  for (const auto& c : cases) {
    // Six elements hold the largest request in the table, three rows of two variables.
    float r[6] = {-1, -1, -1, -1, -1, -1};
    const std::string text = expect_process_end([&] { RNMVN(c.nr, c.k, c.rsig, c.ldrsig, r, c.ldr); });
    EXPECT_EQ(text, c.report) << c.name;
    EXPECT_EQ(r[0], -1.0f) << c.name;
  }
}

}  // namespace
}  // namespace vrax
