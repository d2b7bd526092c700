// Runs cases each in its own child process (fork, pipes for its standard
// output and its result, waitpid with a deadline), many at a time, and
// judges each in the parent from what the child wrote and how it ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vrax::sweep {

struct Outcome {
  bool returned = false;  // the case's call came back and the child said so
  std::string result;     // what the child wrote after the call returned
  std::string output;     // the child's standard output
  int status = 0;         // as from waitpid
  bool timed_out = false;
};

class Case {
 public:
  virtual ~Case() = default;
  // In the child: makes the call; `result` goes back to the parent.
  virtual void run(std::string& result) = 0;
  // In the parent, after the child is gone: empty when the outcome is
  // acceptable, else what is wrong.
  virtual std::string judge(const Outcome& outcome) = 0;
  virtual std::string describe() const = 0;
};

struct Failure {
  std::string case_description;
  std::string what;
};

struct Summary {
  std::size_t returned = 0, ended = 0;
  std::vector<Failure> failures;
};

// Makes case i (0 <= i < count) when a child slot is free, runs it in a
// child with standard input at end of file, and judges it.
Summary run_cases(std::size_t count, const std::function<std::unique_ptr<Case>(std::size_t)>& make,
                  std::chrono::seconds deadline = std::chrono::seconds(60));

}  // namespace vrax::sweep
