#include "fuzz_support.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_set>

#include "support/library_state.h"
#include "platform/platform.h"

namespace vrax::fuzz {
namespace {

constexpr std::size_t kLongestRecord = 78;
constexpr std::size_t kRecordsKept = 20000;
constexpr const char* kStopLine = "Stop - Program terminated.";

// `blocks` holds the pointers handed out and not yet released. `requests` counts refused requests
// as well as granted ones, and a negative `refuse_from` refuses none.
struct FakeState {
  std::vector<std::string> records;
  std::size_t records_dropped = 0;
  std::unordered_set<void*> blocks;
  long requests = 0;
  long refuse_from = -1;
};
FakeState fake;

void fake_write(std::int32_t, std::string_view text) {
  // A runaway writer keeps the later half of its records: the end of the
  // output is what the checks need.
  if (fake.records.size() >= kRecordsKept) {
    // Dropping 10000 records at once keeps the shifting of the vector rare. The tally tells
    // check_records that the first record left has lost its predecessor.
    fake.records.erase(fake.records.begin(), fake.records.begin() + kRecordsKept / 2);
    fake.records_dropped += kRecordsKept / 2;
  }
  fake.records.emplace_back(text);
}
bool fake_read_line() { return false; }  // a console at end of input
platform::TimeOfDay fake_time() { return {12, 34, 56}; }
// Unwinds through the library's frames to Session::run. Blocks not released on the way stay in
// fake.blocks until the session ends.
void fake_end() { throw ProcessEnded{}; }
void* fake_obtain(std::size_t bytes) {
  const long request = fake.requests++;
  // The number advances on refusals too, so from refuse_from on nothing more is granted: with 3,
  // requests 0, 1 and 2 succeed.
  if (fake.refuse_from >= 0 && request >= fake.refuse_from) return nullptr;
  // malloc(0) may return null, which the library would take for a refusal.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) fail("the C heap refused storage");
  fake.blocks.insert(block);
  return block;
}
void fake_release(void* block) {
  // The pointer is looked up before it reaches free, so a double release or a foreign pointer is
  // reported here.
  if (fake.blocks.erase(block) == 0) fail("storage released that was not obtained");
  std::free(block);
}

constexpr platform::Services kFake{fake_write, fake_read_line, fake_time,
                                   fake_end,   fake_obtain,    fake_release};

platform::Services saved;

// " *** " and a type name, then " ERROR " (a continuation record has blanks
// where the type name stands).
bool is_report_header(const std::string& record) {
  static constexpr const char* kTypeNames[] = {"NOTE    ", "ALERT   ", "WARNING ", "FATAL   ",
                                               "TERMINAL"};
  // The size test must come first: compare throws when its start lies past the end of the record.
  // 20 is 5 for the stars, 8 for the padded type name and 7 for " ERROR ".
  if (record.size() < 20 || record.compare(0, 5, " *** ") != 0 ||
      record.compare(13, 7, " ERROR ") != 0)
    return false;
  for (const char* name : kTypeNames)
    if (record.compare(5, 8, name) == 0) return true;
  return false;
}

void release_all() {
  for (void* block : fake.blocks) std::free(block);
  fake.blocks.clear();
}

}  // namespace

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
  std::fprintf(stderr, "records written:\n");
  for (const std::string& r : fake.records) std::fprintf(stderr, "|%s|\n", r.c_str());
  std::abort();
}

Session::Session() {
  fake.records.clear();
  fake.records_dropped = 0;
  fake.requests = 0;
  fake.refuse_from = -1;
  release_all();
  // The services go in before the reset, so that any service the reset uses is the fake one.
  saved = platform::install(kFake);
  detail::reset_library_state();
}

Session::~Session() {
  // What ending the real process would do: the library's state goes, and
  // with it every block it still holds.
  detail::reset_library_state();
  // Must follow the reset, which may release blocks itself: fake_release fails on a block no
  // longer in the set. The saved services return only after both.
  release_all();
  platform::install(saved);
  // Give back the fake's own storage too, so that an input ends with as many
  // frees as allocations (libFuzzer reruns any other input to look for leaks).
  std::vector<std::string>().swap(fake.records);
  std::unordered_set<void*>().swap(fake.blocks);
}

void Session::refuse_storage_from(long n) { fake.refuse_from = n; }
long Session::storage_requests() const { return fake.requests; }
long Session::blocks_outstanding() const { return static_cast<long>(fake.blocks.size()); }
const std::vector<std::string>& Session::records() const { return fake.records; }
void Session::clear_records() {
  fake.records.clear();
  fake.records_dropped = 0;
}

