// The per-thread error text and the reports of the modern interface's own
// checks.
#include "modern/status.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "errors/message_format.h"

namespace vrax::modern {
namespace {

// Each check returns a status; when it fails, a report function builds the message, fail moves it
// into this string, and copy_error_text later hands it out. The report functions all go through
// terminal_report, which gets the record layout from message::report_records and joins the lines.
// A check that passes leaves the string alone, so an earlier report stays until it is cleared or
// replaced.
thread_local std::string error_text;

// The newline goes between records only, so the text has no trailing one and an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& records) {
  std::string text;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i != 0) text += '\n';
    text += records[i];
  }
  return text;
}

}  // namespace

void clear_error_text() { error_text.clear(); }
void set_error_text(std::string text) { error_text = std::move(text); }

void append_error_text(std::string_view report) {
  if (!error_text.empty()) error_text += '\n';
  error_text.append(report);
}

// Returns the full text length without the terminator, however little was copied. A null buffer or
// size 0 therefore just asks for the length, and a buffer one byte larger holds it all.
std::size_t copy_error_text(char* buffer, std::size_t size) {
  if (buffer != nullptr && size != 0) {
    // One byte is held back for the terminator: with size 4 and the text "abcdef", 3 bytes are
    // copied and 6 is returned.
    const std::size_t copied = std::min(size - 1, error_text.size());
    std::memcpy(buffer, error_text.data(), copied);
    buffer[copied] = '\0';
  }
  return error_text.size();
}

std::int32_t fail(std::int32_t status, std::string report) {
  error_text = std::move(report);
  return status;
}

std::string terminal_report(std::string_view routine, std::int32_t code, std::string_view text) {
  return joined(message::report_records("TERMINAL", code, routine, ".  " + std::string(text)));
}

std::string count_report(std::string_view routine, std::string_view name, std::int64_t value,
                         std::int64_t lower, std::int64_t upper) {
  const std::string n(name);
  return terminal_report(routine, VRAX_ECOUNT,
                         n + " = " + std::to_string(value) + ".  " + n +
                             " must be greater than or equal to " + std::to_string(lower) +
                             " and less than or equal to " + std::to_string(upper) + ".");
}

std::string number_report(std::string_view routine, std::string_view name) {
  const std::string n(name);
  return terminal_report(routine, VRAX_EARG, n + " = NaN.  " + n + " must be a number.");
}

std::string null_report(std::string_view routine, std::string_view name, std::int64_t count) {
  return terminal_report(routine, VRAX_EARG,
                         std::string(name) + " is a null pointer, but it must hold " +
                             std::to_string(count) + " values.");
}

// Serves a rejected seed as well as a stream's own state, so a seed of 0 reads "seed = 0.  seed
// must be ...".
std::string state_report(std::string_view routine, std::string_view name, std::int64_t value) {
  const std::string n(name);
  return terminal_report(routine, VRAX_ESTATE,
                         n + " = " + std::to_string(value) + ".  " + n +
                             " must be greater than or equal to 1 and less than or equal to " +
                             std::to_string(kMaxState) +
                             ".  A stream is set up by vrax_stream_init or vrax_stream_from_key.");
}

// Only builds the text; nothing is kept until the caller stores it.
std::string storage_report(std::string_view routine, std::string_view name, std::int64_t count) {
  return terminal_report(routine, VRAX_ENOMEM,
                         "The required storage cannot be allocated.  The workspace requirement is "
                         "based on " +
                             std::string(name) + " = " + std::to_string(count) + ".");
}

std::int32_t check_count(std::string_view routine, std::string_view name, std::int64_t value,
                         std::int64_t lower, std::int64_t upper) {
  if (value >= lower && value <= upper) return VRAX_OK;
  return fail(VRAX_ECOUNT, count_report(routine, name, value, lower, upper));
}

std::int32_t check_number(std::string_view routine, std::string_view name, double value) {
  // Only NaN is refused; infinities pass.
  if (!std::isnan(value)) return VRAX_OK;
  return fail(VRAX_EARG, number_report(routine, name));
}

std::int32_t check_finite(std::string_view routine, std::string_view name, double value) {
  if (std::isfinite(value)) return VRAX_OK;
  const std::string n(name);
  return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG,
                                         n + " = " + message::render_real(static_cast<float>(value)) + ".  " +
                                             n + " must be finite."));
}

std::int32_t check_triangle(std::string_view routine, float a, float c, float b) {
  if (a <= c && c <= b) return VRAX_OK;
  return fail(VRAX_EARG,
              terminal_report(routine, VRAX_EARG,
                              "a = " + message::render_real(a) + ", c = " + message::render_real(c) +
                                  " and b = " + message::render_real(b) +
                                  ".  The lower limit a, the mode c and the upper limit b must satisfy "
                                  "a <= c <= b."));
}

std::int32_t check_array(std::string_view routine, std::string_view name, const void* array,
                         std::int64_t count) {
  // A null array is accepted when no values are wanted, but a negative count with a null array
  // still fails.
  if (array != nullptr || count == 0) return VRAX_OK;
  return fail(VRAX_EARG, null_report(routine, name, count));
}

std::int32_t check_stream(std::string_view routine, const vrax_stream* s) {
  // This must come before s->state is read.
  if (s == nullptr) return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG, "s is a null pointer."));
  // 0 and 2^31 - 1 are both zero modulo 2^31 - 1, and multiplying by 16807 would never leave them.
  if (s->state >= 1 && s->state <= kMaxState) return VRAX_OK;
  return fail(VRAX_ESTATE, state_report(routine, "s->state", s->state));
}

}  // namespace vrax::modern
