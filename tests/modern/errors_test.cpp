// The modern interface's errors: status codes, nothing written and the
// stream unchanged on an error, the report kept as the thread's error text
// (the export's own report where the export rejects the same argument), and
// the text's copying rules.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The output buffers are filled with this pattern and compared as 32-bit integers, so a stored
// float is seen as a change of bits, with no float comparison that a NaN or a signed zero could
// mislead.
constexpr std::uint32_t kGuard = 0xDEADBEEFu;
// One above the largest count the fills accept, 2147483647, so it tests the upper edge of the
// range; it needs a 64-bit type.
constexpr std::int64_t kTwoTo31 = INT64_C(2147483648);

// One faulty call and the status it must return. The call gets both output buffers even if the
// function under test fills one or none, so a single loop can check the guards for all cases.
struct ErrorCase {
  const char* name;
  std::int32_t status;
  // The call, with a stream and room for 8 values in each output.
  std::function<std::int32_t(vrax_stream*, float*, float*)> call;
};

class ErrorsTest : public LibraryTest {};

TEST_F(ErrorsTest, ErrorsWriteNothingAndKeepTheStream) {
  auto ints = [](float* p) { return reinterpret_cast<std::int32_t*>(p); };
  const ErrorCase cases[] = {
      {"null stream", VRAX_EARG, [](vrax_stream*, float* o, float*) { return vrax_uniform(nullptr, 1, 0, 1, o); }},
      {"negative count", VRAX_ECOUNT, [](vrax_stream* s, float* o, float*) { return vrax_uniform(s, -1, 0, 1, o); }},
      {"count 2^31", VRAX_ECOUNT, [](vrax_stream* s, float* o, float*) { return vrax_normal(s, kTwoTo31, 0, 1, o); }},
      {"smallest count", VRAX_ECOUNT,
       [](vrax_stream* s, float* o, float*) { return vrax_normal(s, INT64_MIN, 0, 1, o); }},
      {"NaN limit", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_uniform(s, 8, 0, kNaN, o); }},
      {"NaN mode", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_triangular(s, 8, 0, kNaN, 1, o); }},
      {"triangular limits reversed", VRAX_EARG,
       [](vrax_stream* s, float* o, float*) { return vrax_triangular(s, 8, 90, 55, 40, o); }},
      {"triangular mode below", VRAX_EARG,
       [](vrax_stream* s, float* o, float*) { return vrax_triangular(s, 8, 0, -1e-30f, 1, o); }},
      {"triangular mode above", VRAX_EARG,
       [](vrax_stream* s, float* o, float*) { return vrax_triangular(s, 8, 0, 1.0000001f, 1, o); }},
      {"triangular infinite mode", VRAX_EARG,
       [](vrax_stream* s, float* o, float*) { return vrax_triangular(s, 8, 0, kInf, 1, o); }},
      {"NaN mean", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_normal(s, 8, kNaN, 1, o); }},
      {"NaN sd", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_normal(s, 8, 0, kNaN, o); }},
      {"lognormal NaN mean", VRAX_EARG,
       [](vrax_stream* s, float* o, float*) { return vrax_lognormal(s, 8, kNaN, 1, o); }},
      {"lognormal sd 0", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_lognormal(s, 8, 1, 0, o); }},
      {"beta p 0", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_beta(s, 8, 0.0f, 1.0f, o); }},
      {"beta q NaN", VRAX_EARG, [](vrax_stream* s, float* o, float*) { return vrax_beta(s, 8, 2.0f, kNaN, o); }},
      {"geometric p 1", VRAX_EARG,
       [=](vrax_stream* s, float* o, float*) { return vrax_geometric(s, 8, 1.0f, ints(o)); }},
      {"geometric p NaN", VRAX_EARG,
       [=](vrax_stream* s, float* o, float*) { return vrax_geometric(s, 8, kNaN, ints(o)); }},
      {"yes/no p 0", VRAX_EARG, [=](vrax_stream* s, float* o, float*) { return vrax_yes_no(s, 8, 0.0f, ints(o)); }},
      {"yes/no p -inf", VRAX_EARG, [=](vrax_stream* s, float* o, float*) { return vrax_yes_no(s, 8, -kInf, ints(o)); }},
      {"pair NaN corr", VRAX_EARG,
       [](vrax_stream* s, float* a, float* b) { return vrax_correlated_normals(s, 8, 0, 1, 0, 1, kNaN, a, b); }},
      {"pair sd1 0", VRAX_EARG,
       [](vrax_stream* s, float* a, float* b) { return vrax_correlated_normals(s, 8, 0, 0, 0, 1, 0.5f, a, b); }},
      {"null output", VRAX_EARG, [](vrax_stream* s, float*, float*) { return vrax_uniform(s, 1, 0, 1, nullptr); }},
      {"null second output", VRAX_EARG,
       [](vrax_stream* s, float* a, float*) { return vrax_correlated_normals(s, 1, 0, 1, 0, 1, 0, a, nullptr); }},
      {"n = 0 still checks", VRAX_EARG,
       [](vrax_stream* s, float*, float*) { return vrax_geometric(s, 0, 2.0f, nullptr); }},
  };
  for (const ErrorCase& c : cases) {
    vrax_stream s = stream_at(4711);
    std::uint32_t a[8], b[8];
    std::fill(std::begin(a), std::end(a), kGuard);
    std::fill(std::begin(b), std::end(b), kGuard);
    EXPECT_EQ(c.call(&s, reinterpret_cast<float*>(a), reinterpret_cast<float*>(b)), c.status) << c.name;
    EXPECT_EQ(s.state, 4711) << c.name;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(a[i] == kGuard && b[i] == kGuard) << c.name;
    EXPECT_NE(error_text().find("ERROR"), std::string::npos) << c.name << ": " << error_text();
  }
  EXPECT_EQ(output(), "");  // nothing printed
}

