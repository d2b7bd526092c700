// Status codes and the per-thread error text of the modern interface, and
// the reports of its own checks, laid out as the library's reports are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vrax.h"

namespace vrax::modern {

// The calling thread's error text: the report of its last error or warning.
void clear_error_text();
void set_error_text(std::string text);
// Adds a report after those already kept (several warnings of one call).
void append_error_text(std::string_view report);
std::size_t copy_error_text(char* buffer, std::size_t size);

// Keeps `report` as the thread's error text and returns `status`.
std::int32_t fail(std::int32_t status, std::string report);

// A TERMINAL report of routine `routine` with code `code` and the message
// text (without its leading ".  "), as its records joined by '\n'.
std::string terminal_report(std::string_view routine, std::int32_t code, std::string_view text);

// The reports of the checks that only the modern interface makes; each
// carries its status code as its error code.
std::string count_report(std::string_view routine, std::string_view name, std::int64_t value,
                         std::int64_t lower, std::int64_t upper);
std::string number_report(std::string_view routine, std::string_view name);
std::string null_report(std::string_view routine, std::string_view name, std::int64_t count);
std::string state_report(std::string_view routine, std::string_view name, std::int64_t value);
std::string storage_report(std::string_view routine, std::string_view name, std::int64_t count);

// Checks shared by the entry points; each returns VRAX_OK or the status of
// the failed check, with its report kept.
std::int32_t check_count(std::string_view routine, std::string_view name, std::int64_t value,
                         std::int64_t lower, std::int64_t upper);
std::int32_t check_number(std::string_view routine, std::string_view name, double value);
// VRAX_EARG for an infinite (or NaN) `value`.
std::int32_t check_finite(std::string_view routine, std::string_view name, double value);
// VRAX_EARG unless a <= c <= b: the limits a, b and the mode c of a
// triangular distribution (inversion gives values outside the limits
// otherwise).
std::int32_t check_triangle(std::string_view routine, float a, float c, float b);
std::int32_t check_array(std::string_view routine, std::string_view name, const void* array,
                         std::int64_t count);
std::int32_t check_stream(std::string_view routine, const vrax_stream* s);

// The largest count of the modern interface, 2^31 - 1.
constexpr std::int64_t kMaxCount = 2147483647;
// The states of a stream, 1 .. 2^31 - 2.
constexpr std::int64_t kMaxState = 2147483646;

}  // namespace vrax::modern
