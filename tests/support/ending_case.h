// Process-ending cases run as real child processes by vrax_ending_host: a
// case registered here with VRAX_ENDING_CASE(name) is run by
// `vrax_ending_host name`, and tests/<area>/ending/name.txt holds its exact
// expected standard output (the process must also exit with status 0).
#pragma once

namespace vrax::testing {

using EndingCase = void (*)();
struct EndingCaseRegistrar {
  EndingCaseRegistrar(const char* name, EndingCase body);
};

}  // namespace vrax::testing

#define VRAX_ENDING_CASE(name)                                                 \
  static void name##_ending_case();                                            \
  static ::vrax::testing::EndingCaseRegistrar name##_registrar(#name,          \
                                                               name##_ending_case); \
  static void name##_ending_case()
