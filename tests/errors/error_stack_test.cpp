/*
 * Pins down when a raised error is printed, which routine name it is printed under, and when it
 * ends the process. The tests build a call stack with RoutineScope or E1PSH, raise errors with
 * E1MES or a checking routine, and compare the captured output and the N1RTY and N1RCD queries
 * with what is expected. Timing is much of the subject: expectations inside a scope see the state
 * before that routine returns, those after its closing brace the state once it has been popped, so
 * moving one across a brace changes what it proves. Cases that end the process run their body
 * through expect_process_end, which hands back the text written.
 */
#include "errors/errors.h"
#include "support/library_test.h"

namespace vrax {
namespace {

using testing::records;

class ErrorStackTest : public testing::LibraryTest {};

// A routine at some depth that raises one error and returns.
void raise_in(std::string_view name, std::int32_t type, std::int32_t code, const char* text) {
  // The scope must open before E1MES so that the error belongs to this routine's level. Its
  // destructor pops the level on return, and that is the moment at which the error is copied to
  // the caller or dropped.
  RoutineScope scope(name);
  E1MES(type, code, text);
}

TEST_F(ErrorStackTest, WarningAtUserLevelIsPrintedWhenTheRoutineReturns) {
  {
    RoutineScope scope("UVSTA");
    E1MES(kWarning, 4, "Watch out.");
    EXPECT_EQ(output(), "");  // not printed when raised
  }
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 4 from UVSTA.  Watch out."}));
  EXPECT_EQ(N1RTY(0), kWarning);  // copied to the user level
  EXPECT_EQ(N1RCD(0), 4);
}

TEST_F(ErrorStackTest, InternalWarningIsReportedUnderTheReturningUserCalledRoutine) {
  {
    RoutineScope outer("EQTIL");
    raise_in("E2TIL", kWarning, 2, "Inner trouble.");
    EXPECT_EQ(output(), "");
    // Argument 1 asks about the routine that has just returned, argument 0 about the current
    // level, here EQTIL.
    EXPECT_EQ(N1RTY(1), kWarning);  // the callee's type stays readable
    EXPECT_EQ(N1RCD(1), 2);
    EXPECT_EQ(N1RTY(0), kWarning);  // and was copied into the caller
  }
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 2 from EQTIL.  Inner trouble."}));
}

TEST_F(ErrorStackTest, NoteAndAlertAreNeverPrintedAndOnlyAlertIsCopied) {
  {
    RoutineScope outer("OUTER");
    raise_in("INNER", kNote, 1, "a note");
    // The note stayed at INNER's level, so the caller still reads 0; the alert below does reach
    // it.
    EXPECT_EQ(N1RTY(0), 0);
    raise_in("INNER", kAlert, 2, "an alert");
    EXPECT_EQ(N1RTY(0), kAlert);
  }
  EXPECT_EQ(output(), "");
  EXPECT_EQ(N1RTY(0), kAlert);
}

TEST_F(ErrorStackTest, ClearingAnErrorDiscardsItsMessage) {
  {
    RoutineScope scope("ANORDF");
    E1MES(kWarning, 3, "to be cleared");
    // Type 0 clears the pending error together with its text, so the return that follows has
    // nothing to print.
    E1MES(0, 0, " ");
    EXPECT_EQ(N1RTY(0), 0);
  }
  EXPECT_EQ(output(), "");
}

TEST_F(ErrorStackTest, NewerMessageReplacesThePendingOneWithTheCurrentTypeAndCode) {
  {
    RoutineScope scope("R");
    E1MES(kWarning, 1, "first");
    E1MES(kFatal, 2, "second");
    // Code -1 and a blank text mean "keep the present one". The pending FATAL 2 "second" becomes
    // WARNING 2 "second", which is why the report keeps code 2 and the process does not end.
    E1MES(kWarning, -1, " ");  // type changes, code and text stay
  }
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 2 from R.  second"}));
}

TEST_F(ErrorStackTest, FatalIsPrintedAtTheUserCalledReturnThenTheProcessEnds) {
  std::string text = expect_process_end([] {
    RoutineScope outer("OUTER");
    raise_in("INNER", kFatal, 9, "Fatal inside.");
    // Runs after INNER has returned but before OUTER does: FATAL waits for the return to the user
    // level.
    EXPECT_EQ(testing::fake_platform().output, "");
  });
  EXPECT_EQ(text, records({"", " *** FATAL    ERROR 9 from OUTER.  Fatal inside.",
                           "Stop - Program terminated."}));
}

TEST_F(ErrorStackTest, TerminalIsPrintedAtOnceAndEndsWhenTheRaisingRoutineReturns) {
  bool reached_after_raise = false;
  expect_process_end([&] {
    RoutineScope outer("OUTER");
    RoutineScope inner("INNER");
    E1MES(kTerminal, 3, "Bad argument.");
    reached_after_raise = true;  // the routine goes on until it returns
    EXPECT_NE(testing::fake_platform().output.find("Bad argument."), std::string::npos);
  });
  EXPECT_TRUE(reached_after_raise);
  EXPECT_NE(output().find("(Called internally)"), std::string::npos);
  // 27 is the 26 characters of the stop line plus its newline, so this checks that nothing is
  // written after it.
  EXPECT_EQ(output().substr(output().size() - 27), "Stop - Program terminated.\n");
}

TEST_F(ErrorStackTest, TypeSixIsPrintedWhenRaisedAndNeverEnds) {
  {
    RoutineScope outer("UVSTA");
    raise_in("U2STA", kWarningNow, 5, "Constant data.");
    // Copied while UVSTA is still active, to show that the report was already out before the
    // return to the user level.
    std::string at_raise = output();
    EXPECT_NE(at_raise.find("WARNING  ERROR 5 from U2STA.  Constant data."), std::string::npos);
    EXPECT_NE(at_raise.find("     U2STA"), std::string::npos);  // traceback: three levels
  }
  EXPECT_EQ(output().find("Stop"), std::string::npos);
  EXPECT_EQ(output().find("from UVSTA"), std::string::npos);  // not printed twice
}

TEST_F(ErrorStackTest, TypeSevenIsPrintedWhenRaisedAndEndsAtTheUserCalledReturn) {
  std::string text = expect_process_end([] {
    RoutineScope outer("OUTER");
    raise_in("INNER", kFatalNow, 1, "Now.");
  });
  // Position 1, because a report starts with an empty line whose newline takes position 0.
  EXPECT_EQ(text.find(" *** FATAL    ERROR 1 from INNER.  Now."), 1u);
  EXPECT_EQ(text.substr(text.size() - 27), "Stop - Program terminated.\n");
}

TEST_F(ErrorStackTest, FortyNineRoutinesMayBeActiveAndTheFiftiethPushFails) {
  // The user level itself counts as level 1, so 49 pushes reach level 50, the limit, and one more
  // must fail.
  for (int i = 0; i < 49; ++i) E1PSH("NEST");
  EXPECT_EQ(detail::stack_level(), 50);
  std::string text = expect_process_end([] { E1PSH("ONEMORE"); });
  EXPECT_NE(text.find(" *** TERMINAL ERROR 1 from NEST.  Error condition in E1PSH.  Push would"), std::string::npos);
  EXPECT_NE(text.find("exceed 50. \n"), std::string::npos);
}

TEST_F(ErrorStackTest, PopComparesNamesIgnoringTrailingBlanks) {
  E1PSH("EQTIL");
  E1POP("EQTIL ");
  EXPECT_EQ(detail::stack_level(), 1);
  // Only trailing blanks are forgiven; case is not, so popping EQTIL off eqtil is a mismatch. It
  // is reported under the name on the stack.
  E1PSH("eqtil");
  std::string text = expect_process_end([] { E1POP("EQTIL"); });
  EXPECT_EQ(text, records({"", " *** TERMINAL ERROR 2 from eqtil.  Error condition in E1POP.  EQTIL does not",
                           " ***          match the name eqtil in the stack.",
                           "Stop - Program terminated."}));
}

TEST_F(ErrorStackTest, PopFromTheUserLevelIsAnError) {
  std::string text = expect_process_end([] { E1POP("SOME"); });
  // With no routine active there is no caller to name, so the report comes from E1POP itself.
  EXPECT_EQ(text, records({"", " *** TERMINAL ERROR 1 from E1POP.  Error condition in E1POP.  Cannot pop from",
                           " ***          SOME because stack is empty.",
                           "Stop - Program terminated."}));
}

TEST_F(ErrorStackTest, QueriesAcceptOnlyZeroAndOne) {
  for (auto query : {&N1RTY, &N1RCD}) {
    std::string text = expect_process_end([&] {
      RoutineScope scope("CALLER");
      query(2);
    });
    std::string name = query == &N1RTY ? "N1RTY" : "N1RCD";
    EXPECT_EQ(text, records({"", (" *** TERMINAL ERROR 1 from CALLER.  The argument passed to " + name +
                                  " must be 0 or").c_str(),
                             " ***          1.", "Stop - Program terminated."}));
  }
}

TEST_F(ErrorStackTest, IllegalErrorTypeEndsTheProcess) {
  std::string text = expect_process_end([] {
    RoutineScope scope("CALLER");
    E1MES(8, 1, "anything");
  });
  // Comparing the whole output also shows that the rejected call's own text, "anything", is not
  // printed.
  EXPECT_EQ(text, records({"", " *** TERMINAL ERROR 1 from CALLER.  Error from E1MES.  Illegal error type",
                           " ***          specified.", "Stop - Program terminated."}));
}

TEST_F(ErrorStackTest, RangeCheckMessagesAndRunningCodes) {
  // An upper bound below the lower one means no upper bound. So 0 with bounds 1 and -1 fails only
  // against 1, with a message that mentions no upper limit, and -7 with bounds -9 and -10 passes
  // because -7 >= -9.
  struct Case {
    std::int32_t value, lower, upper;
    const char* report;  // empty: no violation
  } cases[] = {
      {0, 1, -1,
       " *** TERMINAL ERROR 7 from CHECK.  NR = 0.  NR must be greater than or equal\n"
       " ***          to 1.\n"},
      {5, 1, 4,
       " *** TERMINAL ERROR 7 from CHECK.  NR = 5.  NR must be greater than or equal\n"
       " ***          to 1 and less than or equal to 4.\n"},
      {3, 1, 4, ""},
      {-7, -9, -10, ""},
  };
  for (const Case& c : cases) {
    // Output builds up within a test, so each case starts empty; otherwise the passing cases could
    // see an earlier report.
    clear_output();
    std::int32_t code = 7;
    auto body = [&] {
      RoutineScope scope("CHECK");
      E1RNGI(c.value, "NR", c.lower, c.upper, code);
      // The code moves from 7 to 8 whether or not the check fails, which keeps later codes fixed.
      // This line is still reached after a violation, since the process ends only when CHECK
      // returns.
      EXPECT_EQ(code, 8);
    };
    if (*c.report == '\0') {
      body();
      EXPECT_EQ(output(), "");
    } else {
      std::string text = expect_process_end(body);
      EXPECT_EQ(text.find(c.report), 1u) << text;
    }
  }
}

TEST_F(ErrorStackTest, DimensionCheckAdvancesTheCodeByThreeAndSkipsStarredCounts) {
  std::string text = expect_process_end([] {
    RoutineScope scope("UVSTA");
    std::int32_t code = 2;
    // The three codes belong in turn to the count, the dimension and their order. Starting from 2,
    // the order check reports 2 + 2 = 4 and the code leaves as 5, although the star suppressed the
    // first check. The star is not part of the printed name.
    E1DIMC(1, 10, "*NROW", 5, "LDX", code);  // count check skipped; 10 > LDX
    EXPECT_EQ(code, 5);
  });
  EXPECT_EQ(text, records({"", " *** TERMINAL ERROR 4 from UVSTA.  NROW = 10 and LDX = 5.  NROW must be less",
                           " ***          than or equal to LDX.", "Stop - Program terminated."}));
  std::string second = expect_process_end([] {
    RoutineScope scope("UVSTA");
    std::int32_t code = 1;
    // Starting from 1, the count fails under code 1 and LDX under code 2; code 3 is passed over
    // unused, leaving 4.
    E1DIMC(1, 0, "NROW", 0, "LDX", code);  // both fail; the order check is skipped
    EXPECT_EQ(code, 4);
  });
  EXPECT_NE(second.find("ERROR 2 from UVSTA.  LDX = 0."), std::string::npos) << second;
}

TEST_F(ErrorStackTest, UnitNumbersCanBeReadAndChanged) {
  std::int32_t unit = 0;
  UMACH(3, unit);
  EXPECT_EQ(unit, 6);
  UMACH(1, unit);
  EXPECT_EQ(unit, 5);
  unit = 7;
  // A negative index stores the unit, a positive one reads it. The variable is zeroed afterwards
  // so that the 7 read back can only come from the stored setting.
  UMACH(-3, unit);
  unit = 0;
  UMACH(3, unit);
  EXPECT_EQ(unit, 7);
}

TEST_F(ErrorStackTest, ValueNumbersOutsideOneToNineAreIgnored) {
  {
    RoutineScope scope("R");
    E1VALI(0, 1);
    E1VALI(10, 2);
    E1VALL(-10, "x");
    // Index -2 fills slot 2 and keeps the trailing blanks, which the bar in the message makes
    // visible. Placeholders without a stored value, %(I1) and %(I0), are printed as written.
    E1VALL(-2, "kept  ");
    E1MES(kWarning, 1, "%(I1) %(I0) %(L2)|");
  }
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 1 from R.  %(I1) %(I0) kept  |"}));
}

TEST_F(ErrorStackTest, NamesLongerThan32CharactersAreCut) {
  const std::string long_name(40, 'N');
  {
    RoutineScope outer("OUTER");
    // The full 40-character name must still match the stored 32 when the scope closes; a mismatch
    // in E1POP would end the process.
    RoutineScope inner(long_name);  // stored as its first 32 characters; pops with the full name
    E1MES(kWarning, 1, "deep");
  }
  EXPECT_EQ(output(), records({"", " *** WARNING  ERROR 1 from OUTER.  deep"}));
  EXPECT_EQ(detail::stack_level(), 1);
}

}  // namespace
}  // namespace vrax
