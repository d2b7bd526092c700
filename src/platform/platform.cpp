// Default services on top of the C runtime, and the switch that lets tests
// put their own in place.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "math/fp_environment.h"

namespace vrax::platform {
namespace {

void stdout_write_record(std::int32_t /*unit*/, std::string_view text) {
  // Every unit is the standard output: the library writes no files.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

bool stdin_read_line() {
  // Reads up to the end of the line; end of input (or a closed stdin)
  // returns at once, so a host without a console never waits.  The prompt
  // written before must be visible first.
  std::fflush(stdout);
  for (;;) {
    int c = std::fgetc(stdin);
    if (c == EOF) return false;
    if (c == '\n') return true;
  }
}

TimeOfDay clock_time_of_day() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
#if defined(_WIN32)
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void exit_process() {
  // Flush first: a host reading our output through a pipe must get every
  // record before the process goes.
  std::fflush(nullptr);
  std::exit(0);
}

void* heap_obtain(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void heap_release(void* block) { std::free(block); }

constexpr Services kDefaults{stdout_write_record, stdin_read_line, clock_time_of_day,
                             exit_process,        heap_obtain,     heap_release};

struct PlatformState {
  Services services = kDefaults;
};
PlatformState state;

thread_local RecordSink* record_sink = nullptr;

}  // namespace

const Services& default_services() { return kDefaults; }

Services install(const Services& services) {
  Services previous = state.services;
  state.services = services;
  return previous;
}

RecordSink* capture_records(RecordSink* sink) {
  RecordSink* previous = record_sink;
  record_sink = sink;
  return previous;
}

void write_record(std::int32_t unit, std::string_view text) {
  if (record_sink != nullptr) {
    std::string& out = *record_sink->text;
    if (record_sink->records++ != 0) out += '\n';
    out.append(text);
    return;
  }
  state.services.write_record(unit, text);
}
bool read_console_line() { return state.services.read_console_line(); }
TimeOfDay local_time_of_day() { return state.services.local_time_of_day(); }

void end_process() {
  if (record_sink != nullptr) throw CapturedEnd{};  // the entry's scope restores on unwinding
  // The report is written; from here on the host's code runs (its exit
  // handlers, or a substituted service), under the host's own settings.
  math::DefaultFloatingPointScope::restore_caller();
  state.services.end_process();
  std::abort();  // a substitute that returns has broken its contract
}

void* obtain_storage(std::size_t bytes) { return state.services.obtain_storage(bytes); }
void release_storage(void* block) {
  if (block != nullptr) state.services.release_storage(block);
}

}  // namespace vrax::platform
