// Every request for storage that an export makes, refused in turn: each
// refusal must end the process with a TERMINAL report on the storage, never
// a crash, and no export may ask for storage it does not document.
#include <functional>
#include <string>

#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax {
namespace {

// Counts the requests of a call and refuses every one from `refuse_from` on
// (counted from 0); the requests it lets through go to the fixture's fake.
struct Refusals {
  long requests = 0;
  long refuse_from = -1;
  platform::Services inner{};
};
Refusals refusals;

void* refusing_obtain(std::size_t bytes) {
  const long request = refusals.requests++;
  if (refusals.refuse_from >= 0 && request >= refusals.refuse_from) return nullptr;
  return refusals.inner.obtain_storage(bytes);
}

class StorageFaultsTest : public testing::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    refusals = Refusals{};
    platform::Services services = platform::install(platform::Services{});
    refusals.inner = services;
    services.obtain_storage = refusing_obtain;
    platform::install(services);
  }
  void TearDown() override {
    platform::install(refusals.inner);
    LibraryTest::TearDown();
  }
};

const float kSample[] = {3, -1, 2, 7, 0.5f, 2, -4, 9, 1, 6};
const float kOther[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9};
const float kProportions[] = {0.1f, 0.25f, 0.75f, 0.9f};
const std::int16_t kTen = 10, kFour = 4, kOne = 1, kTwo = 2, kFive = 5;

struct Call {
  const char* name;
  long least_requests;  // the storage the call documents
  std::function<void()> body;
};

const Call kCalls[] = {
    {"VRAXSORT", 1,
     [] {
       float rb[10];
       std::int16_t iperm[10];
       VRAXSORT(&kTen, kSample, rb, iperm);
     }},
    {"VRAXQTIL", 2,
     [] {
       float q[4];
       VRAXQTIL(&kTen, kSample, &kFour, kProportions, q);
     }},
    {"VRAXSPEAR", 2, [] { VRAXSPEAR(&kTen, kSample, kOther); }},
    {"VRAXSTAT", 1,
     [] {
       float stat[30];
       VRAXSTAT(&kFive, &kTwo, kSample, &kFive, stat);
     }},
    {"VRAXCNVERR", 2, [] { VRAXCNVERR(&kOne, &kTen, kSample); }},
};

TEST_F(StorageFaultsTest, EveryRefusedRequestEndsWithATerminalReport) {
  for (const Call& c : kCalls) {
    refusals.requests = 0;
    refusals.refuse_from = -1;
    clear_output();
    c.body();
    const long requests = refusals.requests;
    EXPECT_GE(requests, c.least_requests) << c.name;
    EXPECT_EQ(testing::fake_platform().blocks_outstanding, 0) << c.name << " kept storage";
    EXPECT_EQ(output(), "") << c.name;
    for (long k = 0; k < requests; ++k) {
      refusals.requests = 0;
      refusals.refuse_from = k;
      const std::string report = expect_process_end(c.body);
      const std::string where = std::string(c.name) + ", request " + std::to_string(k) + " refused:\n" + report;
      EXPECT_EQ(report.rfind("\n *** TERMINAL ERROR ", 0), 0u) << where;
      EXPECT_NE(report.find("The required storage cannot be allocated."), std::string::npos) << where;
      const std::string stop = "Stop - Program terminated.\n";
      EXPECT_TRUE(report.size() > stop.size() && report.compare(report.size() - stop.size(), stop.size(), stop) == 0)
          << where;
    }
  }
}

}  // namespace
}  // namespace vrax
