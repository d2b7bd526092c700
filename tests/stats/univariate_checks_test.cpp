// The argument checks of UVSTA and U2STA, the frequency and weight checks of
// C1WFR, and the rules of a sequence: each bad call's exact report, and the
// process ending after it.
#include <functional>

#include "stats/univariate_support.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::call_uvsta;
using testing::Matrix;
using testing::Options;
using testing::records;
using testing::u2sta_traceback;

// The members are public because the case tables call them through a reference to this base class,
// which protected access would not allow from inside a test body.
class UnivariateChecksTest : public testing::LibraryTest {
 public:
  // STAT and NMROWS belong to the fixture so that successive calls of one sequence work on the
  // same storage.
  std::vector<float> stat = std::vector<float>(45, 0.0f);
  std::int32_t nmrows = 0;
  float x[6] = {1, 2, 3, 4, 5, 6};

  // The defaults are acceptable values, so a case spells out just the arguments up to the one it
  // makes wrong, and the report can be traced to that argument.
  void uvsta(std::int32_t ido, std::int32_t nrow, std::int32_t nvar, std::int32_t ldx,
             std::int32_t ifrq = 0, std::int32_t iwt = 0, float conprm = 95.0f, float conprv = 95.0f,
             std::int32_t iprint = 0, std::int32_t ldstat = 15) {
    UVSTA(ido, nrow, nvar, x, ldx, ifrq, iwt, 0, conprm, conprv, iprint, stat.data(), ldstat, nmrows);
  }
};

