// Ten million mixed export calls, warning reports included, must give back
// every block of storage they obtain and keep resident memory flat.  In the
// sanitizer build LeakSanitizer checks at exit that nothing was lost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/library_state.h"
#include "platform/platform.h"
#include "vraxdll.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed blocks go back at once rather than into quarantine, so that resident
// memory reflects what the library holds.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }
#endif

namespace {

struct Counts {
  long long records = 0, obtained = 0, released = 0;
};
Counts counts;

void count_record(std::int32_t, std::string_view) { ++counts.records; }
bool no_console_line() { return false; }
vrax::platform::TimeOfDay noon() { return {12, 0, 0}; }
void unexpected_end() {
  std::fprintf(stderr, "a call ended the process\n");
  std::abort();
}
void* counted_obtain(std::size_t bytes) {
  ++counts.obtained;
  return vrax::platform::default_services().obtain_storage(bytes);
}
void counted_release(void* block) {
  ++counts.released;
  vrax::platform::default_services().release_storage(block);
}

long resident_kilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Small samples for the statistics exports, one of them constant (a warning
// path) and one with a missing value.
struct Samples {
  std::vector<float> varied, constant, with_nan;
  Samples() {
    for (int i = 0; i < 24; ++i) {
      varied.push_back(std::sin(static_cast<float>(i)) * 10.0f);
      constant.push_back(2.5f);
      with_nan.push_back(static_cast<float>(i % 7));
    }
    with_nan[5] = NAN;
  }
};

constexpr long long kCalls = 10'000'000;
constexpr long long kCheckpoint = 1'000'000;
// Growth of resident memory allowed after the first checkpoint: allocator
// bookkeeping, not anything that grows with the number of calls.
constexpr long kAllowedGrowthKilobytes = 1024;

// One call, chosen by i, of every export in turn; the statistics exports
// take a varied, a constant or a partly missing sample.
void call(long long i, const Samples& s, float sink[64]) {
  static const float qprop[4] = {0.1f, 0.25f, 0.75f, 0.9f};
  const float a = 0.5f + static_cast<float>(i % 5), b = a + 2.0f, p = 0.3f, small = 0.2f;
  const std::vector<float>& x = i % 3 == 0 ? s.varied : i % 3 == 1 ? s.constant : s.with_nan;
  const std::int16_t n = static_cast<std::int16_t>(1 + i % 24), one = 1, k = 6, four = 4, m = 4;
  std::int16_t perm[24];
  switch (i % 18) {
    case 0: { const std::int32_t seed = static_cast<std::int32_t>(1 + i % 1000); VRAXSETSEED(&seed); break; }
    case 1: sink[0] = static_cast<float>(VRAXGETSEED()); break;
    case 2: sink[0] = VRAXUNIFORM(&a, &b); break;
    case 3: sink[0] = VRAXTRIANG(&a, &b, &b); break;
    case 4: sink[0] = VRAXNORMAL(&a, &b); break;
    case 5: sink[0] = VRAXLOGNORMAL(&b, &a); break;
    case 6: sink[0] = VRAXBETA(&a, &b); break;
    case 7: sink[0] = VRAXBETA(&small, &small); break;
    case 8: sink[0] = static_cast<float>(VRAXGEOMETRIC(&p)); break;
    case 9: sink[0] = static_cast<float>(VRAXYESNO(&p)); break;
    case 10: VRAXCRNORMAL(&a, &b, &b, &a, &p, &sink[0], &sink[1]); break;
    case 11: VRAXHIST(&n, s.varied.data(), &a, &b, &k, &sink[0], &sink[8]); break;
    case 12: VRAXQTIL(&n, x.data(), &four, qprop, &sink[0]); break;
    case 13: VRAXSORT(&n, x.data(), &sink[0], perm); break;
    case 14: sink[0] = VRAXSPEAR(&n, s.varied.data(), x.data()); break;
    case 15: VRAXSTAT(&n, &one, x.data(), &n, &sink[0]); break;        // n = 1: a warning
    case 16: VRAXSTAT(&n, &one, s.constant.data(), &n, &sink[0]); break;  // constant: a warning
    case 17: sink[0] = VRAXCNVERR(&m, &n, x.data()); break;  // n <= m ends the process: skipped below
  }
}

TEST(Leaks, TenMillionMixedCallsKeepNothing) {
  const vrax::platform::Services saved = vrax::platform::install(
      {count_record, no_console_line, noon, unexpected_end, counted_obtain, counted_release});
  vrax::detail::reset_library_state();
  const Samples samples;
  float sink[64] = {};
  std::vector<long> resident;
  for (long long i = 0; i < kCalls; ++i) {
    if (i % 18 == 17 && 1 + i % 24 <= 4) continue;  // M >= N would end the process
    call(i, samples, sink);
    if ((i + 1) % kCheckpoint == 0) resident.push_back(resident_kilobytes());
  }
  vrax::detail::reset_library_state();
  vrax::platform::install(saved);

  EXPECT_GT(counts.records, 0) << "no warning path was taken";
  EXPECT_GT(counts.obtained, 0) << "no storage was obtained";
  EXPECT_EQ(counts.obtained, counts.released) << "blocks of storage were not given back";
  std::string trace;
  for (long kb : resident) trace += std::to_string(kb) + " ";
  std::printf("resident memory (kB) every million calls: %s\n", trace.c_str());
  ASSERT_FALSE(resident.empty());
  for (long kb : resident)
    EXPECT_LE(kb - resident.front(), kAllowedGrowthKilobytes) << "resident memory grew: " << trace;
}

}  // namespace
