#include "report_check.h"

#include <algorithm>

namespace vrax::sweep {
namespace {

// The shapes below are matched exactly as these regular expressions
// (ECMAScript, whole record) would match them:
//   header        " \*\*\* (NOTE    |ALERT   |WARNING |FATAL   |TERMINAL) ERROR [0-9]+ from [^ ]+\..*"
//   continuation  " \*\*\*          .+"
//   traceback row "     .{32}[ \-0-9]{6}      [ \-0-9]{6}(    \(Called internally\))?"

// What '.' matches: any character but a line terminator.
bool any(char c) { return c != '\n' && c != '\r'; }
bool code_char(char c) { return c == ' ' || c == '-' || (c >= '0' && c <= '9'); }
bool all_any(std::string_view s) { return std::all_of(s.begin(), s.end(), any); }

// Removes `prefix` from the front of `s`; false, leaving `s`, when absent.
bool eat(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// Removes the first `n` characters of `s` when each satisfies `accepts`.
bool eat_n(std::string_view& s, std::size_t n, bool (*accepts)(char)) {
  if (s.size() < n || !std::all_of(s.begin(), s.begin() + n, accepts)) return false;
  s.remove_prefix(n);
  return true;
}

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

bool is_report_header(std::string_view s) {
  if (!eat(s, " *** ")) return false;
  bool typed = false;
  for (std::string_view type : {"NOTE    ", "ALERT   ", "WARNING ", "FATAL   ", "TERMINAL"})
    typed = typed || eat(s, type);
  if (!typed || !eat(s, " ERROR ")) return false;
  const std::size_t digits = std::min(s.find_first_not_of("0123456789"), s.size());
  if (digits == 0) return false;
  s.remove_prefix(digits);
  if (!eat(s, " from ")) return false;
  // A run of non-blanks, a period, then text without a line terminator:
  // the last period before the first blank leaves the least such text.
  const std::size_t period = s.substr(0, s.find(' ')).rfind('.');
  return period != std::string_view::npos && period > 0 && all_any(s.substr(period + 1));
}

bool is_report_continuation(std::string_view s) {
  return eat(s, " ***          ") && !s.empty() && all_any(s);
}

bool is_traceback_row(std::string_view s) {
  return eat(s, "     ") && eat_n(s, 32, any) && eat_n(s, 6, code_char) && eat(s, "      ") &&
         eat_n(s, 6, code_char) && (s.empty() || s == "    (Called internally)");
}

std::string check_reports(const std::string& output, bool ended,
                          const std::vector<std::string>& console_lines) {
  if (!output.empty() && output.back() != '\n') return "the output does not end with a whole record";
  const std::vector<std::string> r = split_records(output);
  std::string last_type;
  bool stopped = false;
  for (std::size_t i = 0; i < r.size();) {
    if (r[i].size() > kLongestRecord) return "a record longer than 78 characters: " + r[i];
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
    if (++i >= r.size() || !is_report_header(r[i]))
      return "an empty record not followed by a report header";
    last_type = r[i].substr(5, 8);
    for (++i; i < r.size() && is_report_continuation(r[i]); ++i)
      if (r[i].size() > kLongestRecord) return "a record longer than 78 characters: " + r[i];
    if (i < r.size() && r[i] == kTracebackTitle) {
      if (i + 2 >= r.size() || r[i + 1] != kTracebackHeads || r[i + 2] != kTracebackRule)
        return "a traceback without its column heads";
      std::size_t rows = 0;
      for (i += 3; i < r.size() && is_traceback_row(r[i]); ++i) ++rows;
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
