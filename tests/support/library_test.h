// Test support: a fixture that puts the library back in its load-time state
// and captures its reports in memory, with the end of the process turned
// into an exception that the test can expect.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vrax::testing {

// Thrown by the substituted end_process.
struct ProcessEnded {};

// Substitute services: records collected as text (each record followed by
// '\n'), a settable clock, queued console lines, storage that can be refused.
struct FakePlatform {
  std::string output;
  platform::TimeOfDay time{12, 34, 56};
  std::deque<std::string> console_lines;
  int console_reads = 0;
  bool refuse_storage = false;
  long long blocks_outstanding = 0;
};
FakePlatform& fake_platform();

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& output() const { return fake_platform().output; }
  void clear_output() { fake_platform().output.clear(); }
  void set_time_of_day(int hour, int minute, int second) { fake_platform().time = {hour, minute, second}; }

  // Runs `body`, which must end the process; returns what was written.
  template <class Body>
  std::string expect_process_end(Body&& body) {
    clear_output();
    bool ended = false;
    try {
      body();
    } catch (const ProcessEnded&) {
      ended = true;
    }
    EXPECT_TRUE(ended) << "the process was not ended; output:\n" << output();
    reset_after_end();
    return output();
  }

 private:
  void reset_after_end();
  platform::Services saved_{};
};

// Joins records into the captured form: each followed by '\n'.
std::string records(std::initializer_list<const char*> lines);

// Bit-exact float comparison that tells -0 from +0 and takes NaN as equal
// to NaN.
inline bool alike(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  std::uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return x == y;
}

// Distance in units in the last place of float (for values of one sign).
long long ulp_distance(float a, float b);

// For values that the same seed and calls must reproduce bit for bit: passes
// when the bits agree (any NaN matches any NaN), and otherwise shows both
// values with their bit patterns.
::testing::AssertionResult same_bits(const char* actual_text, const char* expected_text, float actual,
                                     float expected);
#define EXPECT_SAME_BITS(actual, expected) EXPECT_PRED_FORMAT2(::vrax::testing::same_bits, actual, expected)

}  // namespace vrax::testing
