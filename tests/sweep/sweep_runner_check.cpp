// The sweep's own judge must see every unsound end: a signal, another exit
// status, an exit without the report, a hang, and a write outside an array;
// and it must take a report's records for what they are, and nothing else.
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "errors/errors.h"
#include "sweep/sweep_cases.h"

namespace vrax::sweep {
namespace {

struct Ending {
  const char* name;
  bool sound;
  std::function<void(float*)> body;  // given an array of three elements
};

TEST(SweepRunner, TellsSoundFromUnsoundEnds) {
  const std::vector<Ending> endings = {
      {"a return", true, [](float*) {}},
      {"a warning, then a return", true,
       [](float*) {
         RoutineScope scope("UVSTA");
         E1MES(kWarning, 1, "A warning.");
       }},
      {"a TERMINAL report and the stop line", true,
       [](float*) {
         RoutineScope scope("SVRBP");
         E1MES(kTerminal, 1, "N = 0.");
       }},
      {"a signal", false, [](float*) { std::raise(SIGSEGV); }},
      {"exit status 3", false, [](float*) { std::exit(3); }},
      {"an exit without a report", false, [](float*) { std::exit(0); }},
      {"a stray record", false, [](float*) { std::puts("hello"); }},
      {"a hang", false, [](float*) { ::pause(); }},
      {"a write past an array", false, [](float* x) { x[3] = 1.0f; }},
      {"a write before an array", false, [](float* x) { x[-1] = 1.0f; }},
  };
  const Summary summary = run_cases(
      endings.size(),
      [&](std::size_t i) {
        Floats x = guarded(3, 0.0f);
        auto body = endings[i].body;
        return std::make_unique<CallCase>(
            endings[i].name, [=](std::string&) { body(x->data()); }, nullptr,
            [=] { return intact({x.get()}); });
      },
      std::chrono::seconds(2));
  for (const Ending& e : endings) {
    bool failed = false;
    for (const Failure& f : summary.failures) failed = failed || f.case_description == e.name;
    EXPECT_EQ(failed, !e.sound) << e.name;
  }
}

struct Shape {
  bool (*matches)(std::string_view);
  const char* record;
  bool accepted;
};

TEST(SweepRunner, TellsReportRecordsFromOthers) {
  const Shape shapes[] = {
      {is_report_header, " *** TERMINAL ERROR 3 from E2TIL.  QPROP(2) = 1.500000E+00.  The quantile", true},
      {is_report_header, " *** WARNING  ERROR 12 from U2STA.  Some text.", true},
      {is_report_header, " *** NOTE     ERROR 1 from A.B.  A period in the routine name.", true},
      {is_report_header, " *** ALERT    ERROR 0 from R.x", true},
      {is_report_header, " *** FATAL    ERROR 7 from R.", true},
      {is_report_header, " *** WARNING ERROR 1 from R.  The type unpadded.", false},
      {is_report_header, " *** SEVERE   ERROR 1 from R.  An unknown type.", false},
      {is_report_header, " *** NOTE     ERROR  from R.  No code.", false},
      {is_report_header, " *** NOTE     ERROR 1x from R.  A letter in the code.", false},
      {is_report_header, " *** NOTE     ERROR 1 from R  No period.", false},
      {is_report_header, " *** NOTE     ERROR 1 from .  No routine.", false},
      {is_report_header, " *** NOTE     ERROR 1 from R x.  A blank in the routine.", false},
      {is_report_header, " *** NOTE     ERROR 1 from R.  A carriage return.\r", false},
      {is_report_header, "  *** NOTE     ERROR 1 from R.  Two leading blanks.", false},
      {is_report_header, " *** NOTE     ERROR 1 by R.  Not \"from\".", false},
      {is_report_continuation, " ***          proportion must be greater than 0.0 and less than  1.0.", true},
      {is_report_continuation, " ***           Eleven blanks.", true},
      {is_report_continuation, " ***         Nine blanks.", false},
      {is_report_continuation, " ***          ", false},
      {is_report_continuation, " ***          A carriage return.\r", false},
      {is_report_continuation, " **           Two asterisks.", false},
      {is_traceback_row, "     E2TIL                                5           3    (Called internally)", true},
      {is_traceback_row, "     USER                                 0           0", true},
      {is_traceback_row, "     EQTIL                           -12345      -12345", true},
      {is_traceback_row, "     USER                                 0           0    ", false},
      {is_traceback_row, "     USER                                 0          0", false},
      {is_traceback_row, "     USER                                +1           0", false},
      {is_traceback_row, "     USER                                 0           0    (called internally)", false},
      {is_traceback_row, "     USER                                 0           0 (Called internally)", false},
      {is_traceback_row, "     USER\r                                0           0", false},
      {is_traceback_row, "    USER                                 0           0", false},
  };
  for (const Shape& s : shapes) EXPECT_EQ(s.matches(s.record), s.accepted) << '"' << s.record << '"';
}

}  // namespace
}  // namespace vrax::sweep
