// Checks that a child's standard output is made only of the library's
// reports (an empty record, a header naming type, code and routine, wrapped
// continuation records, an optional traceback), of the given console
// lines, and, when the process was ended, of the stop line last.
#pragma once

#include <string>
#include <vector>

namespace vrax::sweep {

// Empty when `output` is well formed: after a call that returned it holds
// only WARNING reports; after one that ended the process its last report
// is TERMINAL or FATAL and the stop line follows it as the last record.
std::string check_reports(const std::string& output, bool ended,
                          const std::vector<std::string>& console_lines = {});

}  // namespace vrax::sweep
