// The only code that touches the operating system: writing a record to an
// output unit, reading one console line, the local time of day, ending the
// process and obtaining storage.  Tests and fuzzers substitute the services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrax::platform {

struct TimeOfDay {
  int hour;    // 0 .. 23
  int minute;  // 0 .. 59
  int second;  // 0 .. 59 (60 in a leap second)
};

struct Services {
  // Writes one formatted record (a line, without its terminator) to a unit.
  void (*write_record)(std::int32_t unit, std::string_view text);
  // Reads and discards one line of console input; false at end of input.
  bool (*read_console_line)();
  TimeOfDay (*local_time_of_day)();
  // Ends the process with status 0 after flushing all output.  A substitute
  // may throw instead; it must not return.
  void (*end_process)();
  // Returns nullptr when the storage cannot be obtained.
  void* (*obtain_storage)(std::size_t bytes);
  void (*release_storage)(void* block);
};

// The services that talk to the real process: standard output for every
// unit, standard input, the local clock, exit(0), the C heap.
const Services& default_services();

// Replaces the services in use (tests, fuzzers); returns the previous ones.
Services install(const Services& services);

// Records of the calling thread collected as text: while a sink is set,
// write_record appends to it (records joined by '\n') and end_process
// throws CapturedEnd instead of ending the process.
struct RecordSink {
  explicit RecordSink(std::string* text) : text(text) {}
  std::string* text;
  std::size_t records = 0;
};
struct CapturedEnd {};
// Sets the calling thread's sink (nullptr: none); returns the previous one.
RecordSink* capture_records(RecordSink* sink);

void write_record(std::int32_t unit, std::string_view text);
bool read_console_line();
TimeOfDay local_time_of_day();
[[noreturn]] void end_process();
void* obtain_storage(std::size_t bytes);
void release_storage(void* block);

}  // namespace vrax::platform
