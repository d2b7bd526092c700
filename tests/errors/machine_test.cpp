/*
 * Checks the machine constants, the NaN test, the NaN scan and the reports for bad arguments. Real
 * constants are compared as bit patterns, and AMACH(6), once pinned as a NaN, then serves as input
 * to the NaN tests. Calls that end the process run inside expect_process_end, whose result is
 * compared with the expected report text.
 */
#include "errors/machine.h"

#include <bit>

#include "errors/errors.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::records;

class MachineTest : public testing::LibraryTest {};

TEST_F(MachineTest, RealConstantsHaveTheirBitPatterns) {
  // Bit patterns are compared because entry 6 is a NaN, which a floating-point comparison could
  // never match. Entry 1 is 2^-126, the smallest normal float, entry 2 the largest finite one, and
  // entries 3 and 4 are 2^-24 and 2^-23.
  const std::uint32_t bits[] = {0x00800000u, 0x7F7FFFFFu, 0x33800000u, 0x34000000u,
                                0x3E9A209Bu, 0x7FC00000u, 0x7F800000u, 0xFF800000u};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(std::bit_cast<std::uint32_t>(AMACH(i)), bits[i - 1]) << i;
  EXPECT_NE(AMACH(6), AMACH(6));
}

TEST_F(MachineTest, IntegerConstants) {
  // Entries 7 to 9 equal FLT_MANT_DIG, FLT_MIN_EXP and FLT_MAX_EXP for IEEE single precision, and
  // entries 10 to 12 are their double counterparts.
  const std::int32_t values[] = {32, 4, 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(IMACH(i), values[i - 1]) << i;
}

TEST_F(MachineTest, NanTestIsExactlyForNaN) {
  EXPECT_TRUE(NANTST(AMACH(6)));
  EXPECT_TRUE(NANTST(std::bit_cast<float>(0xFF800001u)));  // negative signalling NaN
  // The infinities share the all-ones exponent of a NaN but have a zero fraction, so a test of the
  // exponent alone would fail here.
  for (float x : {AMACH(7), AMACH(8), 0.0f, -0.0f, AMACH(2), std::bit_cast<float>(1u)})
    EXPECT_FALSE(NANTST(x)) << x;
}

TEST_F(MachineTest, NanScanHonoursTheIncrement) {
  const float nan = AMACH(6);
  float x[] = {1, nan, 2, 3, nan, 4};
  EXPECT_EQ(ISANAN(3, x, 2), 3);  // x(1), x(3), x(5): the third
  float y[] = {1, 2, nan, 4, 5};
  // The result counts visited elements, not array positions: the scan visits y(1), y(3), y(5), and
  // the NaN in y(3) is the second.
  EXPECT_EQ(ISANAN(3, y, 2), 2);
  EXPECT_EQ(ISANAN(6, x, 1), 2);
  EXPECT_EQ(ISANAN(0, x, 1), 0);
  EXPECT_EQ(ISANAN(5, x, 0), 0);
  // A zero length and a zero increment are accepted silently, while the negative values in the
  // next test end the process.
  EXPECT_EQ(output(), "");
}

TEST_F(MachineTest, OutOfRangeIndicesEndTheProcessWithTheirReports) {
  EXPECT_EQ(expect_process_end([] { AMACH(9); }),
            records({"", " *** TERMINAL ERROR 5 from AMACH.  The argument must be between 1 and 8",
                     " ***          inclusive. N = 9", "Stop - Program terminated."}));
  EXPECT_EQ(expect_process_end([] { IMACH(0); }),
            records({"", " *** TERMINAL ERROR 5 from IMACH.  The argument",
                     " ***          must be between 1 and 12 inclusive.", " ***          N =      0.", "",
                     "Stop - Program terminated."}));
  EXPECT_EQ(expect_process_end([] {
              std::int32_t unit = 0;
              // The report shows the magnitude, 4, not the argument -4.
              UMACH(-4, unit);
            }),
            records({"", " *** TERMINAL ERROR 5 from UMACH.  The absolute",
                     " ***          value of the index variable must be",
                     " ***          1, 2, or 3.  IABS(N) =      4.", "", "Stop - Program terminated."}));
  float x[1] = {0};
  EXPECT_EQ(expect_process_end([&] { ISANAN(-1, x, 1); }),
            records({"", " *** TERMINAL ERROR 1 from ISANAN.   The length of the input vector is -1. ",
                     " ***          The length must be non-negative.", "Stop - Program terminated."}));
  EXPECT_NE(expect_process_end([&] { ISANAN(1, x, -2); })
                .find("ERROR 2 from ISANAN.   The length of the incrementation of the"),
            std::string::npos);
}

}  // namespace
}  // namespace vrax
