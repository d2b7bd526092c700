// The process-wide error state: the routine-name stack of 50 levels with the
// type and code of each, the pending message and its values, the unit
// numbers, and the print and stop rules of the seven error types.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/errors.h"
#include "errors/report_capture.h"
#include "errors/message_format.h"
#include "platform/platform.h"

namespace vrax {
namespace {

constexpr std::int32_t kStackCapacity = 50;
constexpr std::size_t kNameLength = 32;

// Indexed by type 1..7.
constexpr std::array<bool, 8> kPrinted = {false, false, false, true, true, true, true, true};
constexpr std::array<bool, 8> kStops = {false, false, false, false, true, true, false, true};
constexpr std::array<const char*, 8> kTypeNames = {"        ", "NOTE    ", "ALERT   ", "WARNING ",
                                                   "FATAL   ", "TERMINAL", "WARNING ", "FATAL   "};

// A routine name, blank-padded to 32 characters and held in place, so that
// a push costs no allocation.
class RoutineName {
 public:
  void assign(std::string_view name) {
    name = name.substr(0, kNameLength);
    std::memcpy(text_.data(), name.data(), name.size());
    std::memset(text_.data() + name.size(), ' ', kNameLength - name.size());
  }
  std::string_view view() const { return {text_.data(), kNameLength}; }

