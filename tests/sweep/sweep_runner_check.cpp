// The sweep's own judge must see every unsound end: a signal, another exit
// status, an exit without the report, a hang, and a write outside an array.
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

}  // namespace
}  // namespace vrax::sweep
