/*
 * Reads captured output record by record and returns a short description of the first departure
 * from the expected form, or an empty string. One index walks the records, and each pass takes a
 * stop line, a given console line or a whole report: an empty record, a header, its continuation
 * records and perhaps a traceback. The type of the latest report and whether a stop line was seen
 * carry over to the checks after the loop, which depend on whether the process ended.
 */
#include "report_check.h"

#include <regex>

namespace vrax::sweep {
namespace {

const std::regex kHeader(R"( \*\*\* (NOTE    |ALERT   |WARNING |FATAL   |TERMINAL) ERROR [0-9]+ from [^ ]+\..*)");
const std::regex kContinuation(R"( \*\*\*          .+)");
// The longest row has 5 + 32 + 6 + 6 + 6 = 55 characters plus 23 for the note, exactly the 78 of
// kLongestRecord.
const std::regex kTracebackRow(R"(     .{32}[ \-0-9]{6}      [ \-0-9]{6}(    \(Called internally\))?)");
const char* const kTracebackTitle = "     Here is a traceback of subprogram calls in reverse order:";
const char* const kTracebackHeads = "     Routine name                    Error type  Error code";
const char* const kTracebackRule = "     ------------                    ----------  ----------";
const char* const kStopLine = "Stop - Program terminated.";
constexpr std::size_t kLongestRecord = 78;

std::vector<std::string> split_records(const std::string& output) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    records.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return records;
}

}  // namespace

std::string check_reports(const std::string& output, bool ended,
                          const std::vector<std::string>& console_lines) {
  if (!output.empty() && output.back() != '\n') return "the output does not end with a whole record";
  const std::vector<std::string> r = split_records(output);
  std::string last_type;
  bool stopped = false;
  for (std::size_t i = 0; i < r.size();) {
    if (r[i].size() > kLongestRecord) return "a record longer than 78 characters: " + r[i];
    // Tested at the top of the pass, so that any record after a stop line is refused, even a
    // second stop line.
    if (stopped) return "records after the stop line";
    if (r[i] == kStopLine) {
      stopped = true;
      ++i;
      continue;
    }
    bool console = false;
    for (const std::string& line : console_lines) console = console || r[i] == line;
    if (console) {
      ++i;
      continue;
    }
    if (!r[i].empty()) return "a record outside any report: " + r[i];
    if (++i >= r.size() || !std::regex_match(r[i], kHeader))
      return "an empty record not followed by a report header";
    // The type field follows one space, three asterisks and another space, and keeps its padding:
    // a warning compares as "WARNING " with the blank.
    last_type = r[i].substr(5, 8);
    for (++i; i < r.size() && std::regex_match(r[i], kContinuation); ++i)
      if (r[i].size() > kLongestRecord) return "a record longer than 78 characters: " + r[i];
    if (i < r.size() && r[i] == kTracebackTitle) {
      if (i + 2 >= r.size() || r[i + 1] != kTracebackHeads || r[i + 2] != kTracebackRule)
        return "a traceback without its column heads";
      std::size_t rows = 0;
      for (i += 3; i < r.size() && std::regex_match(r[i], kTracebackRow); ++i) ++rows;
      // The row count is tested first, so r[i - 1] is a matched row when its name field, USER
      // padded with 28 blanks to 32, is compared.
      if (rows < 3 || r[i - 1].compare(5, 32, std::string("USER").append(28, ' ')) != 0)
        return "a traceback that does not end at the user level";
    }
    if (!ended && last_type != "WARNING ") return "a " + last_type + " report from a call that returned";
  }
  if (ended) {
    if (!stopped) return "the process ended without the stop line";
    if (last_type != "TERMINAL" && last_type != "FATAL   ")
      return "the process ended without a TERMINAL or FATAL report";
  } else if (stopped) {
    return "a stop line, but the call returned";
  }
  return {};
}

}  // namespace vrax::sweep
