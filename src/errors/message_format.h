// Pure pieces of the error reports: the store of placeholder values, the
// rendering of values, message composition from a template, and the layout
// of the printed records.  No state; the error state drives them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrax::message {

constexpr std::size_t kMessageCapacity = 1024;  // MSGBUF
constexpr std::size_t kStoreCapacity = 300;     // value store, bookkeeping included
constexpr std::size_t kLiteralLimit = 255;      // longest literal value

// Placeholder values registered for the next message.  Each entry costs its
// text plus a 4-character key, its decimal length and a separator; an entry
// that would overflow the store is dropped.
class ValueStore {
 public:
  // `counted_length` is the length charged against the capacity check.
  void add(char kind, int number, std::string text, std::size_t counted_length);
  // The first entry registered for kind and number, or nullptr.
  const std::string* find(char kind, int number) const;
  void clear();
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    char kind;
    int number;
    std::string text;
  };
  std::vector<Entry> entries_;
  std::size_t used_ = 0;
};

std::string render_integer(std::int32_t value);
// Seven significant digits in E notation, e.g. 1.500000E+00, -2.000000E-03.
std::string render_real(float value);
// A literal value: cut to 255 characters; a positive number strips
// trailing blanks (an all-blank text becomes one blank).
std::string render_literal(std::string_view text, bool strip_trailing_blanks);

// ".  " followed by the template with its registered placeholders replaced,
// at most 1024 characters.
std::string compose(std::string_view message_template, const ValueStore& values);

// The records of a report: an empty record, the header naming type, code and
// routine with the start of the message, then continuation lines.
std::vector<std::string> report_records(std::string_view type_name, std::int32_t code,
                                        std::string_view routine_name,
                                        std::string_view message);

struct TracebackLevel {
  std::string_view name;
  std::int32_t type;
  std::int32_t code;
  bool called_internally;
};
// Title, column heads, rule and one row per level, top level first.
std::vector<std::string> traceback_records(const std::vector<TracebackLevel>& levels_top_down);

// Text of a number right-justified in `width` columns.
std::string right_justified(long long value, int width);

}  // namespace vrax::message
