// The error state shared by every numerical routine: the routine-name stack,
// typed and coded errors with composed messages, their reports and the end of
// the process after FATAL and TERMINAL errors.
//
// Protocol: a routine pushes its name on entry (E1PSH, or a RoutineScope),
// raises errors with E1MES after registering the values its template quotes
// (E1VALI, E1VALR, E1VALL), and pops its name on every exit (E1POP), which
// prints the report and may end the process.
#pragma once

#include <cstdint>
#include <string_view>

namespace vrax {

// Error types.  6 and 7 print as WARNING and FATAL but are reported when
// raised rather than when the routine called by the user level returns.
enum ErrorType : std::int32_t {
  kNoError = 0,
  kNote = 1,
  kAlert = 2,
  kWarning = 3,
  kFatal = 4,
  kTerminal = 5,
  kWarningNow = 6,
  kFatalNow = 7,
};

void E1PSH(std::string_view name);
void E1POP(std::string_view name);
void E1MES(std::int32_t type, std::int32_t code, std::string_view message_template);
std::int32_t N1RTY(std::int32_t which);
std::int32_t N1RCD(std::int32_t which);

// Values for the placeholders %(In), %(Rn) and %(Ln) of the next message.
void E1VALI(std::int32_t number, std::int32_t value);
void E1VALR(std::int32_t number, float value);
void E1VALL(std::int32_t number, std::string_view text);

// Prints the pending message (and the traceback when routines are nested).
void E1SHOW();

// Unit numbers: n = 1, 2, 3 reads the unit of standard input, standard
// output and error messages into `unit`; n = -1, -2, -3 sets it.
void UMACH(std::int32_t n, std::int32_t& unit);

// Checks of INTEGER arguments; each raises TERMINAL errors with running
// codes and advances `code` (by 1, 1 and 3).
void E1RNGI(std::int32_t value, std::string_view name, std::int32_t lower, std::int32_t upper,
            std::int32_t& code);
void E1ORDI(std::int32_t value1, std::string_view name1, std::int32_t value2,
            std::string_view name2, std::int32_t& code);
void E1DIMC(std::int32_t lower, std::int32_t count, std::string_view count_name,
            std::int32_t leading_dimension, std::string_view leading_dimension_name,
            std::int32_t& code);

// Pushes a routine name for the lifetime of the object and pops it on every
// exit path.  The pop may end the process (it then does not return).
class RoutineScope {
 public:
  explicit RoutineScope(std::string_view name) : name_(name) { E1PSH(name_); }
  ~RoutineScope() noexcept(false) { E1POP(name_); }
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;

 private:
  std::string_view name_;
};

// Writes the stop line and ends the process through the platform layer.
[[noreturn]] void stop_program();

namespace detail {
// Returns the error state to its load-time condition (tests, fuzzers).
void reset_error_state();
// Number of entries on the routine-name stack (tests).
std::int32_t stack_level();
}  // namespace detail

}  // namespace vrax
