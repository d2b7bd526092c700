// Checks that a child's standard output is made only of the library's
// reports (an empty record, a header naming type, code and routine, wrapped
// continuation records, an optional traceback), of the given console
// lines, and, when the process was ended, of the stop line last.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrax::sweep {

// The shapes of a report's records: " *** TYPE ERROR code from ROUTINE.text"
// with TYPE one of the five types padded to eight characters, " ***" and ten
// blanks before wrapped text, and a traceback row of a 32-character routine
// column, two six-character integer fields and an optional
// "    (Called internally)".
bool is_report_header(std::string_view record);
bool is_report_continuation(std::string_view record);
bool is_traceback_row(std::string_view record);

// Empty when `output` is well formed: after a call that returned it holds
// only WARNING reports; after one that ended the process its last report
// is TERMINAL or FATAL and the stop line follows it as the last record.
std::string check_reports(const std::string& output, bool ended,
                          const std::vector<std::string>& console_lines = {});

}  // namespace vrax::sweep
