// Composition and layout of error reports, blank for blank.
#include "errors/message_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vrax::message {
namespace {

// Zero counts as one digit; 255 gives 3.
std::size_t decimal_digits(std::size_t n) {
  std::size_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// Acceptance here does not mean a value exists: E1VALI, E1VALR and E1VALL register only I, R and
// L, and compose leaves the others as they stand.
bool is_placeholder_letter(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A': case 'C': case 'D': case 'I': case 'K':
    case 'L': case 'R': case 'S': case 'Z':
      return true;
    default:
      return false;
  }
}

// Appends at most what keeps `out` within the message capacity.
void append_capped(std::string& out, std::string_view text) {
  if (out.size() >= kMessageCapacity) return;
  out.append(text.substr(0, kMessageCapacity - out.size()));
}

}  // namespace

void ValueStore::add(char kind, int number, std::string text, std::size_t counted_length) {
  // The check and the charge differ. A first value "42" is checked as 1 + 2 + 8 = 11 against 300
  // but charged 4 + 1 + 1 + 2 = 8. E1VALL passes the length before blanks are stripped, so a
  // padded name can be refused although its stripped text would fit.
  std::size_t in_use = used_ == 0 ? 1 : used_;
  if (in_use + counted_length + 8 > kStoreCapacity) return;
  used_ += 4 + decimal_digits(text.size()) + 1 + text.size();
  entries_.push_back({kind, number, std::move(text)});
}

const std::string* ValueStore::find(char kind, int number) const {
  // Searching from the front means that registering a number twice before one message keeps the
  // earlier value.
  for (const Entry& e : entries_)
    if (e.kind == kind && e.number == number) return &e.text;
  return nullptr;
}

void ValueStore::clear() {
  entries_.clear();
  used_ = 0;
}

std::string render_integer(std::int32_t value) { return std::to_string(value); }

std::string render_real(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // The C runtimes disagree on the number of exponent digits, so the
  // exponent is written here: always a sign and at least two digits.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.6E", static_cast<double>(value));
  std::string text(digits);
  std::size_t e = text.find('E');
  // atoi reads the sign and drops leading zeros, so both E-03 and E-003 give -3, and the tail is
  // rewritten as -03.
  int exponent = std::atoi(text.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text.substr(0, e + 1) + tail;
}

std::string render_literal(std::string_view text, bool strip_trailing_blanks) {
  std::string value(text.substr(0, kLiteralLimit));
  if (strip_trailing_blanks) {
    // The cut to the limit comes first, so only blanks within the kept part are stripped. An empty
    // text also becomes one blank.
    std::size_t end = value.find_last_not_of(' ');
    value = end == std::string::npos ? std::string(" ") : value.substr(0, end + 1);
  }
  return value;
}

std::string compose(std::string_view message_template, const ValueStore& values) {
  std::string_view t = message_template.substr(0, kMessageCapacity);
  std::string out = ".  ";
  std::size_t p = 0;
  // A placeholder needs five characters, so the scan stops four short of the end.
  while (p + 5 <= t.size()) {
    if (t[p] == '%' && t[p + 1] == '(' && t[p + 4] == ')' && is_placeholder_letter(t[p + 2]) &&
        t[p + 3] >= '1' && t[p + 3] <= '9') {
      char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(t[p + 2])));
      // Inserted text is not scanned again. With L1 = "N" and I1 = -3, "%(L1) = %(I1)" becomes ".
      // N = -3". When no value is registered, control falls through, the '%' is copied as an
      // ordinary character and the placeholder appears verbatim.
      if (const std::string* value = values.find(kind, t[p + 3] - '0')) {
        append_capped(out, *value);
        if (out.size() >= kMessageCapacity) return out;
        p += 5;
        continue;
      }
    }
    append_capped(out, t.substr(p, 1));
    ++p;
  }
  // Copies the last characters, at most four, that are too few to hold a placeholder.
  append_capped(out, t.substr(p));
  return out;
}

