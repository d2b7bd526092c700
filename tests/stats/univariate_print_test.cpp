// The printed tables of UVSTA: the final statistics for IPRINT 1 and 2, and
// the running values after IDO 1 and 2 calls for IPRINT 2.
#include "stats/univariate_support.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::call_uvsta;
using testing::finish_uvsta;
using testing::Matrix;
using testing::records;

// Googletest builds a new fixture object for each test, so a sequence can keep its values in these
// members from call to call without reaching the next test.
class UnivariatePrintTest : public testing::LibraryTest {
 protected:
  std::vector<float> stat;
  std::int32_t nmrows = 0;
};

// The weights are 1, 1 and 2, so the mean of variable 1 is (1 + 3 + 2 * 5) / 4 = 3.5. Its weighted
// squares sum to 6.25 + 0.25 + 4.5 = 11, and the variance is 11 / (3 - 1) = 5.5: the divisor comes
// from the count, not from the sum of weights.
TEST_F(UnivariatePrintTest, FinalTableShowsTheRowsFormed) {
  // Two variables and a weight column; no limits for the mean.
  call_uvsta(0, Matrix{{1, 10, 1}, {3, 20, 1}, {5, 60, 2}}, 2, stat, nmrows,
             {.iwt = 3, .conprm = 0.0f, .iprint = 1});
  // With conprm 0 the two rows for the limits of the mean are missing altogether, not printed
  // empty. The sum of weights has a row because there is a weight column.
  EXPECT_EQ(output(), records({"",
                               " Univariate Statistics from UVSTA",
                               "",
                               " Variable                        1              2",
                               " Mean                 3.500000E+00   3.750000E+01",
                               " Variance             5.500000E+00   1.037500E+03",
                               " Std. Deviation       2.345208E+00   3.221025E+01",
                               " Skewness            -4.272815E-01  -6.184538E-02",
                               " Kurtosis            -1.778926E+00  -2.179017E+00",
                               " Minimum              1.000000E+00   1.000000E+01",
                               " Maximum              5.000000E+00   6.000000E+01",
                               " Range                4.000000E+00   5.000000E+01",
                               " Coef. Variation      6.700594E-01   8.589399E-01",
                               " Count                3.000000E+00   3.000000E+00",
                               " Lower CL Variance    1.490961E+00   2.812495E+02",
                               " Upper CL Variance    2.172382E+02   4.097902E+04",
                               " Sum of Weights       4.000000E+00   4.000000E+00"}));
}

// The second call brings only the value 5, yet its table covers all rows so far: mean (1 + 3 + 5)
// / 3 = 3 and squares 4 + 0 + 4 = 8. Only the rows that are kept up during a sequence are shown,
// so there is no variance or range yet.
TEST_F(UnivariatePrintTest, IntermediateTablesAfterEachCallOfASequence) {
  call_uvsta(1, Matrix::column({1, 3}), 1, stat, nmrows, {.iprint = 2});
  call_uvsta(2, Matrix::column({5}), 1, stat, nmrows, {.iprint = 2});
  EXPECT_EQ(output(), records({"",
                               " Intermediate Statistics from UVSTA",
                               "",
                               " Variable                        1",
                               " Mean                 2.000000E+00",
                               " Sum Sq. Deviations   2.000000E+00",
                               " Minimum              1.000000E+00",
                               " Maximum              3.000000E+00",
                               " Count                2.000000E+00",
                               "",
                               " Intermediate Statistics from UVSTA",
                               "",
                               " Variable                        1",
                               " Mean                 3.000000E+00",
                               " Sum Sq. Deviations   8.000000E+00",
                               " Minimum              1.000000E+00",
                               " Maximum              5.000000E+00",
                               " Count                3.000000E+00"}));
  // The earlier tables must go first, or the position 0 tested next would be that of an
  // intermediate table.
  clear_output();
  finish_uvsta(1, stat, nmrows, {.iprint = 2});
  // Position 0 means that the final table, with its leading blank line, is the first thing the
  // last call prints.
  EXPECT_EQ(output().find("\n Univariate Statistics from UVSTA\n"), 0u);
  EXPECT_EQ(output().find("Intermediate"), std::string::npos);
}

// Five variables make one full block and a second block with a single column. Both confidence
// levels are 0, so that no row of limits is left to print.
TEST_F(UnivariatePrintTest, FourVariablesToABlock) {
  call_uvsta(0, Matrix{{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}}, 5, stat, nmrows,
             {.conprm = 0, .conprv = 0, .iprint = 1});
  // The line break right after the 4 proves that the fifth variable is not on this line.
  EXPECT_NE(output().find("\n Variable                        1              2              3              4\n"),
            std::string::npos);
  // The double line break asks for a blank line between the blocks. The mean of variable 5 is (5 +
  // 10) / 2 = 7.5.
  EXPECT_NE(output().find("\n\n Variable                        5\n Mean                 7.500000E+00\n"),
            std::string::npos);
  EXPECT_EQ(output().find("CL"), std::string::npos);
}

}  // namespace
}  // namespace vrax