TEST_F(UnivariateChecksTest, EachBadArgumentHasItsCodeAndText) {
  // The expected report leaves out the closing stop line, which the loop adds for every case.
  struct Case {
    const char* name;
    std::function<void(UnivariateChecksTest&)> call;
    std::string report;
  };
  const std::string stop = "Stop - Program terminated.\n";
  // Two cases expect several reports from one call: NVAR 0, IDO 5 and IPRINT 3 together give
  // errors 1, 2 and 3, and both confidence levels at 100 give errors 8 and 9. The process must end
  // after the last of them and not after the first.
  const Case cases[] = {
      {"UVSTA makes all three of its checks",
       [](auto& t) { t.uvsta(5, 2, 0, 2, 0, 0, 95, 95, 3); },
       records({"", " *** TERMINAL ERROR 1 from UVSTA.  NVAR = 0.  The number of variables must be",
                " ***          positive.",
                "", " *** TERMINAL ERROR 2 from UVSTA.  IDO = 5.  IDO must be either 0, 1, 2, or 3.",
                "", " *** TERMINAL ERROR 3 from UVSTA.   IPRINT = 3.  IPRINT must be either 0, 1,",
                " ***          or 2."})},
      {"IFRQ < 0", [](auto& t) { t.uvsta(0, 2, 1, 2, -1); },
       records({"", " *** TERMINAL ERROR 3 from U2STA.  IFRQ = -1.  IFRQ must be greater than or",
                " ***          equal to 0."}) + u2sta_traceback(5, 3)},
      {"IWT < 0", [](auto& t) { t.uvsta(0, 2, 1, 2, 0, -2); },
       records({"", " *** TERMINAL ERROR 4 from U2STA.  IWT = -2.  IWT must be greater than or",
                " ***          equal to 0."}) + u2sta_traceback(5, 4)},
      {"LDSTAT < 15", [](auto& t) { t.uvsta(0, 2, 1, 2, 0, 0, 95, 95, 0, 14); },
       records({"", " *** TERMINAL ERROR 6 from U2STA.  LDSTAT = 14.  The leading dimension of",
                " ***          STAT must be at least 15."}) + u2sta_traceback(5, 6)},
      {"LDX < 1", [](auto& t) { t.uvsta(0, 2, 1, 0); },
       records({"", " *** TERMINAL ERROR 7 from U2STA.  LDX = 0.  LDX must be greater than or",
                " ***          equal to 1."}) + u2sta_traceback(5, 7)},
      {"LDX < ABS(NROW), rows removed", [](auto& t) {
         // Opens a sequence first, since IDO 2 without one is reported as error 13 and the row
         // check would not be reached. The second call then removes three rows with a leading
         // dimension of two.
         t.uvsta(1, 2, 1, 2);
         t.uvsta(2, -3, 1, 2);
       },
       records({"", " *** TERMINAL ERROR 8 from U2STA.  ABS(NROW) = 3 and LDX = 2.  ABS(NROW) must",
                " ***          be less than or equal to LDX."}) + u2sta_traceback(5, 8)},
      {"IDO 0 without rows", [](auto& t) { t.uvsta(0, 0, 1, 2); },
       records({"", " *** TERMINAL ERROR 7 from U2STA.  NROW = 0 and IDO = 0.  If NROW is",
                " ***          nonpositive, IDO must be equal to 2 or 3."}) + u2sta_traceback(5, 7)},
      {"both confidence levels at 100", [](auto& t) { t.uvsta(0, 2, 1, 2, 0, 0, 100, 100); },
       records({"", " *** TERMINAL ERROR 8 from U2STA.  CONPRM = 1.000000E+02.  The confidence",
                " ***          level for the mean, CONPRM, must be less than 100.0."}) +
           u2sta_traceback(5, 8) +
           records({"", " *** TERMINAL ERROR 9 from U2STA.  CONPRV = 1.000000E+02.  The confidence",
                    " ***          level for the variance, CONPRV, must be less than 100.0."}) +
           u2sta_traceback(5, 9)},
      {"more rows removed than added", [](auto& t) {
         // One row goes in and two come out, which would leave a count of -1.
         t.uvsta(1, 1, 1, 2);
         t.uvsta(2, -2, 1, 2);
       },
       records({"", " *** TERMINAL ERROR 10 from U2STA.  The number of nonmissing observations is",
                " ***          less than zero."}) + u2sta_traceback(5, 10)},
      {"workspace refused", [](auto& t) {
         // The flag stays set after the process end, so the loop clears it before the next case.
         testing::fake_platform().refuse_storage = true;
         t.uvsta(0, 2, 1, 2);
       },
       records({"", " *** TERMINAL ERROR 12 from UVSTA.  The required storage cannot be allocated.",
                " ***          The workspace allocation is based on NVAR = 1."})},
      {"IDO 2 with no open sequence", [](auto& t) { t.uvsta(2, 2, 1, 2); },
       records({"", " *** TERMINAL ERROR 13 from UVSTA.  IDO = 2.  No sequence of calls is open,",
                " ***          so IDO must be either 0 or 1."})},
      {"IDO 3 after the sequence has ended", [](auto& t) {
         // The first call opens the sequence and the second, with no rows, closes it, so the third
         // finds nothing open.
         t.uvsta(1, 2, 1, 2);
         t.uvsta(3, 0, 1, 2);
         t.uvsta(3, 0, 1, 2);
       },
       records({"", " *** TERMINAL ERROR 13 from UVSTA.  IDO = 3.  No sequence of calls is open,",
                " ***          so IDO must be either 0 or 1."})},
      {"IDO 1 while a sequence is open", [](auto& t) {
         // The first call is valid and leaves its sequence open; the second one is the call that
         // gets reported.
         t.uvsta(1, 2, 1, 2);
         t.uvsta(1, 2, 1, 2);
       },
       records({"", " *** TERMINAL ERROR 14 from UVSTA.  IDO = 1.  A sequence of calls is open, so",
                " ***          IDO must be either 0, 2, or 3."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one process, so whatever a call leaves behind would reach the next case.
    std::string text = expect_process_end([&] { c.call(*this); });
    // The whole text is compared, so an extra, missing or reordered report fails as well as a
    // wrong one.
    EXPECT_EQ(text, c.report + stop);
    // Several cases end in the middle of a sequence. If one stayed open, a later case starting
    // with IDO 1 would get error 14 in place of its own report.
    EXPECT_EQ(testing::fake_platform().blocks_outstanding, 0);  // nothing held after the reset
    testing::fake_platform().refuse_storage = false;
  }
}

// A negative frequency or weight is FATAL: reported when UVSTA returns, under
// its name, after the rows before it were added.
TEST_F(UnivariateChecksTest, NegativeFrequencyOrWeightNamesTheRowAndTheInvocation) {
  // Column 1 is the variable and column 2 serves as frequency or weight, depending on the options
  // of the case. Only row 2 is bad, so row 1 shows what was added before the error.
  const Matrix negative{{1, 1}, {2, -1}, {3, 1}};
  const Matrix positive{{1, 1}, {2, 1}, {3, 1}};
  struct Case {
    const char* name;
    Options options;
    int calls_before;  // IDO 1, 2, ... calls with `positive` before the bad one
    std::string report;
  };
  // The invocation number counts the calls of the sequence, the opening one included: one call
  // before the bad one makes it number 2, two make it number 3. A single call with IDO 0 has no
  // such number in its text.
  const Case cases[] = {
      {"frequency, IDO 0", {.ifrq = 2}, 0,
       records({"", " *** FATAL    ERROR 2 from UVSTA.  The frequency for row 2 of X is",
                " ***          -1.000000E+00.  Frequencies must be nonnegative."})},
      {"frequency, first IDO 2 call", {.ifrq = 2}, 1,
       records({"", " *** FATAL    ERROR 2 from UVSTA.  The frequency for row 2 of X on invocation",
                " ***          number 2 of this routine is -1.000000E+00.  Frequencies must be ",
                " ***          nonnegative."})},
      {"weight, IDO 0", {.iwt = 2}, 0,
       records({"", " *** FATAL    ERROR 1 from UVSTA.  The weight for row 2 of X was",
                " ***          -1.000000E+00.  Weights must be nonnegative."})},
      {"weight, second IDO 2 call", {.iwt = 2}, 2,
       records({"", " *** FATAL    ERROR 1 from UVSTA.  The weight for row 2 of X on invocation",
                " ***          number 3 of this routine was -1.000000E+00.  Weights must be ",
                " ***          nonnegative."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the lambda so that the statistics can still be read after the process end.
    std::vector<float> s;
    std::string text = expect_process_end([&] {
      // The first good call opens the sequence with IDO 1 and later ones continue it with IDO 2.
      // With no good calls the bad matrix goes in as a single call with IDO 0.
      for (int k = 0; k < c.calls_before; ++k) call_uvsta(k == 0 ? 1 : 2, positive, 1, s, nmrows, c.options);
      call_uvsta(c.calls_before == 0 ? 0 : 2, negative, 1, s, nmrows, c.options);
    });
    EXPECT_EQ(text, c.report + "Stop - Program terminated.\n");
    // Row 10 of STAT is the count. Each good call adds 3 and the bad one adds only its first row,
    // so two good calls give 3 * 2 + 1 = 7; row 3 of the bad matrix is not counted.
    EXPECT_EQ(testing::at(s, 10), 3.0f * c.calls_before + 1.0f);  // row 1 was added
  }
}

TEST_F(UnivariateChecksTest, ANanFrequencyDoesNotHideANegativeWeight) {
  // One row with the value 1, a NaN frequency in column 2 and a weight of -2 in column 3.
  const Matrix m{{1, std::nanf(""), -2}};
  std::vector<float> s;
  std::string text = expect_process_end([&] { call_uvsta(0, m, 1, s, nmrows, {.ifrq = 2, .iwt = 3}); });
  // Searches for the weight report alone, so other text around it does not matter.
  EXPECT_NE(text.find("FATAL    ERROR 1 from UVSTA.  The weight for row 1"), std::string::npos);
}

// Follows the count of outstanding blocks through a sequence, with an independent single call
// placed in the middle.
TEST_F(UnivariateChecksTest, ASequenceHoldsItsWorkspaceUntilItsLastCall) {
  auto& platform = testing::fake_platform();
  const Matrix m = Matrix::column({1, 2, 3});
  std::vector<float> seq, single;
  // The single call gets its own row count and statistics, so it cannot overwrite those the open
  // sequence still needs.
  std::int32_t nm_single = 0;
  call_uvsta(1, m, 1, seq, nmrows);
  EXPECT_EQ(platform.blocks_outstanding, 1);
  EXPECT_TRUE(detail::univariate_sequence_open());
  // A single call meanwhile has a workspace of its own and leaves the sequence alone.
  call_uvsta(0, Matrix::column({10, 20}), 1, single, nm_single);
  // Still one block: the single call has given back its own workspace, and the one left belongs to
  // the sequence.
  EXPECT_EQ(platform.blocks_outstanding, 1);
  call_uvsta(2, m, 1, seq, nmrows);
  testing::finish_uvsta(1, seq, nmrows);
  EXPECT_EQ(platform.blocks_outstanding, 0);
  EXPECT_FALSE(detail::univariate_sequence_open());
  // Two calls of three rows give a count of 6 and a minimum of 1, so the values 10 and 20 did not
  // enter the sequence. The single call in turn has their mean, 15, with nothing from the sequence
  // mixed in.
  EXPECT_EQ(testing::at(seq, 10), 6.0f);
  EXPECT_EQ(testing::at(seq, 6), 1.0f);
  EXPECT_EQ(testing::at(single, 1), 15.0f);
}

}  // namespace
}  // namespace vrax
