// Runs one registered process-ending case in this process, with the real
// platform services: the case's reports and the stop line go to standard
// output and the library ends the process.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "support/ending_case.h"

namespace vrax::testing {
namespace {
std::map<std::string, EndingCase>& cases() {
  static std::map<std::string, EndingCase> registry;
  return registry;
}
}  // namespace

EndingCaseRegistrar::EndingCaseRegistrar(const char* name, EndingCase body) { cases()[name] = body; }

}  // namespace vrax::testing

int main(int argc, char** argv) {
  auto& registry = vrax::testing::cases();
  if (argc != 2 || registry.count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: vrax_ending_host CASE\ncases:\n");
    for (const auto& [name, body] : registry) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  registry[argv[1]]();
  std::fflush(stdout);
  std::fprintf(stderr, "case %s returned without ending the process\n", argv[1]);
  return 3;
}