void Session::check_records(bool ended) {
  const auto& r = fake.records;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i == 0 && fake.records_dropped > 0) continue;  // its predecessor was dropped
    // Report records; the printed tables of statistics have their own widths.
    if (r[i].rfind(" *** ", 0) == 0)
      check(r[i].size() <= kLongestRecord, "a report record longer than 78 characters", r[i]);
    if (is_report_header(r[i]))
      check(i > 0 && r[i - 1].empty(), "a report header without the empty record before it", r[i]);
  }
  std::size_t stops = 0;
  for (const std::string& line : r) stops += line == kStopLine;
  if (ended) {
    // The emptiness test protects back(); without any record the stop line is missing as well.
    check(!r.empty() && r.back() == kStopLine, "the process ended without the stop line last");
    check(stops == 1, "more than one stop line");
  } else {
    check(stops == 0, "a stop line, but the process did not end");
  }
}

// real() picks by position, so inserting or moving a value changes the meaning of saved inputs.
const std::vector<float> kHostileReals = {
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::signaling_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    0.0f,
    -0.0f,
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    0x1.fffffcp-127f,  // largest denormal
    FLT_MIN,
    FLT_MAX,
    -FLT_MAX,
    FLT_EPSILON,
    1.0f,
    -1.0f,
    0.5f,
    2.0f,
    3.0f,
    10.0f,
    100.0f,
    -100.0f,
    0.1f,
    0.25f,
    0.75f,
    0.9f,
    0x1.fffffep-1f,  // 1 - 2^-24
    0x1.000002p+0f,  // 1 + 2^-23
    1e-30f,
    1e30f,
    1e-6f,
    32767.0f,
};

std::int32_t Bytes::in(std::int32_t lo, std::int32_t hi) {
  // The span is formed in 64 bits because hi - lo may not fit in 32: the full int32 range gives
  // 2^32. lo must not exceed hi. For in(-2, 11) the span is 14, and r = 30 gives -2 + 2 = 0.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  const std::uint32_t r = raw<std::uint32_t>();
  return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(r % span));
}

float Bytes::real() {
  const std::uint8_t selector = byte();
  // The table has 32 values, so the 192 selectors reach each of them six times. At the end of the
  // input the selector is 0, which gives the NaN at the front.
  if (selector < 192) return kHostileReals[selector % kHostileReals.size()];
  return raw<float>();
}

std::int16_t Bytes::count() {
  static constexpr std::int16_t kLimits[] = {-32768, -32767, -1, 0, 1, 2, 3, 32766, 32767};
  const std::uint8_t selector = byte();
  // Selector 70 gives 70 % 64 - 4 = 2. At the end of the input the selector is 0 and the count -4.
  if (selector < 224) return static_cast<std::int16_t>(selector % 64 - 4);
  if (selector < 248) return kLimits[selector % std::size(kLimits)];
  return raw<std::int16_t>();
}

std::int32_t Bytes::integer() {
  static constexpr std::int32_t kLimits[] = {INT32_MIN, INT32_MIN + 1, -32769, -32768, -1, 0, 1,
                                             2,         32767,         32768,  INT32_MAX - 1,
                                             INT32_MAX};
  const std::uint8_t selector = byte();
  // Gives -8..23, and -8 once the input has run out.
  if (selector < 128) return static_cast<std::int32_t>(selector % 32) - 8;
  if (selector < 224) return kLimits[selector % std::size(kLimits)];
  return raw<std::int32_t>();
}

std::string Bytes::text(std::size_t max) {
  std::size_t n = byte();
  // A length byte of 255 announces a two-byte length, for texts longer than 254 characters. The
  // length is then cut to `max` and to what the input still holds.
  if (n == 255) n = raw<std::uint16_t>();
  n = std::min(n, std::min(max, left()));
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return s;
}

std::vector<float> Bytes::reals(std::size_t n, std::size_t most_read) {
  std::vector<float> values;
  values.reserve(n);
  while (values.size() < n && values.size() < most_read && !empty()) values.push_back(real());
  // Guarantees one value to repeat, so that `i % m` below does not divide by zero.
  if (values.empty() && n > 0) values.push_back(0.0f);
  // m is fixed before the vector grows: with n = 5 and a, b read, the result is a b a b a.
  for (std::size_t i = values.size(), m = values.size(); i < n; ++i) values.push_back(values[i % m]);
  return values;
}

}  // namespace vrax::fuzz