std::vector<std::string> report_records(std::string_view type_name, std::int32_t code,
                                        std::string_view routine_name,
                                        std::string_view message) {
  std::string header = " ";
  header += render_integer(code);
  header += " from ";
  // The stack holds names padded with blanks, so the name ends at its first blank; without one,
  // find gives npos and the whole name is taken.
  header += routine_name.substr(0, routine_name.find(' '));
  const std::size_t n = message.size();
  // Positions below are 1-based, as in the record layout.
  auto at = [&](std::size_t pos) { return message[pos - 1]; };
  auto text = [&](std::size_t from, std::size_t to) {
    return std::string(message.substr(from - 1, to - from + 1));
  };

  std::vector<std::string> records;
  records.emplace_back();
  // With an 8-character type name the fixed part takes 5 + 8 + 6 = 19 columns, so the first line
  // ends by column 78. Header " 5 from AMACH" has 13 characters and leaves 46 for the message.
  const std::size_t first_room = 59 > header.size() ? 59 - header.size() : 0;
  std::string first;
  // This value means nothing is left, so the continuation loop is skipped when the message fits on
  // the first line.
  std::size_t next = n + 1;  // position after the previous break
  if (n <= first_room) {
    first = text(1, n);
  } else {
    std::size_t blank = 0;
    // Looks backwards for the last blank that fits; that blank is dropped from both lines.
    // Composed messages start with a point and two blanks, so one is found whenever first_room is
    // at least 2.
    for (std::size_t pos = first_room; pos >= 2; --pos)
      if (at(pos) == ' ') {
        blank = pos;
        break;
      }
    if (blank == 0) blank = first_room + 1;  // no blank: break hard
    first = text(1, blank - 1);
    next = blank + 1;
  }
  records.push_back(" *** " + std::string(type_name) + " ERROR" + header + first);

  const std::string indent = " ***          ";
  while (next <= n) {
    std::size_t s = next;
    // One leading blank is skipped, as after a sentence that ends in two. The limit still counts
    // from next, so the skipped blank uses up one of the 64 columns (14 + 64 = 78).
    if (at(s) == ' ') ++s;
    if (s > n) break;
    const std::size_t limit = next + 63;
    if (n <= limit) {
      records.push_back(indent + text(s, n));
      break;
    }
    std::size_t blank = 0;
    // Here n exceeds limit, so at(pos) stays inside the message. Stopping at s + 1 keeps each
    // record non-empty and makes next advance.
    for (std::size_t pos = limit; pos >= s + 1; --pos)
      if (at(pos) == ' ') {
        blank = pos;
        break;
      }
    // Unlike on the first line, the blank stays at the end of the record; without a blank the line
    // is cut at limit and the next one resumes at the following character.
    std::size_t end = blank != 0 ? blank : limit;
    records.push_back(indent + text(s, end));
    next = end + 1;
  }
  return records;
}

std::string right_justified(long long value, int width) {
  char buffer[32];
  // The width is a minimum: a longer number is written in full and pushes the rest of the row to
  // the right.
  std::snprintf(buffer, sizeof buffer, "%*lld", width, value);
  return buffer;
}

std::vector<std::string> traceback_records(const std::vector<TracebackLevel>& levels_top_down) {
  // The headings stand over the columns of the rows below: the name in 32
  // characters after the indent, then the type and the code.
  std::vector<std::string> records = {
      "     Here is a traceback of subprogram calls in reverse order:",
      "     Routine name                    Error type  Error code",
      "     ------------                    ----------  ----------",
  };
  for (const TracebackLevel& level : levels_top_down) {
    std::string name(level.name.substr(0, 32));
    name.resize(32, ' ');
    std::string row = "     " + name + right_justified(level.type, 6) + "      " +
                      right_justified(level.code, 6);
    if (level.called_internally) row += "    (Called internally)";
    records.push_back(std::move(row));
  }
  return records;
}

}  // namespace vrax::message
