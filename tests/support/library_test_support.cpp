#include "support/library_test.h"

#include <cstdio>

#include "support/library_state.h"

namespace vrax::testing {
namespace {

FakePlatform fake;

void fake_write(std::int32_t, std::string_view text) {
  fake.output.append(text);
  fake.output.push_back('\n');
}
bool fake_read_line() {
  // Counted even when no line is queued, so console_reads tells the attempts; a queued line's text
  // is dropped.
  ++fake.console_reads;
  if (fake.console_lines.empty()) return false;
  fake.console_lines.pop_front();
  return true;
}
platform::TimeOfDay fake_time() { return fake.time; }
// Unwinds through the library's active routines to the catch in expect_process_end.
void fake_end() { throw ProcessEnded{}; }
void* fake_obtain(std::size_t bytes) {
  if (fake.refuse_storage) return nullptr;
  ++fake.blocks_outstanding;
  return platform::default_services().obtain_storage(bytes);
}
void fake_release(void* block) {
  --fake.blocks_outstanding;
  platform::default_services().release_storage(block);
}

constexpr platform::Services kFake{fake_write, fake_read_line, fake_time,
                                   fake_end,   fake_obtain,    fake_release};

}  // namespace

FakePlatform& fake_platform() { return fake; }

void LibraryTest::SetUp() {
  fake = FakePlatform{};
  saved_ = platform::install(kFake);
  detail::reset_library_state();
}

void LibraryTest::TearDown() {
  // Done while the fakes are still installed, so that any storage the reset releases is counted by
  // fake_release.
  detail::reset_library_state();
  platform::install(saved_);
}

void LibraryTest::reset_after_end() {
  // The routines that were active when the process "ended" never returned;
  // start again from a clean state, keeping the captured output.
  std::string kept = fake.output;
  detail::reset_library_state();
  fake.output = kept;
}

std::string records(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

long long ulp_distance(float a, float b) {
  // Turns the bits into integers that rise with the value: -0 and +0 both give 0, and the smallest
  // values either side of zero give -1 and 1, a distance of 2.
  auto key = [](float v) {
    std::int32_t i;
    std::memcpy(&i, &v, 4);
    return i < 0 ? -static_cast<long long>(i & 0x7FFFFFFF) : static_cast<long long>(i);
  };
  long long d = key(a) - key(b);
  return d < 0 ? -d : d;
}

::testing::AssertionResult same_bits(const char* actual_text, const char* expected_text, float actual,
                                     float expected) {
  if (alike(actual, expected)) return ::testing::AssertionSuccess();
  auto shown = [](float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char text[64];
    std::snprintf(text, sizeof text, "%.9g [%08x]", static_cast<double>(v), static_cast<unsigned>(bits));
    return std::string(text);
  };
  return ::testing::AssertionFailure() << actual_text << " is " << shown(actual) << ", " << expected_text
                                       << " is " << shown(expected);
}

}  // namespace vrax::testing
