// A host of the library that knows only the public header: it loads the
// shared library or the DLL at run time and calls the exports through
// pointers.  Scenario groups print results as decimal text and bit
// patterns, so that every build can be compared with one golden file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "vrax.h"
#include "vraxdll.h"

namespace vrax_host {

// One pointer per export of exports.txt (export_list.inc is written from it).
struct Api {
#define VRAX_HOST_EXPORT(ordinal, name) decltype(&::name) name = nullptr;
#include "export_list.inc"
#undef VRAX_HOST_EXPORT
};

class Printer {
 public:
  void line(const std::string& text) { std::printf("%s\n", text.c_str()); }
  void real(const std::string& label, float value);
  void integer(const std::string& label, long long value);
  // Accumulates bit patterns of a long stream into one checksum line.
  void begin_stream() { hash_ = 14695981039346656037ull; count_ = 0; }
  void add(float value);
  void add(std::int32_t value);
  void end_stream(const std::string& label);

 private:
  unsigned long long hash_ = 0;
  long long count_ = 0;
};

using GroupBody = void (*)(const Api&, Printer&);
struct GroupRegistrar {
  GroupRegistrar(const char* name, GroupBody body);
};

}  // namespace vrax_host

#define VRAX_HOST_GROUP(name)                                                              \
  static void name##_host_group(const ::vrax_host::Api&, ::vrax_host::Printer&);            \
  static ::vrax_host::GroupRegistrar name##_host_registrar(#name, name##_host_group);       \
  static void name##_host_group(const ::vrax_host::Api& api, ::vrax_host::Printer& out)