TEST_F(ErrorsTest, BadStatesAreRefused) {
  // Valid states run from 1 to 2147483646. The list takes both neighbours of that range, 0 and
  // 2147483647, and two negative values. The refused state must be left as it was, not replaced by
  // a valid one.
  for (std::int32_t state : {0, -5, 2147483647, INT32_MIN}) {
    vrax_stream s{state};
    float out = 0.0f;
    EXPECT_EQ(vrax_normal(&s, 1, 0, 1, &out), VRAX_ESTATE) << state;
    EXPECT_EQ(s.state, state);
    EXPECT_EQ(out, 0.0f);
  }
}

TEST_F(ErrorsTest, ZeroCountsCheckAndWriteNothing) {
  // With n = 0 there is no element to store, so null outputs are accepted; with n = 1 the same
  // null pointer gives VRAX_EARG in the cases above.
  vrax_stream s = stream_at(5);
  EXPECT_EQ(vrax_uniform(&s, 0, 0, 1, nullptr), VRAX_OK);
  EXPECT_EQ(vrax_correlated_normals(&s, 0, 0, 1, 0, 1, 0.5f, nullptr, nullptr), VRAX_OK);
  EXPECT_EQ(vrax_yes_no(&s, 0, 0.5f, nullptr), VRAX_OK);
  // Still 5 after three successful calls: an empty fill draws nothing from the stream.
  EXPECT_EQ(s.state, 5);
  // The parameters are checked even when nothing is to be drawn: sd = 0 is refused at n = 0.
  EXPECT_EQ(vrax_lognormal(&s, 0, 1.0f, 0.0f, nullptr), VRAX_EARG);
}

// Where the export rejects the argument, the text is the export's report
// without its stop line.
TEST_F(ErrorsTest, RejectedArgumentsGiveTheExportsReport) {
  // Each pair passes the same parameters to the fill and to the export. The fills use n = 0 and
  // null outputs, so only the parameters can cause the error. In the beta case p and q are both
  // bad, so the two texts must also agree on how they report more than one fault.
  const struct {
    const char* name;
    std::function<std::int32_t(vrax_stream*)> modern;
    std::function<void()> legacy;
  } cases[] = {
      {"beta", [](vrax_stream* s) { return vrax_beta(s, 0, -1.0f, 0.0f, nullptr); },
       [] { const float p = -1.0f, q = 0.0f; VRAXBETA(&p, &q); }},
      {"geometric", [](vrax_stream* s) { return vrax_geometric(s, 0, 1.5f, nullptr); },
       [] { const float p = 1.5f; VRAXGEOMETRIC(&p); }},
      {"yes/no", [](vrax_stream* s) { return vrax_yes_no(s, 0, -0.25f, nullptr); },
       [] { const float p = -0.25f; VRAXYESNO(&p); }},
      {"lognormal", [](vrax_stream* s) { return vrax_lognormal(s, 0, 2.0f, 0.0f, nullptr); },
       [] { const float m = 2.0f, sd = 0.0f; VRAXLOGNORMAL(&m, &sd); }},
      {"pair", [](vrax_stream* s) { return vrax_correlated_normals(s, 0, 1, 0, 2, 3, 0.5f, nullptr, nullptr); },
       [] { const float m1 = 1, s1 = 0, m2 = 2, s2 = 3, c = 0.5f; float z1, z2; VRAXCRNORMAL(&m1, &s1, &m2, &s2, &c, &z1, &z2); }},
  };
  for (const auto& c : cases) {
    vrax_stream s = stream_at(1);
    ASSERT_EQ(c.modern(&s), VRAX_EARG) << c.name;
    // Copied into a string before the export runs, since the thread's text lasts only until a
    // later call replaces it.
    const std::string modern = error_text();
    // The export ends the program when it rejects an argument, so it cannot be called directly
    // here; what it printed comes back as a string, stop line included.
    const std::string legacy = expect_process_end(c.legacy);
    EXPECT_EQ(modern + "\nStop - Program terminated.\n", legacy) << c.name;
  }
}

