// The command line and the driver shared by the exhaustive and the call-site
// checks: --threads N, --list, the tool's own "--flag VALUE" options and the
// names of the checks to run; each check's work in numbered units that a
// pool of threads takes in turn, each thread tallying apart, the tallies
// merged at the end.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrax::math_checks {

struct CheckOptions {
  int threads = 8;
  bool list = false;               // --list: name the checks and run none
  std::vector<std::string> names;  // the checks to run; none: every one

  // Reads the arguments.  tool_option(flag, value) takes one of the tool's
  // own options and returns false for a flag that is not one.  Parsing stops
  // at --list; any other argument is the name of a check.
  template <class ToolOption>
  void parse(int argc, char** argv, ToolOption tool_option) {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--threads" && i + 1 < argc) {
        threads = std::atoi(argv[++i]);
      } else if (i + 1 < argc && tool_option(a, argv[i + 1])) {
        ++i;
      } else if (a == "--list") {
        list = true;
        return;
      } else {
        names.push_back(a);
      }
    }
  }

  bool chosen(const char* name) const {
    bool wanted = names.empty();
    for (const std::string& n : names) wanted |= n == name;
    return wanted;
  }
};

// Runs work(unit, tally) for every unit in [0, units) on `threads` threads
// and returns the merged tally (Tally::merge).
template <class Tally, class Work>
Tally tally_in_parallel(int threads, std::uint64_t units, Work work) {
  std::atomic<std::uint64_t> next{0};
  Tally total;
  std::mutex m;
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) {
    pool.emplace_back([&] {
      Tally t;
      for (;;) {
        const std::uint64_t unit = next.fetch_add(1);
        if (unit >= units) break;
        work(unit, t);
      }
      std::lock_guard<std::mutex> g(m);
      total.merge(t);
    });
  }
  for (auto& th : pool) th.join();
  return total;
}

// Runs run(check) for every chosen check, in the table's order; the exit
// status is 1 if any of them failed, else 0.
template <class Check, std::size_t N, class Run>
int run_chosen(const Check (&checks)[N], const CheckOptions& options, Run run) {
  bool failed = false;
  for (const Check& c : checks)
    if (options.chosen(c.name)) failed |= !run(c);
  return failed ? 1 : 0;
}

}  // namespace vrax::math_checks