 private:
  std::array<char, kNameLength> text_{};
};

struct Level {
  RoutineName name;
  std::int32_t type = -1;
  std::int32_t code = -1;
};

struct ErrorState {
  bool initialised = false;
  std::int32_t level = 0;
  // Levels 1..50; entry 51 stays "not in use" so that N1RTY(1) at the
  // deepest level reads a defined value.
  std::array<Level, kStackCapacity + 2> levels{};
  bool pending_warning_now = false;  // a type 6 error since the last user-level return
  bool pending_fatal_now = false;    // a type 7 error since the last user-level return
  std::string message;               // empty: no message pending
  message::ValueStore values;
  std::array<std::int32_t, 4> units{0, 5, 6, 6};
  // Set once the process is being ended: a substituted end_process may
  // unwind through routines whose pops must then do nothing.
  bool ending = false;
};

// The error state of the sixteen exports, and the calling thread's own one
// while it captures a report (ReportCapture).
ErrorState shared_state;
thread_local ErrorState* own_state = nullptr;

ErrorState& current() { return own_state != nullptr ? *own_state : shared_state; }

std::string_view without_trailing_blanks(std::string_view name) {
  std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

ErrorState& initialise() {
  ErrorState& state = current();
  if (state.initialised) return state;
  state.initialised = true;
  state.level = 1;
  state.levels[1].name.assign("USER");
  state.levels[1].type = 0;
  state.levels[1].code = 0;
  return state;
}

Level& top() {
  ErrorState& state = current();
  return state.levels[state.level];
}

const char* type_name(std::int32_t type) { return type >= 1 && type <= 7 ? kTypeNames[type] : kTypeNames[0]; }

// Reports an error of the error subsystem itself, whose text needs no
// composition, and ends the process.
[[noreturn]] void report_and_stop(std::string text) {
  ErrorState& state = current();
  state.message = std::move(text);
  E1SHOW();
  stop_program();
}

}  // namespace

void stop_program() {
  ErrorState& state = current();
  // A captured report goes to its caller, whose process goes on.
  if (own_state == nullptr) platform::write_record(state.units[2], "Stop - Program terminated.");
  state.ending = true;
  platform::end_process();
}

void E1PSH(std::string_view name) {
  ErrorState& state = initialise();
  if (state.level >= kStackCapacity) {
    E1VALI(1, kStackCapacity);
    E1MES(kTerminal, 1, "Error condition in E1PSH.  Push would cause stack level to exceed %(I1). ");
    stop_program();
  }
  ++state.level;
  top().name.assign(name);
  top().type = 0;
  top().code = 0;
}

void E1POP(std::string_view name) {
  ErrorState& state = initialise();
  if (state.ending) return;
  const std::int32_t l = state.level;
  if (l <= 1) {
    E1PSH("E1POP ");
    E1VALL(1, name);
    E1MES(kTerminal, 1, "Error condition in E1POP.  Cannot pop from %(L1) because stack is empty.");
    stop_program();
  }
  if (without_trailing_blanks(name.substr(0, kNameLength)) != without_trailing_blanks(top().name.view())) {
    E1VALL(1, name);
    E1VALL(2, top().name.view());
    E1MES(kTerminal, 2, "Error condition in E1POP.  %(L1) does not match the name %(L2) in the stack.");
    stop_program();
  }
  const std::int32_t t = top().type;
  if (t >= 1 && t <= 7) {
    const bool caller_is_user = l == 2;
    if (t >= 2) {
      state.levels[l - 1].type = t;
      state.levels[l - 1].code = top().code;
    }
    if (kPrinted[t] && (t >= 5 || caller_is_user)) E1SHOW();
    bool stop = false;
    if (t <= 4) {
      stop = caller_is_user && kStops[t];
    } else if (t == 5) {
      stop = kStops[t];
    } else if (caller_is_user) {
      stop = state.pending_fatal_now ? kStops[7] : state.pending_warning_now ? kStops[6] : false;
      state.pending_fatal_now = state.pending_warning_now = false;
    }
    if (stop) stop_program();
  }
  if (l < kStackCapacity) state.levels[l + 1].type = state.levels[l + 1].code = -1;
  --state.level;
}

void E1MES(std::int32_t type, std::int32_t code, std::string_view message_template) {
  ErrorState& state = initialise();
  if (type < -1 || type > 7) {
    top().type = kTerminal;
    if (code >= 0) top().code = code;
    state.values.clear();
    report_and_stop(".  Error from E1MES.  Illegal error type specified.");
  }
  if (type != -1) top().type = type;
  if (code >= 0) top().code = code;
  if (type == 0 || code == 0) {
    state.message.clear();
    state.values.clear();
    return;
  }
  if (!(message_template.empty() || message_template == " "))
    state.message = message::compose(message_template, state.values);
  const std::int32_t current = top().type;
  if (current == kWarningNow) state.pending_warning_now = true;
  if (current == kFatalNow) state.pending_fatal_now = true;
  if (current >= 5 && current <= 7 && kPrinted[current]) E1SHOW();
  state.values.clear();
}

std::int32_t N1RTY(std::int32_t which) {
  ErrorState& state = initialise();
  if (which != 0 && which != 1) {
    top().type = kTerminal;
    top().code = 1;
    report_and_stop(".  The argument passed to N1RTY must be 0 or 1.");
  }
  return state.levels[state.level + which].type;
}

std::int32_t N1RCD(std::int32_t which) {
  ErrorState& state = initialise();
  if (which != 0 && which != 1) {
    top().type = kTerminal;
    top().code = 1;
    report_and_stop(".  The argument passed to N1RCD must be 0 or 1.");
  }
  return state.levels[state.level + which].code;
}

void E1VALI(std::int32_t number, std::int32_t value) {
  ErrorState& state = initialise();
  if (number < 1 || number > 9) return;
  std::string text = message::render_integer(value);
  std::size_t length = text.size();
  state.values.add('I', number, std::move(text), length);
}

void E1VALR(std::int32_t number, float value) {
  ErrorState& state = initialise();
  if (number < 1 || number > 9) return;
  std::string text = message::render_real(value);
  std::size_t length = text.size();
  state.values.add('R', number, std::move(text), length);
}

void E1VALL(std::int32_t number, std::string_view text) {
  ErrorState& state = initialise();
  if (number < -9 || number > 9 || number == 0) return;
  std::size_t counted = std::min(text.size(), message::kLiteralLimit);
  state.values.add('L', std::abs(number), message::render_literal(text, number > 0), counted);
}

void E1SHOW() {
  ErrorState& state = initialise();
  if (state.message.empty()) return;
  const std::int32_t unit = state.units[3];
  for (const std::string& record :
       message::report_records(type_name(top().type), top().code, top().name.view(), state.message))
    platform::write_record(unit, record);
  state.message.clear();
  state.values.clear();
  if (state.level > 2) {
    std::vector<message::TracebackLevel> levels;
    for (std::int32_t l = state.level; l >= 1; --l)
      levels.push_back({state.levels[l].name.view(), state.levels[l].type, state.levels[l].code, l >= 3});
    for (const std::string& record : message::traceback_records(levels))
      platform::write_record(unit, record);
  }
}

void UMACH(std::int32_t n, std::int32_t& unit) {
  ErrorState& state = initialise();
  if (n >= 1 && n <= 3) {
    unit = state.units[n];
    return;
  }
  if (n >= -3 && n <= -1) {
    state.units[-n] = unit;
    return;
  }
  // Reported without the error stack, as a fixed report.
  const std::int32_t out = state.units[3];
  const long long magnitude = std::llabs(static_cast<long long>(n));
  platform::write_record(out, "");
  platform::write_record(out, " *** TERMINAL ERROR 5 from UMACH.  The absolute");
  platform::write_record(out, " ***          value of the index variable must be");
  platform::write_record(out, " ***          1, 2, or 3.  IABS(N) = " + message::right_justified(magnitude, 6) + ".");
  platform::write_record(out, "");
  stop_program();
}

struct ReportCapture::Saved {
  ErrorState* previous_state;
  ErrorState own;
};

ReportCapture::ReportCapture() : saved_(new Saved{own_state, ErrorState{}}), sink_(&text_) {
  own_state = &saved_->own;
  previous_sink_ = platform::capture_records(&sink_);
}

ReportCapture::~ReportCapture() {
  platform::capture_records(previous_sink_);
  own_state = saved_->previous_state;
}

namespace detail {
void reset_error_state() { current() = ErrorState{}; }
std::int32_t stack_level() {
  ErrorState& state = initialise();
  return state.level;
}
}  // namespace detail

}  // namespace vrax