// The words of a report, without its record marks and line breaks.
std::string words(const std::string& text) {
  std::istringstream in(text);
  std::string word, joined;
  while (in >> word)
    if (word != "***") joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// The checks that the exports do not make name the values they refuse.
TEST_F(ErrorsTest, TheModernChecksNameTheRefusedValues) {
  const struct {
    const char* name;
    std::function<std::int32_t()> call;
    const char* text;
  } cases[] = {
      {"triangular", [] { vrax_stream s = stream_at(1); return vrax_triangular(&s, 1, 90, 55, 40, nullptr); },
       "a = 9.000000E+01, c = 5.500000E+01 and b = 4.000000E+01.  The lower limit a, the mode c and the upper "
       "limit b must satisfy a <= c <= b."},
      {"histogram", [] { const float x = 1; return vrax_histogram(1, &x, 5, 0, kInf, nullptr); },
       "hi = Infinity.  hi must be finite."},
      {"histogram f64", [] { const double x = 1; return vrax_histogram_f64(1, &x, 5, -double{kInf}, 0, nullptr); },
       "lo = -Infinity.  lo must be finite."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), VRAX_EARG) << c.name;
    EXPECT_NE(words(error_text()).find(words(c.text)), std::string::npos) << c.name << ": " << error_text();
  }
}

TEST_F(ErrorsTest, TheTextIsCopiedLikeSnprintf) {
  vrax_stream s = stream_at(1);
  // The null output would be an error too for a nonzero count, but the status and the text must be
  // those of the count.
  ASSERT_EQ(vrax_uniform(&s, -1, 0, 1, nullptr), VRAX_ECOUNT);
  const std::string full = error_text();
  EXPECT_EQ(full,
            "\n *** TERMINAL ERROR 2 from vrax_uniform.  n = -1.  n must be greater than or\n"
            " ***          equal to 0 and less than or equal to 2147483647.");
  // The result is the length without the terminating zero, so a caller can ask for it with a null
  // buffer and then allocate one byte more.
  EXPECT_EQ(vrax_error_text(nullptr, 0), full.size());
  char small[6];
  std::memset(small, 'x', sizeof small);
  // Six bytes hold five characters and the terminating zero. The result is still the full length,
  // so a result not less than the buffer's size tells the caller that the text was cut.
  EXPECT_EQ(vrax_error_text(small, sizeof small), full.size());
  EXPECT_EQ(std::string(small), full.substr(0, 5));
  // With size 0 not even the terminating zero may be written, although the pointer is valid.
  char untouched = 'x';
  EXPECT_EQ(vrax_error_text(&untouched, 0), full.size());
  EXPECT_EQ(untouched, 'x');
  // Every call clears it first, a successful one included.
  float u;
  ASSERT_EQ(vrax_uniform(&s, 1, 0, 1, &u), VRAX_OK);
  EXPECT_EQ(vrax_error_text(nullptr, 0), 0u);
  // An empty text still writes its terminating zero, so the old contents of the buffer cannot be
  // taken for a report.
  char empty[4] = "abc";
  EXPECT_EQ(vrax_error_text(empty, sizeof empty), 0u);
  EXPECT_EQ(empty[0], '\0');
}

TEST_F(ErrorsTest, TheTextBelongsToTheThread) {
  vrax_stream s = stream_at(1);
  ASSERT_EQ(vrax_uniform(&s, -1, 0, 1, nullptr), VRAX_ECOUNT);
  // Starts at 1 so that the 0 expected below can only come from the call in the other thread. The
  // join comes before the read, so the two threads do not race for the variable.
  std::size_t seen_by_other = 1;
  std::thread([&] { seen_by_other = vrax_error_text(nullptr, 0); }).join();
  EXPECT_EQ(seen_by_other, 0u);
  EXPECT_NE(vrax_error_text(nullptr, 0), 0u);
}

// The first check ties the library to a literal, the second to the macro compiled in from the
// header, so a library and header that disagree are caught. A change of version has to change the
// literal too.
TEST(Version, IsThatOfTheHeaders) {
  EXPECT_STREQ(vrax_version(), "1.1.0");
  EXPECT_STREQ(vrax_version(), VRAX_VERSION_STRING);
}

// vrax_version is one of the calls that clear the thread's text first.
TEST(Version, ClearsTheErrorText) {
  vrax_stream s = stream_at(1);
  ASSERT_EQ(vrax_uniform(&s, -1, 0, 1, nullptr), VRAX_ECOUNT);
  ASSERT_NE(vrax_error_text(nullptr, 0), 0u);
  vrax_version();
  EXPECT_EQ(vrax_error_text(nullptr, 0), 0u);
}

}  // namespace
}  // namespace vrax::testing
