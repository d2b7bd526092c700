// Every function of vrax.h with arbitrary arguments, several calls per input
// in any order, with storage refused from an input-chosen request on:
// counts of any int64 value, null arrays with and without values behind
// them, NaN and infinite parameters, zero-filled and out-of-range streams,
// jumps of any size, and data of every kind.  Arrays are allocated with
// exactly the elements a call is given, so that the sanitizer sees any
// access outside them.  Every call must return its documented status code,
// print nothing, keep no storage and, on an error, write nothing and leave
// the stream as it was; on success its results must be of the documented
// kind, and a float reduction's those of its double twin on the same
// values.  Some calls mix in the sixteen exports: a fill must give the bits
// of as many calls of its export from the same seed, and a reduction the
// same results whatever the exports did in between, an end of the process
// (an exception here) included.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/reduction_twins.h"
#include "vrax.h"
#include "vraxdll.h"

namespace {

using vrax::fuzz::Bytes;
using vrax::fuzz::check;
using vrax::fuzz::fail;
using vrax::fuzz::ProcessEnded;
using vrax::fuzz::Session;

constexpr std::int64_t kMaxCount = 2147483647;
// States 1..kMaxState are valid; 0 and negative states must be refused with VRAX_ESTATE.
constexpr std::int32_t kMaxState = 2147483646;
// Equal to kMaxState but 64 bits wide, because it is added to and subtracted from int64 jump
// lengths.
constexpr std::int64_t kPeriod = 2147483646;
// The longest array given to a reduction, and to a fill; a call whose count
// asks for more gets a null pointer.
constexpr std::int64_t kLongest = std::int64_t{1} << 19;
constexpr std::int64_t kLongestFill = std::int64_t{1} << 12;
// The elements one input may have the library go through: beyond it the
// input ends (a bound on its run time).
constexpr std::int64_t kWorkPerInput = std::int64_t{1} << 23;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Output arrays are filled with this byte before a call, so a refused call that writes, zeros
// included, is noticed.
constexpr unsigned char kUnwritten = 0xA7;
const char* const kStopLine = "Stop - Program terminated.";

// ---- Readers biased toward hostile values --------------------------------

// A count: mostly small, often a limit of int64, of int32, of the counts or
// of the methods inside, sometimes raw.
std::int64_t count64(Bytes& in) {
  static constexpr std::int64_t kLimits[] = {INT64_MIN,     INT64_MIN + 1, -(INT64_C(1) << 62), -INT64_C(2147483649),
                                             -INT64_C(2147483648), -1,    0,  1,  2,  3,  4095,  4096,  4097,
                                             (INT64_C(1) << 18) + 1, kMaxCount - 1, kMaxCount, kMaxCount + 1,
                                             INT64_C(1) << 62, INT64_MAX - 1, INT64_MAX};
  const std::uint8_t selector = in.byte();
  // Gives -4..67: selector 100 gives 100 % 72 - 4 = 24.
  if (selector < 192) return selector % 72 - 4;
  if (selector < 248) return kLimits[selector % std::size(kLimits)];
  return in.raw<std::int64_t>();
}

// Several entries sit next to a limit. 100 - 2^-46 is the largest double below 100, where a
// confidence level stops being valid, and 1 - 2^-53 and 1 + 2^-52 are the neighbours of 1.
const double kHostileDoubles[] = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 5e-324, -5e-324, DBL_MIN, DBL_MIN - 5e-324,
                                  DBL_MAX, -DBL_MAX, DBL_EPSILON, 1.0, -1.0, 0.5, 2.0, 1 - 0x1p-53, 1 + 0x1p-52,
                                  1e-300, 1e300, 50.0, 95.0, 99.999999, 100 - 0x1p-46, 100.0, 1e-9, -1e-300};

// A double: mostly from the hostile values, or a float of the float reader,
// sometimes raw.
double real64(Bytes& in) {
  const std::uint8_t selector = in.byte();
  if (selector < 128) return kHostileDoubles[selector % std::size(kHostileDoubles)];
  if (selector < 232) return in.real();
  return in.raw<double>();
}

// A proportion: mostly inside (0, 1), its extremes included.
double proportion(Bytes& in) {
  static constexpr double kInside[] = {0.1, 0.25, 0.5, 0.75, 0.9, 5e-324, 1e-300, 1 - 0x1p-53, 0.5 + 0x1p-53, 1e-9};
  const std::uint8_t selector = in.byte();
  if (selector < 176) return kInside[selector % std::size(kInside)];
  // May give 0, 1, a NaN or a value far outside. One such proportion is enough for the quantiles
  // call to be expected to return VRAX_EARG.
  return real64(in);
}

// n values: at most 64 read while the input lasts, then those repeated or
// (chosen by the input) values spread over [-50, 50), all different, so
// that long samples are not only ties.
template <class T>
std::vector<T> data(Bytes& in, std::size_t n) {
  constexpr std::size_t kMostRead = 64;
  const bool spread = in.byte() >= 160;
  std::vector<T> v;
  if constexpr (sizeof(T) == sizeof(float)) {
    // No more than 64 values are asked of the float reader, so the rest are filled by the loop
    // below, where the spread choice applies.
    v = in.reals(std::min(n, kMostRead));
  } else {
    while (v.size() < n && v.size() < kMostRead && !in.empty()) v.push_back(real64(in));
    // Without one value to repeat, `i % m` below would divide by zero once the input has run out.
    if (v.empty() && n > 0) v.push_back(0.0);
  }
  v.reserve(n);
  // In spread mode the value comes from the index alone: i = 64 gives 64 * 0.618034 = 39.554175,
  // whose fraction maps to 55.4175 - 50 = 5.4175. Otherwise the m values read are repeated in
  // turn.
  for (std::size_t i = v.size(), m = v.size(); i < n; ++i)
    v.push_back(spread ? static_cast<T>(std::fmod(static_cast<double>(i) * 0.6180339887498949, 1.0) * 100 - 50)
                       : v[i % m]);
  return v;
}

template <class T>
T limit(Bytes& in) {
  if constexpr (sizeof(T) == sizeof(float))
    return in.real();
  else
    return real64(in);
}

// Which arrays of a call are null: mostly none, sometimes any set.
struct Nulls {
  explicit Nulls(Bytes& in) : bits(in.byte()) {}
  // Below 208 no array is null. From 208 up, the low four bits are the set: 213 ends in binary
  // 0101, so arrays 0 and 2 are null. Three of these high values, 208, 224 and 240, still give no
  // null.
  bool null(int i) const { return bits >= 208 && ((bits >> (i % 4)) & 1) != 0; }
  std::uint8_t bits;
};

// ---- Arrays of exactly their elements ------------------------------------

std::size_t size_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }
// The elements an array of count n is given, or -1 when it is too long.
std::int64_t room_for(std::int64_t n, std::int64_t longest = kLongest) { return n <= 0 ? 0 : n <= longest ? n : -1; }

// n elements on the heap (n = 0: a block that may not be touched at all),
// every byte kUnwritten or a copy of values; or no array.
template <class T>
class Exact {
 public:
  // `given` keeps two cases apart: false leaves a null pointer, while true with n = 0 gives a
  // non-null block without elements. The status expected of a call can depend on which it was.
  Exact(std::size_t n, bool given) : n_(n), p_(given ? new T[n] : nullptr) {
    if (p_ && n_ > 0) std::memset(static_cast<void*>(p_.get()), kUnwritten, n_ * sizeof(T));
  }
  Exact(const std::vector<T>& values, bool given) : Exact(values.size(), given) {
    if (p_ && n_ > 0) std::memcpy(p_.get(), values.data(), n_ * sizeof(T));
  }
  // Returns a writable pointer from a const object, which is why outputs such as `stat` and
  // `counts` can be declared const and still be filled by the call.
  T* get() const { return p_.get(); }
  T& operator[](std::size_t i) const { return p_[i]; }
  // True for a null array and for one without elements, so callers can test their outputs without
  // first asking which were given.
  bool unwritten() const {
    const auto* b = reinterpret_cast<const unsigned char*>(p_.get());
    for (std::size_t i = 0; p_ && i < n_ * sizeof(T); ++i)
      if (b[i] != kUnwritten) return false;
    return true;
  }
  // Compares bytes, so NaNs and signed zeros must survive exactly. `values` must have the length
  // the array was made with; a null array has nothing to compare and passes.
  bool holds(const std::vector<T>& values) const {
    return !p_ || n_ == 0 || std::memcmp(values.data(), p_.get(), n_ * sizeof(T)) == 0;
  }
  std::string bytes() const {
    // A null array gets a text of its own, so that a digest does not confuse it with an array of
    // no elements.
    return p_ ? std::string(reinterpret_cast<const char*>(p_.get()), n_ * sizeof(T)) : std::string("null");
  }

 private:
  std::size_t n_;
  std::unique_ptr<T[]> p_;
};

// Fills and the rank correlation accept a count of 0 and pass lower = 0; the other reductions need
// at least 1.
bool valid_count(std::int64_t n, std::int64_t lower = 1) { return n >= lower && n <= kMaxCount; }

std::int64_t saturated_sum(std::int64_t a, std::int64_t b) {
  std::int64_t s;
  // The builtin returns true on overflow. That takes two operands of the same sign, so the sign of
  // b tells which limit was passed: INT64_MAX + 5 gives INT64_MAX.
  if (!__builtin_add_overflow(a, b, &s)) return s;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

std::string error_text() {
  // The first call, with no buffer, yields the length. The second writes the text and its NUL,
  // hence size() + 1; a std::string has room for that terminator.
  std::string text(vrax_error_text(nullptr, 0), '\0');
  vrax_error_text(text.data(), text.size() + 1);
  return text;
}

// The same bits, any NaN matching any NaN.
bool same_bits(const double* a, const double* b, std::size_t n) {
  // Zeros of different sign count as different, which a plain == would miss, while two NaNs match
  // whatever their sign and payload.
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::memcmp(&a[i], &b[i], sizeof(double)) == 0 || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

std::string shown(double v) {
  char text[40];
  // 17 significant digits are enough to read back the same double, so a value printed in a failure
  // can reproduce it.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
template <class T>
std::string shown(const std::vector<T>& x) {
  std::string text;
  for (std::size_t i = 0; i < x.size() && i < 64; ++i) {
    if (i > 0) text += ' ';
    text += shown(static_cast<double>(x[i]));
  }
  return text;
}

// Float to double is exact for numbers and keeps NaN a NaN, so the double twin works on the same
// values as the float call.
std::vector<double> widened(const std::vector<float>& x) { return {x.begin(), x.end()}; }

// ---- One input's run ------------------------------------------------------

class Run {
 public:
  // Session and reader are held by reference: what an operation reads advances the position that
  // the loop in LLVMFuzzerTestOneInput tests.
  Run(Session& session, Bytes& in, bool refusing) : session_(session), in_(in), refusing_(refusing) {}

  Bytes& in() { return in_; }
  vrax_stream stream{0};
  // Once set it stays set for the rest of the input; fill_against_export and exports_between then
  // call no export.
  bool exports_ended = false;
  // Elements the library went through so far.
  std::int64_t work = 0;
  bool refusing() const { return refusing_; }

  // What every modern call must do: return a status code, print nothing
  // (nor end the process), keep no storage, and leave a text that is a
  // report: an error's ending in a TERMINAL or FATAL one, a success's
  // holding warnings only.
  void after(const std::string& routine, std::int32_t status) {
    // Relies on the status codes being consecutive, with VRAX_OK the lowest and VRAX_EFAIL the
    // highest.
    check(status >= VRAX_OK && status <= VRAX_EFAIL, "a status outside 0 .. 5", routine);
    // Works because exports_wrote clears the exports' records before another modern call is made;
    // anything found here was written by the call just checked.
    check(session_.records().empty(), "a modern call printed, or ended the process", routine);
    // Compared with what the exports left behind and not with 0, since an export that ended the
    // process may still hold blocks.
    check(session_.blocks_outstanding() == held_by_exports_, "a modern call kept storage", routine);
    const std::string text = error_text();
    if (status != VRAX_OK) check(!text.empty(), "an error without its text", routine);
    // Reached with an empty text only on success, since an error without text has failed above.
    // What follows parses the records, which are separated by newlines.
    if (text.empty()) return;
    if (text[0] != '\n') fail("an error text that does not begin with an empty record", routine + ":" + text);
    bool ending = false;
    // Skips the newline that ends the empty first record.
    std::size_t start = 1;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      // The last record has no newline after it and runs to the end of the text. Then start
      // becomes size() + 1 and the loop stops.
      if (end == std::string::npos) end = text.size();
      const std::string record = text.substr(start, end - start);
      if (record == kStopLine) fail("an error text with the stop line", routine);
      const bool report = record.rfind(" *** ", 0) == 0;
      if (report && record.size() > 78) fail("a report record longer than 78 characters", record);
      // Characters 5 to 12 hold the padded type name and 13 to 19 the word that marks a header.
      // The size test comes before compare, which throws on a start past the end.
      if (report && record.size() >= 20 && record.compare(13, 7, " ERROR ") == 0) {
        const std::string type = record.substr(5, 8);
        if (status == VRAX_OK && type != "WARNING ")
          fail("a success that left a report other than a warning", routine + ":" + text);
        // Overwritten at each header, so after the loop it describes the last report: a WARNING
        // followed by a FATAL passes for an error, the reverse order does not.
        ending = type == "TERMINAL" || type == "FATAL   ";
      }
      start = end + 1;
    }
    if (status != VRAX_OK && !ending)
      fail("an error text that does not end in a TERMINAL or FATAL report", routine + ":" + text);
  }

  // The documented status; VRAX_ENOMEM may stand for success while storage
  // is refused, and VRAX_EFAIL where a method may fail.  A documented status
  // of -1: success or VRAX_EARG (an argument this test does not judge).
  void expect(const std::string& routine, std::int32_t status, std::int32_t documented, bool may_fail = false) {
    if (status == documented) return;
    // VRAX_ENOMEM excuses a call only where success was possible. A call with a bad argument must
    // still return its argument error while storage is refused.
    if ((documented == VRAX_OK || documented == -1) &&
        ((status == VRAX_ENOMEM && refusing_) || (status == VRAX_EFAIL && may_fail)))
      return;
    if (documented == -1 && (status == VRAX_OK || status == VRAX_EARG)) return;
    check(false, "a status other than the documented one",
          routine + ": status " + std::to_string(status) + ", documented " + std::to_string(documented) + "\n" +
              error_text());
  }

  // The exports' records since the last look: the stop line last exactly
  // when the process ended.  They are forgotten then, so that the next
  // modern call starts without any.
  void exports_wrote(bool ended) {
    // `r` refers to the session's live records, so it must not be read after clear_records below.
    const auto& r = session_.records();
    std::size_t stops = 0;
    for (const std::string& line : r) stops += line == kStopLine;
    if (ended)
      check(stops == 1 && r.back() == kStopLine, "an export ended the process without the stop line last");
    else
      check(stops == 0, "a stop line, but the process did not end");
    session_.clear_records();
    // An export that ended the process may leave blocks held (a real end
    // gives them back); they are not the modern calls' doing.
    held_by_exports_ = session_.blocks_outstanding();
  }

 private:
  Session& session_;
  Bytes& in_;
  bool refusing_;
  long held_by_exports_ = 0;
};

// ---- Version, error text, streams ----------------------------------------

// Like every call but vrax_error_text, vrax_version clears the error text.
void version(Run&) {
  check(std::strcmp(vrax_version(), "1.1.0") == 0 && std::strcmp(vrax_version(), VRAX_VERSION_STRING) == 0,
        "vrax_version is not 1.1.0");
  check(error_text().empty(), "vrax_version left the error text");
}

// The text copied into buffers of every size, 0 included, with snprintf's
// rules; copying does not clear it.
void copy_error_text(Run& r) {
  const std::string full = error_text();
  // Small buffers, or one about the text's size.
  const std::uint8_t choice = r.in().byte();
  // The first form covers 0 to length + 2 for short texts, the second the sizes around the end of
  // long ones. For a text of 10 characters, size 10 loses the last character, 11 just fits and 12
  // leaves a byte over.
  const std::size_t size = choice < 192 ? choice % (full.size() + 3) : full.size() + choice % 3;
  // With size 0 the buffer is either null or a block without elements, as the next byte chooses;
  // neither may be written to.
  Exact<char> buffer(size, size > 0 || (r.in().byte() & 1) != 0);
  const std::size_t length = vrax_error_text(buffer.get(), size);
  check(length == full.size(), "vrax_error_text returned other than the length of the text");
  if (size > 0) {
    // One byte is kept for the NUL: size 5 with a text of 10 characters copies 4 and puts the NUL
    // at index 4.
    const std::size_t copied = std::min(size - 1, full.size());
    check(std::memcmp(buffer.get(), full.data(), copied) == 0 && buffer[copied] == '\0',
          "vrax_error_text did not copy the text's start and a NUL");
  }
  check(error_text() == full, "vrax_error_text changed the text");
}

// Any int32 is stored, 0 and negative values included, so later fills and jumps also meet streams
// they have to refuse.
void set_stream(Run& r) { r.stream.state = r.in().integer(); }

void stream_init(Run& r) {
  const std::int32_t seed = r.in().integer(), before = r.stream.state;
  const Nulls nulls(r.in());
  vrax_stream* s = nulls.null(0) ? nullptr : &r.stream;
  const std::int32_t status = vrax_stream_init(s, seed);
  r.after("vrax_stream_init", status);
  const bool valid = seed >= 1 && seed <= kMaxState;
  // A null stream is reported before a bad seed. The old state plays no part: initialising must
  // work on a stream whose state is invalid.
  r.expect("vrax_stream_init", status, s == nullptr ? VRAX_EARG : valid ? VRAX_OK : VRAX_ESTATE);
  check(r.stream.state == (status == VRAX_OK ? seed : before), "vrax_stream_init set another state");
}

// The frozen mapping of a key to a state.
std::int32_t state_of_key(std::uint64_t key) {
  // Unsigned 64-bit arithmetic wraps by definition, which the mapping relies on. It is computed
  // here independently of the library, so a change to any constant or shift there shows up as a
  // different state.
  std::uint64_t z = key + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  // The remainder is 0..2147483645, so adding 1 gives 1..2147483646 and no key leads to an invalid
  // state.
  return static_cast<std::int32_t>(1 + (z ^ (z >> 31)) % 2147483646u);
}

void stream_from_key(Run& r) {
  // Half of the selector values give a key of 0..255, the others a full 64-bit key.
  const std::uint64_t key = r.in().byte() < 128 ? r.in().byte() : r.in().raw<std::uint64_t>();
  const std::int32_t before = r.stream.state;
  const Nulls nulls(r.in());
  vrax_stream* s = nulls.null(0) ? nullptr : &r.stream;
  const std::int32_t status = vrax_stream_from_key(s, key);
  r.after("vrax_stream_from_key", status);
  // Every key is acceptable, so VRAX_ESTATE is not expected even when the stream held an invalid
  // state before.
  r.expect("vrax_stream_from_key", status, s == nullptr ? VRAX_EARG : VRAX_OK);
  check(r.stream.state == (status == VRAX_OK ? state_of_key(key) : before), "a key gave another state");
}

// A jump: undone by the opposite jump, the same modulo the period, and for
// a few steps the same as as many uniforms.
void stream_jump(Run& r) {
  const std::int64_t k = count64(r.in());
  const std::int32_t before = r.stream.state;
  const Nulls nulls(r.in());
  vrax_stream* s = nulls.null(0) ? nullptr : &r.stream;
  const std::int32_t status = vrax_stream_jump(s, k);
  r.after("vrax_stream_jump", status);
  const bool valid = before >= 1 && before <= kMaxState;
  r.expect("vrax_stream_jump", status, s == nullptr ? VRAX_EARG : valid ? VRAX_OK : VRAX_ESTATE);
  if (status != VRAX_OK) {
    check(r.stream.state == before, "a refused jump moved the stream");
    return;
  }
  check(r.stream.state >= 1 && r.stream.state <= kMaxState, "a jump to no state");
  // INT64_MIN is left out because its negation does not fit in int64.
  if (k != INT64_MIN) {
    vrax_stream back = r.stream;
    check(vrax_stream_jump(&back, -k) == VRAX_OK && back.state == before, "a jump not undone by the opposite jump");
  }
  vrax_stream other{before};
  // The period is taken off a positive k and added to any other, so the sum cannot overflow. k = 5
  // becomes -2147483641, which must reach the same state.
  check(vrax_stream_jump(&other, k > 0 ? k - kPeriod : k + kPeriod) == VRAX_OK && other.state == r.stream.state,
        "jumps a period apart that differ");
  // 64 is the size of `u`. A jump of 0 is tested too: it must match a fill of no values, which
  // leaves the stream alone.
  if (k >= 0 && k <= 64) {
    vrax_stream drawn{before};
    float u[64];
    check(vrax_uniform(&drawn, k, 0.0f, 1.0f, u) == VRAX_OK && drawn.state == r.stream.state,
          "a jump other than as many uniforms");
  }
}

// ---- Fills ----------------------------------------------------------------

// A fill, its export, and what the tests know of them.
struct FillKind {
  const char* name;
  int params;
  // `pair` means that a second output array is filled alongside the first; `integers` means that
  // the output is int32 and not float. They decide how the void pointers of `fill` are cast.
  bool pair, integers;
  // Lets fill_into predict the final state with a jump of n steps. For the other kinds the number
  // of uniforms is not assumed.
  bool one_uniform;  // one uniform per deviate
  // `b` is ignored by the kinds that fill a single array and may then be null.
  std::int32_t (*fill)(vrax_stream*, std::int64_t, const float* p, void* a, void* b);
  // 1 where the fill rejects p (as its export does, or by the fill's own
  // check of the triangle's limits and mode), 0 where it accepts it, -1
  // where this test does not tell.
  int (*rejects)(const float* p);
  // Whether a deviate is of the documented kind.
  bool (*sound)(const float* p, double v);
  // One call of the export, its values appended as bits.
  void (*export_call)(const float* p, std::vector<std::uint32_t>& bits);
};

// Deviates are compared as bits, so a NaN can equal a NaN and -0.0 differs from 0.0.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
bool inside(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }
bool finite(const float* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

const FillKind kFills[] = {
    {"vrax_uniform", 2, false, false, true,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_uniform(s, n, p[0], p[1], static_cast<float*>(a));
     },
     [](const float*) { return 0; }, [](const float* p, double v) { return !finite(p, 2) || inside(v, p[0], p[1]); },
     [](const float* p, std::vector<std::uint32_t>& b) { b.push_back(bits(VRAXUNIFORM(&p[0], &p[1]))); }},
    {"vrax_triangular", 3, false, false, true,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_triangular(s, n, p[0], p[1], p[2], static_cast<float*>(a));
     },
     [](const float* p) { return p[0] <= p[1] && p[1] <= p[2] ? 0 : 1; },
     [](const float* p, double v) {
       // Only a proper triangle has bounds to keep, p[0] and p[2] being the limits and p[1] lying
       // between them. For other parameters any deviate counts as sound.
       return !(finite(p, 3) && p[0] < p[2] && p[0] <= p[1] && p[1] <= p[2]) || inside(v, p[0], p[2]);
     },
     [](const float* p, std::vector<std::uint32_t>& b) { b.push_back(bits(VRAXTRIANG(&p[0], &p[1], &p[2]))); }},
    {"vrax_normal", 2, false, false, false,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_normal(s, n, p[0], p[1], static_cast<float*>(a));
     },
     [](const float*) { return 0; }, [](const float*, double) { return true; },
     [](const float* p, std::vector<std::uint32_t>& b) { b.push_back(bits(VRAXNORMAL(&p[0], &p[1]))); }},
    {"vrax_lognormal", 2, false, false, false,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_lognormal(s, n, p[0], p[1], static_cast<float*>(a));
     },
     [](const float*) { return -1; }, [](const float*, double v) { return !(v < 0); },
     [](const float* p, std::vector<std::uint32_t>& b) { b.push_back(bits(VRAXLOGNORMAL(&p[0], &p[1]))); }},
    {"vrax_beta", 2, false, false, false,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_beta(s, n, p[0], p[1], static_cast<float*>(a));
     },
     [](const float* p) { return p[0] > 0 && p[1] > 0 ? 0 : 1; },
     [](const float*, double v) { return !(v < 0 || v > 1); },
     [](const float* p, std::vector<std::uint32_t>& b) { b.push_back(bits(VRAXBETA(&p[0], &p[1]))); }},
    {"vrax_geometric", 1, false, true, true,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_geometric(s, n, p[0], static_cast<std::int32_t*>(a));
     },
     [](const float* p) { return p[0] > 0 && p[0] < 1 ? 0 : 1; }, [](const float*, double v) { return v >= 1; },
     [](const float* p, std::vector<std::uint32_t>& b) {
       b.push_back(static_cast<std::uint32_t>(VRAXGEOMETRIC(&p[0])));
     }},
    {"vrax_yes_no", 1, false, true, true,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void*) {
       return vrax_yes_no(s, n, p[0], static_cast<std::int32_t*>(a));
     },
     [](const float* p) { return p[0] > 0 && p[0] < 1 ? 0 : 1; },
     [](const float*, double v) { return v == 0 || v == 1; },
     [](const float* p, std::vector<std::uint32_t>& b) { b.push_back(static_cast<std::uint32_t>(VRAXYESNO(&p[0]))); }},
    {"vrax_correlated_normals", 5, true, false, false,
     [](vrax_stream* s, std::int64_t n, const float* p, void* a, void* b) {
       // Of the five parameters p[1] is the first standard deviation, p[3] the second and p[4] the
       // correlation, as the rejection rule below uses them.
       return vrax_correlated_normals(s, n, p[0], p[1], p[2], p[3], p[4], static_cast<float*>(a),
                                      static_cast<float*>(b));
     },
     // sd1 = 0 while corr sd2, held as a float, is not 0.
     [](const float* p) { return p[1] == 0 && static_cast<float>(static_cast<double>(p[4]) * p[3]) != 0 ? 1 : 0; },
     [](const float*, double) { return true; },
     [](const float* p, std::vector<std::uint32_t>& b) {
       float z1, z2;
       VRAXCRNORMAL(&p[0], &p[1], &p[2], &p[3], &p[4], &z1, &z2);
       // First and second value are appended in turn, the order in which fill_against_export
       // interleaves its two arrays.
       b.push_back(bits(z1));
       b.push_back(bits(z2));
     }},
};

template <class Out>
void fill_into(Run& r, const FillKind& f) {
  float p[5];
  for (int i = 0; i < f.params; ++i) p[i] = r.in().real();
  const std::int64_t n = count64(r.in());
  const Nulls nulls(r.in());
  // A count above 4096 gives -1, and both arrays are then null. Such a fill must be refused, so a
  // huge count costs no memory here.
  const std::int64_t room = room_for(n, kLongestFill);
  Exact<Out> a(size_of(room), room >= 0 && !nulls.null(0)), b(size_of(room), f.pair && room >= 0 && !nulls.null(1));
  vrax_stream* s = nulls.null(2) ? nullptr : &r.stream;
  const std::int32_t before = r.stream.state;
  const std::int32_t status = f.fill(s, n, p, a.get(), b.get());
  r.after(f.name, status);
  r.work += size_of(room);

  bool nan = false;
  // A NaN parameter must be refused by each fill, also where `rejects` returns 0 because the
  // export accepts it, as for vrax_uniform.
  for (int i = 0; i < f.params; ++i) nan = nan || std::isnan(p[i]);
  // Null arrays are acceptable when there is nothing to write, that is for n = 0.
  const bool null_output = n > 0 && (a.get() == nullptr || (f.pair && b.get() == nullptr));
  // The tests run from the weakest to the strongest reason, each overwriting the one before: null
  // stream over bad state over bad count over bad argument. State 0, n = -4 and a NaN together
  // give VRAX_ESTATE; with a null stream as well, VRAX_EARG.
  std::int32_t documented = f.rejects(p) == 1 || nan || null_output ? VRAX_EARG : f.rejects(p) == 0 ? VRAX_OK : -1;
  if (!valid_count(n, 0)) documented = VRAX_ECOUNT;
  if (!(before >= 1 && before <= kMaxState)) documented = VRAX_ESTATE;
  if (s == nullptr) documented = VRAX_EARG;
  r.expect(f.name, status, documented);
  if (status != VRAX_OK) {
    // Holds for VRAX_ENOMEM too: a fill that runs out of storage must not leave a partly filled
    // array or a moved stream.
    check(r.stream.state == before && a.unwritten() && b.unwritten(), "a refused fill moved the stream or wrote",
          f.name);
    return;
  }
  if (n == 0) {
    check(r.stream.state == before, "a fill of no values moved the stream", f.name);
    return;
  }
  check(r.stream.state >= 1 && r.stream.state <= kMaxState, "a fill left no state", f.name);
  // After success with n > 0 the arrays were not null, so `room` equals n and all deviates are
  // looked at.
  for (std::size_t i = 0; i < size_of(room); ++i)
    if (!f.sound(p, static_cast<double>(a[i])) || (f.pair && !f.sound(p, static_cast<double>(b[i]))))
      fail("a deviate not of the documented kind", f.name);
  if (f.one_uniform) {
    // A fresh stream jumped n steps from the old state has to land where the fill left the real
    // one.
    vrax_stream jumped{before};
    check(vrax_stream_jump(&jumped, n) == VRAX_OK && jumped.state == r.stream.state,
          "a fill of one uniform per deviate that moved the stream other than n steps", f.name);
  }
}

void fill(Run& r, const FillKind& f) {
  if (f.integers)
    fill_into<std::int32_t>(r, f);
  else
    fill_into<float>(r, f);
}

// A fill against as many calls of its export from the same seed, the
// stream moved to the exports by VRAXSETSEED and back by VRAXGETSEED.
void fill_against_export(Run& r) {
  const FillKind& f = kFills[r.in().byte() % std::size(kFills)];
  float p[5];
  for (int i = 0; i < f.params; ++i) p[i] = r.in().real();
  const std::int64_t n = r.in().byte() % 17;
  // Drawn from the valid states, so that a refusal can come only from the parameters or from
  // storage.
  const std::int32_t seed = r.in().in(1, kMaxState);
  // Returns after the arguments have been read, so the bytes that follow decode the same whether
  // or not the exports have ended.
  if (r.exports_ended) return;
  std::vector<std::uint32_t> by_fill, by_export;
  vrax_stream s{seed};
  std::int32_t status;
  if (f.integers) {
    Exact<std::int32_t> a(size_of(n), true);
    status = f.fill(&s, n, p, a.get(), nullptr);
    for (std::int64_t i = 0; i < n; ++i) by_fill.push_back(static_cast<std::uint32_t>(a[i]));
  } else {
    Exact<float> a(size_of(n), true), b(size_of(n), true);
    status = f.fill(&s, n, p, a.get(), b.get());
    for (std::int64_t i = 0; i < n; ++i) {
      by_fill.push_back(bits(a[i]));
      if (f.pair) by_fill.push_back(bits(b[i]));
    }
  }
  r.after(f.name, status);
  // A refused fill has no values to compare, and the exports are left alone: calling them with
  // rejected parameters could end the process.
  if (status != VRAX_OK) return;
  // Starts the exports from the seed the stream had before the fill; `s` has already moved on.
  VRAXSETSEED(&seed);
  try {
    for (std::int64_t i = 0; i < n; ++i) f.export_call(p, by_export);
  } catch (const ProcessEnded&) {
    // Caught here and not by Session::run, which would accept it as an ordinary end of the
    // process. Parameters accepted by the fill must not end the export.
    check(false, "an export rejected what its fill accepted", f.name);
  }
  // Clears whatever warnings the exports printed, which the next modern call would otherwise be
  // blamed for.
  r.exports_wrote(false);
  check(by_fill == by_export, "a fill other than as many calls of its export", f.name);
  // Equal values are not enough: both sides must also have used the same number of uniforms, or
  // the next deviates would part.
  check(VRAXGETSEED() == s.state, "a fill that left its stream elsewhere than its export leaves the seed", f.name);
}

// ---- Reductions -----------------------------------------------------------

using vrax::twins::Twin;
using vrax::twins::name;

template <class T>
constexpr bool is_float() {
  return sizeof(T) == sizeof(float);
}

// What a call gave, to compare a call with its repetition.
std::string digest(std::int32_t status, const std::string& outputs) {
  // Includes the error text, so two runs agree only if their warnings agree as well.
  return std::to_string(status) + "|" + outputs + "|" + error_text();
}

// The fifteen rows of each variable, of the documented kind.
template <class T>
void check_statistics(const std::string& routine, const std::vector<T>& x, std::int64_t nrow, std::int32_t nvar,
                      std::int64_t ldx, double confidence, const double* stat) {
  auto at = [&](std::int32_t j, std::int64_t i) {
    return static_cast<double>(x[static_cast<std::size_t>(j * ldx + i)]);
  };
  std::vector<bool> used(size_of(nrow), true);
  for (std::int32_t j = 0; j < nvar; ++j)
    for (std::int64_t i = 0; i < nrow; ++i)
      if (std::isnan(at(j, i))) used[static_cast<std::size_t>(i)] = false;
  const double c = static_cast<double>(std::count(used.begin(), used.end(), true));
  for (std::int32_t j = 0; j < nvar; ++j) {
    const double* s = stat + std::int64_t{15} * j;
    double lo = kInf, hi = -kInf;
    for (std::int64_t i = 0; i < nrow; ++i)
      if (used[static_cast<std::size_t>(i)]) lo = std::min(lo, at(j, i)), hi = std::max(hi, at(j, i));
    check(s[9] == c, "row 10 is not the number of rows used", routine);
    check(std::isnan(s[14]), "row 15 is not NaN", routine);
    if (!(confidence > 0))
      for (int row = 10; row < 14; ++row) check(std::isnan(s[row]), "limits without a confidence level", routine);
    if (c == 0) {
      check(std::isnan(s[0]) && std::isnan(s[7]), "a mean or range without values", routine);
      continue;
    }
    check(s[5] == lo && s[6] == hi, "extremes that are not those of the values", routine);
    check(s[7] == hi - lo || (std::isnan(s[7]) && std::isnan(hi - lo)), "a range other than max - min", routine);
    check(!std::isfinite(s[0]) || (lo <= s[0] && s[0] <= hi), "a mean outside the values", routine);
    if (std::isinf(lo) || std::isinf(hi)) {
      // IEEE: the infinity (NaN for both), and inf - inf in every moment.
      const double mean = hi == kInf ? (lo == -kInf ? std::nan("") : kInf) : -kInf;
      check(std::isnan(mean) ? std::isnan(s[0]) : s[0] == mean, "a mean of infinite values other than IEEE's",
            routine);
      for (int row = 1; row < 5; ++row) check(std::isnan(s[row]), "moments of infinite values other than NaN", routine);
      continue;
    }
    if (c == 1) {
      for (int row = 1; row < 5; ++row) check(std::isnan(s[row]), "moments of one value", routine);
      continue;
    }
    if (lo == hi) {
      for (int row = 1; row < 5; ++row) check(s[row] == 0, "moments of constant values other than 0", routine);
      continue;
    }
    check(!(s[1] < 0) && !(s[2] < 0), "a negative variance or standard deviation", routine);
    check(!(std::isfinite(s[1]) && s[1] >= DBL_MIN) || std::fabs(s[2] - std::sqrt(s[1])) <= 1e-15 * s[2],
          "a standard deviation other than the root of the variance", routine);
    // The bounds of a sample's skewness and excess kurtosis.
    check(!std::isfinite(s[3]) || std::fabs(s[3]) <= (c - 2) / std::sqrt(c - 1) * (1 + 1e-12) + 1e-12,
          "a skewness beyond its bound", routine);
    check(!std::isfinite(s[4]) || (s[4] >= -2 - 1e-12 && s[4] <= c - 5 + 1 / (c - 1) + 1e-9 * c),
          "an excess kurtosis beyond its bounds", routine);
    if (confidence > 0) {
      check(!(s[10] > s[11]) && !(std::isfinite(s[0]) && (s[10] > s[0] || s[11] < s[0])),
            "a mean outside its limits", routine);
      check(!(s[12] > s[13]) && !(s[12] < 0), "limits of the variance out of order", routine);
    }
  }
}

template <class T>
std::string statistics(Run& r, Bytes& in) {
  const std::string routine = name<T>("statistics");
  const std::int64_t nrow = count64(in);
  const std::int32_t nvar = in.integer();
  const std::uint8_t ldx_choice = in.byte();
  // Mostly nrow - 2 to nrow + 5, so that both sides of the limit ldx >= nrow are met often. The
  // sum saturates because nrow may be near either end of int64.
  const std::int64_t ldx = ldx_choice < 192 ? saturated_sum(nrow, ldx_choice % 8 - 2) : count64(in);
  const double confidence = real64(in);
  const Nulls nulls(in);
  const bool counts = valid_count(nrow) && nvar >= 1;
  std::int64_t xn = room_for(nrow);
  if (counts && ldx >= nrow) {
    // The last column needs nrow elements and not ldx: nrow = 3, nvar = 2, ldx = 5 need 5 + 3 = 8.
    // A call reading the padding after the last column would leave the array. 128 bits hold the
    // product for any ldx and nvar.
    const __int128 need = static_cast<__int128>(nvar - 1) * ldx + nrow;
    xn = need <= kLongest ? static_cast<std::int64_t>(need) : -1;
  }
  const std::int64_t sn = nvar < 1 ? 0 : nvar <= kLongest / 15 ? std::int64_t{15} * nvar : -1;
  const std::vector<T> xv = data<T>(in, size_of(xn));
  const Exact<T> x(xv, xn >= 0 && !nulls.null(0));
  const Exact<double> stat(size_of(sn), sn >= 0 && !nulls.null(1));
  const std::int32_t status = Twin<T>::statistics(nrow, nvar, x.get(), ldx, confidence, stat.get());
  r.after(routine, status);
  // The final stage of each variable (its warnings, its limits) costs about
  // as much as a thousand values.
  r.work += size_of(xn) + (status == VRAX_OK ? 1024 * std::int64_t{nvar} : 0);
  const bool arrays = x.get() != nullptr && stat.get() != nullptr;
  // A bad count outranks the other errors, and `!(confidence < 100)` also refuses NaN. VRAX_EFAIL
  // is tolerated only when limits are asked for, with a confidence above 0.
  r.expect(routine, status,
           !counts ? VRAX_ECOUNT : ldx < nrow || !(confidence < 100) || !arrays ? VRAX_EARG : VRAX_OK,
           confidence > 0);
  check(x.holds(xv), "vrax_statistics changed x", routine);
  if (status != VRAX_OK) {
    check(stat.unwritten(), "a refused call wrote stat", routine);
    return digest(status, stat.bytes());
  }
  check_statistics(routine, xv, nrow, nvar, ldx, confidence, stat.get());
  if constexpr (is_float<T>()) {
    const std::vector<double> wide = widened(xv);
    std::vector<double> twin(size_of(sn));
    const std::int32_t twin_status = vrax_statistics_f64(nrow, nvar, wide.data(), ldx, confidence, twin.data());
    // The twin may meet the first refused request even though the float call succeeded, so
    // VRAX_ENOMEM is accepted here.
    check(twin_status == VRAX_ENOMEM || (twin_status == VRAX_OK && same_bits(stat.get(), twin.data(), twin.size())),
          "vrax_statistics differs from its double twin");
  }
  return digest(status, stat.bytes());
}

template <class T>
std::string histogram(Run& r, Bytes& in) {
  const std::string routine = name<T>("histogram");
  const std::int64_t n = count64(in);
  const std::int32_t k = in.integer();
  const T lo = limit<T>(in), hi = limit<T>(in);
  const Nulls nulls(in);
  const std::int64_t xn = room_for(n), kn = room_for(k);
  const std::vector<T> xv = data<T>(in, size_of(xn));
  const Exact<T> x(xv, xn >= 0 && !nulls.null(0));
  const Exact<std::int64_t> counts(size_of(kn), kn >= 0 && !nulls.null(1));
  const std::int32_t status = Twin<T>::histogram(n, x.get(), k, lo, hi, counts.get());
  r.after(routine, status);
  r.work += size_of(xn) + size_of(kn);
  const bool missing = std::any_of(xv.begin(), xv.end(), [](T v) { return std::isnan(v); });
  r.expect(routine, status,
           !valid_count(n) ? VRAX_ECOUNT
           : x.get() == nullptr || !(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || k < 3 || missing ||
                   counts.get() == nullptr
               ? VRAX_EARG
               : VRAX_OK);
  check(x.holds(xv), "vrax_histogram changed x", routine);
  if (status != VRAX_OK) {
    check(counts.unwritten(), "a refused call wrote counts", routine);
    return digest(status, counts.bytes());
  }
  std::int64_t total = 0, at_or_below = 0, above = 0;
  for (T v : xv) at_or_below += v <= lo, above += v > hi;
  for (std::int32_t j = 0; j < k; ++j) {
    check(counts[j] >= 0, "a negative count", routine);
    total += counts[j];
  }
  check(total == n, "counts that do not add up to n", routine);
  check(counts[0] == at_or_below && counts[k - 1] == above, "an open class without the values beyond its limit",
        routine);
  if constexpr (is_float<T>()) {
    const std::vector<double> wide = widened(xv);
    std::vector<std::int64_t> twin(size_of(kn));
    const std::int32_t twin_status = vrax_histogram_f64(n, wide.data(), k, lo, hi, twin.data());
    check(twin_status == VRAX_OK && std::equal(twin.begin(), twin.end(), counts.get()),
          "vrax_histogram differs from its double twin");
  }
  return digest(status, counts.bytes());
}

// Whether quantiles lo < hi, met in reverse order of their proportions, are
// two interpolations between the same two order statistics, apart by the
// rounding of (1 - F) S(J) + F S(J + 1): a few units in the last place of
// those two.  `ordered`: the values without NaN, in increasing order.
bool rounding_reversal(const std::vector<double>& ordered, double lo, double hi) {
  // Finds the first value above lo, so the one before it is at most lo. If that first value is
  // also at least hi, both quantiles lie in the same gap; otherwise a whole data value separates
  // them and rounding cannot be the cause.
  const auto above = std::upper_bound(ordered.begin(), ordered.end(), lo);
  if (above == ordered.begin() || above == ordered.end() || *above < hi) return false;
  const double scale = std::max(std::fabs(*std::prev(above)), std::fabs(*above));
  // For a gap from 1 to 2 the scale is 2 and the allowance 8 * DBL_EPSILON, so 1.5 against 1.5 +
  // DBL_EPSILON passes and 1.5 against 1.6 does not.
  return hi - lo <= 4 * DBL_EPSILON * scale;
}

template <class T>
std::string quantiles(Run& r, Bytes& in) {
  const std::string routine = name<T>("quantiles");
  const std::int64_t n = count64(in);
  const std::int32_t nprop = in.integer();
  const Nulls nulls(in);
  const std::int64_t xn = room_for(n), pn = room_for(nprop);
  // The first proportion is read even when the input has run out, so the remainder below is not
  // taken by zero. From j = 16 on the index is j % 16, so the proportion at 20 repeats the one at
  // 4.
  std::vector<double> pv;
  // At most 16 read, then repeated.
  for (std::size_t j = 0; j < size_of(pn); ++j)
    pv.push_back(j < 16 && (j == 0 || !in.empty()) ? proportion(in) : pv[j % std::min<std::size_t>(j, 16)]);
  // Half of the choices leave the proportions in the order read, since a call must accept them
  // unsorted.
  if (in.byte() < 128) std::sort(pv.begin(), pv.end());
  const std::vector<T> xv = data<T>(in, size_of(xn));
  const Exact<T> x(xv, xn >= 0 && !nulls.null(0));
  const Exact<double> p(pv, pn >= 0 && !nulls.null(1)), q(size_of(pn), pn >= 0 && !nulls.null(2));
  const std::int32_t status = Twin<T>::quantiles(n, x.get(), nprop, p.get(), q.get());
  r.after(routine, status);
  r.work += size_of(xn);
  // A NaN proportion fails both comparisons and so counts as outside (0, 1).
  const bool inside = std::all_of(pv.begin(), pv.end(), [](double v) { return v > 0 && v < 1; });
  r.expect(routine, status,
           !valid_count(n) || !valid_count(nprop) ? VRAX_ECOUNT
           : x.get() == nullptr || p.get() == nullptr || q.get() == nullptr || !inside ? VRAX_EARG
                                                                                       : VRAX_OK);
  check(x.holds(xv) && p.holds(pv), "vrax_quantiles changed x or p", routine);
  if (status != VRAX_OK) {
    check(q.unwritten(), "a refused call wrote q", routine);
    return digest(status, q.bytes());
  }
  // Starting from the opposite infinities leaves lo > hi exactly when there is no value other than
  // NaN, which the loop below uses as its test for an empty sample.
  double lo = kInf, hi = -kInf;
  for (T v : xv)
    if (!std::isnan(v)) lo = std::min<double>(lo, v), hi = std::max<double>(hi, v);
  // Between -inf and +inf an interpolation has no value.
  const bool both_infinities = lo == -kInf && hi == kInf;
  for (std::size_t j = 0; j < pv.size(); ++j) {
    if (lo > hi) {
      check(std::isnan(q[j]), "a quantile of no values", routine);
      continue;
    }
    // A NaN quantile is excused only when the sample holds both infinities; otherwise the quantile
    // must lie between the extremes.
    check(std::isnan(q[j]) ? both_infinities : lo <= q[j] && q[j] <= hi, "a quantile outside the values", routine);
  }
  std::vector<double> ordered;  // made at the first reversal
  // All pairs are compared, a quadratic cost, so long lists of proportions are left out.
  if (lo <= hi && pv.size() <= 64) {
    for (std::size_t j = 0; j < pv.size(); ++j)
      for (std::size_t i = 0; i < j; ++i) {
        if (pv[i] == pv[j]) continue;
        // a is the index of the smaller proportion and b that of the larger, whatever their order
        // in the list: p = 0.9, 0.5 with i = 0 and j = 1 gives a = 1, b = 0.
        const std::size_t a = pv[i] < pv[j] ? i : j, b = a == i ? j : i;
        // Passes over pairs in the right order, equal ones and any with a NaN, since the
        // comparison is then false.
        if (!(q[a] > q[b])) continue;
        // Sorting waits for the first reversal and is done once, so ordinary inputs do not pay for
        // it.
        if (ordered.empty()) {
          for (T v : xv)
            if (!std::isnan(v)) ordered.push_back(v);
          std::sort(ordered.begin(), ordered.end());
        }
        if (!rounding_reversal(ordered, q[b], q[a]))
          fail("a quantile that decreases as the proportion grows",
               routine + ": n " + std::to_string(n) + ", p " + shown(pv[a]) + " < " + shown(pv[b]) + ", q " +
                   shown(q[a]) + " > " + shown(q[b]) + ", x " + shown(xv));
      }
  }
  if constexpr (is_float<T>()) {
    const std::vector<double> wide = widened(xv);
    std::vector<double> twin(pv.size());
    const std::int32_t twin_status = vrax_quantiles_f64(n, wide.data(), nprop, pv.data(), twin.data());
    check(twin_status == VRAX_ENOMEM || (twin_status == VRAX_OK && same_bits(q.get(), twin.data(), twin.size())),
          "vrax_quantiles differs from its double twin");
  }
  return digest(status, q.bytes());
}

template <class T>
std::string sort(Run& r, Bytes& in) {
  const std::string routine = name<T>("sort");
  const std::int64_t n = count64(in);
  const Nulls nulls(in);
  // A quarter of the choices pass x as its own output, which the call must support.
  const bool in_place = in.byte() < 64;
  const std::int64_t xn = room_for(n);
  const std::vector<T> xv = data<T>(in, size_of(xn));
  const Exact<T> x(xv, xn >= 0 && !nulls.null(0));
  const Exact<T> out(size_of(xn), xn >= 0 && !nulls.null(1) && !in_place);
  const Exact<std::int64_t> perm(size_of(xn), xn >= 0 && !nulls.null(2));
  // In place, a null x makes the output null as well, and the call is refused for either reason.
  T* sorted = in_place ? x.get() : out.get();
  const std::int32_t status = Twin<T>::sort(n, x.get(), sorted, perm.get());
  r.after(routine, status);
  r.work += size_of(xn);
  r.expect(routine, status,
           !valid_count(n) ? VRAX_ECOUNT
           : x.get() == nullptr || sorted == nullptr || perm.get() == nullptr ? VRAX_EARG
                                                                               : VRAX_OK);
  if (status != VRAX_OK) {
    // Covers the in-place case too: a sort that fails must leave the caller's values in their old
    // order.
    check(x.holds(xv) && out.unwritten() && perm.unwritten(), "a refused call wrote or changed x", routine);
    return digest(status, out.bytes() + perm.bytes());
  }
  if (!in_place) check(x.holds(xv), "vrax_sort changed x", routine);
  std::vector<bool> seen(xv.size(), false);
  for (std::size_t i = 0; i < xv.size(); ++i) {
    const std::int64_t from = perm[i];
    // Indices are zero-based here, where VRAXSORT gives one-based ones. The range is tested before
    // `seen` is indexed.
    check(from >= 0 && from < n && !seen[static_cast<std::size_t>(from)], "perm is not a permutation of 0 .. n - 1",
          routine);
    seen[static_cast<std::size_t>(from)] = true;
    check(std::memcmp(&sorted[i], &xv[static_cast<std::size_t>(from)], sizeof(T)) == 0, "sorted[i] is not x[perm[i]]",
          routine);
    if (i == 0) continue;
    // The order is by magnitude, signs ignored: x = 2, -3, -2 sorts to 2, -2, -3 with perm 0, 2,
    // 1.
    const T a = std::fabs(sorted[i - 1]), b = std::fabs(sorted[i]);
    check(std::isnan(a) ? std::isnan(b) : std::isnan(b) || a <= b, "not in increasing magnitude, NaN last", routine);
    // Ties keep their input order, as 2 before -2 in that example, and NaNs among themselves do as
    // well. This leaves one correct permutation for any input.
    check(!(a == b || (std::isnan(a) && std::isnan(b))) || perm[i - 1] < perm[i], "equal magnitudes out of input order",
          routine);
  }
  if constexpr (is_float<T>()) {
    const std::vector<double> wide = widened(xv);
    std::vector<double> twin_sorted(xv.size());
    std::vector<std::int64_t> twin(xv.size());
    const std::int32_t twin_status = vrax_sort_f64(n, wide.data(), twin_sorted.data(), twin.data());
    // Comparing the permutations is enough, because the sorted values were shown above to follow
    // from x and perm.
    check(twin_status == VRAX_ENOMEM || (twin_status == VRAX_OK && std::equal(twin.begin(), twin.end(), perm.get())),
          "vrax_sort differs from its double twin");
  }
  // Takes the bytes from `sorted` and not from `out`, which is null when the sort was in place.
  return digest(status, std::string(reinterpret_cast<const char*>(sorted), xv.size() * sizeof(T)) + perm.bytes());
}

template <class T>
std::string spearman(Run& r, Bytes& in) {
  const std::string routine = name<T>("spearman");
  const std::int64_t n = count64(in);
  const Nulls nulls(in);
  const bool same_array = in.byte() < 48;
  const std::int64_t xn = room_for(n);
  const std::vector<T> xv = data<T>(in, size_of(xn));
  // The copy lets the checks below treat both cases alike, while the call itself receives the same
  // pointer twice.
  const std::vector<T> yv = same_array ? xv : data<T>(in, size_of(xn));
  const Exact<T> x(xv, xn >= 0 && !nulls.null(0)), y(yv, xn >= 0 && !nulls.null(1) && !same_array);
  const T* second = same_array ? x.get() : y.get();
  const Exact<double> rho(1, !nulls.null(2));
  const std::int32_t status = Twin<T>::spearman(n, x.get(), second, rho.get());
  r.after(routine, status);
  r.work += size_of(xn);
  // n = 0 is a valid count and then allows null samples, but a null rho is refused for any n.
  r.expect(routine, status,
           !valid_count(n, 0) ? VRAX_ECOUNT
           : (n > 0 && (x.get() == nullptr || second == nullptr)) || rho.get() == nullptr ? VRAX_EARG
                                                                                          : VRAX_OK);
  check(x.holds(xv) && y.holds(yv), "vrax_spearman changed x or y", routine);
  if (status != VRAX_OK) {
    check(rho.unwritten(), "a refused call wrote rho", routine);
    return digest(status, rho.bytes());
  }
  std::size_t pairs = 0;
  bool all_equal = true;
  double first = kNaN;
  for (std::size_t i = 0; i < xv.size(); ++i) {
    // A NaN on either side drops the pair, so the coefficient rests on the complete pairs alone.
    if (std::isnan(xv[i]) || std::isnan(yv[i])) continue;
    if (pairs++ == 0) first = xv[i];
    all_equal = all_equal && xv[i] == first;
  }
  check(std::isnan(rho[0]) || (rho[0] >= -1 && rho[0] <= 1), "a coefficient outside [-1, 1]", routine);
  check(pairs > 1 || std::isnan(rho[0]), "a coefficient of fewer than two pairs", routine);
  // A constant sample has no variation in its ranks and must give NaN. Any other sample against
  // itself must give 1 exactly, without a tolerance.
  if (same_array && pairs > 1)
    check(all_equal ? std::isnan(rho[0]) : rho[0] == 1, "a sample against itself without a coefficient of 1", routine);
  if constexpr (is_float<T>()) {
    const std::vector<double> wx = widened(xv), wy = widened(yv);
    double twin = 0;
    const std::int32_t twin_status = vrax_spearman_f64(n, wx.data(), wy.data(), &twin);
    check(twin_status == VRAX_ENOMEM || (twin_status == VRAX_OK && same_bits(rho.get(), &twin, 1)),
          "vrax_spearman differs from its double twin");
  }
  return digest(status, rho.bytes());
}

template <class T>
std::string convergence(Run& r, Bytes& in) {
  const std::string routine = name<T>("convergence");
  const std::int64_t n = count64(in);
  const std::uint8_t m_choice = in.byte();
  // Mostly n to n - 7, around the limit m < n: m = n must be refused and n - 1 is the largest
  // valid value.
  const std::int64_t m = m_choice < 192 ? saturated_sum(n, -(m_choice % 8)) : count64(in);
  const Nulls nulls(in);
  const std::int64_t xn = room_for(n);
  const std::vector<T> xv = data<T>(in, size_of(xn));
  const Exact<T> x(xv, xn >= 0 && !nulls.null(0));
  const Exact<double> result(1, !nulls.null(1));
  const std::int32_t status = Twin<T>::convergence(m, n, x.get(), result.get());
  r.after(routine, status);
  r.work += 2 * size_of(xn);
  // A bad m is reported as a count error, like a bad n, and outranks null pointers.
  r.expect(routine, status,
           !valid_count(n) || m < 0 || m >= n                   ? VRAX_ECOUNT
           : x.get() == nullptr || result.get() == nullptr ? VRAX_EARG
                                                           : VRAX_OK);
  check(x.holds(xv), "vrax_convergence changed x", routine);
  if (status != VRAX_OK) {
    check(result.unwritten(), "a refused call wrote result", routine);
    return digest(status, result.bytes());
  }
  check(!(result[0] < 0), "a negative convergence measure", routine);
  if constexpr (is_float<T>()) {
    const std::vector<double> wide = widened(xv);
    double twin = 0;
    const std::int32_t twin_status = vrax_convergence_f64(m, n, wide.data(), &twin);
    check(twin_status == VRAX_ENOMEM || (twin_status == VRAX_OK && same_bits(result.get(), &twin, 1)),
          "vrax_convergence differs from its double twin");
  }
  return digest(status, result.bytes());
}

using Reduction = std::string (*)(Run&, Bytes&);
// Float and double versions alternate, twelve in all. The fuzz loop gives them the operations that
// follow the eight fills, so the length of this table also shifts the operations after it.
constexpr Reduction kReductions[] = {
    statistics<float>, statistics<double>, histogram<float>, histogram<double>,     quantiles<float>,
    quantiles<double>, sort<float>,        sort<double>,     spearman<float>,       spearman<double>,
    convergence<float>, convergence<double>,
};

// ---- The sixteen exports --------------------------------------------------

std::size_t elements(std::int16_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// A few calls of the exports with arbitrary arguments: they may leave
// warnings in the exports' error state, move their seed, or end the
// process, after which no export is called again.
void exports_between(Run& r) {
  Bytes& in = r.in();
  // Makes one to three calls, fewer if one of them ends the process.
  for (int calls = 1 + in.byte() % 3; calls > 0 && !r.exports_ended; --calls) {
    bool ended = false;
    try {
      switch (in.byte() % 8) {
        case 0: {
          const std::int32_t seed = in.integer();
          VRAXSETSEED(&seed);
          break;
        }
        case 1: {
          const float a = in.real(), b = in.real();
          VRAXUNIFORM(&a, &b);
          break;
        }
        case 2: {
          const float p = in.real(), q = in.real();
          VRAXBETA(&p, &q);
          break;
        }
        case 3: {
          const float p = in.real();
          VRAXGEOMETRIC(&p);
          break;
        }
        case 4: {
          const std::int16_t n = in.count(), k = in.count();
          const float lo = in.real(), hi = in.real();
          const std::vector<float> xv = in.reals(elements(n), 16);
          Exact<float> x(xv, true), div(elements(k), true), tally(elements(k), true);
          VRAXHIST(&n, x.get(), &lo, &hi, &k, div.get(), tally.get());
          break;
        }
        case 5: {
          const std::int16_t n = in.count(), np = in.count();
          const std::vector<float> xv = in.reals(elements(n), 16), pv = in.reals(elements(np), 4);
          Exact<float> x(xv, true), p(pv, true), q(elements(np), true);
          VRAXQTIL(&n, x.get(), &np, p.get(), q.get());
          break;
        }
        case 6: {
          // ldx is at least nrow and at least 1, and nvar is 0 to 3, so here the leading dimension
          // is not a reason for the export to refuse the call.
          const std::int16_t nrow = in.count(), ldx = std::max<std::int16_t>(nrow, 1), nvar = in.byte() % 4;
          const std::vector<float> xv = in.reals(elements(ldx) * elements(nvar), 16);
          Exact<float> x(xv, true), stat(15 * elements(nvar), true);
          VRAXSTAT(&nrow, &nvar, x.get(), &ldx, stat.get());
          break;
        }
        default: {
          const std::int16_t m = in.count(), n = in.count();
          const std::vector<float> xv = in.reals(elements(n), 16);
          Exact<float> x(xv, true);
          VRAXCNVERR(&m, &n, x.get());
          break;
        }
      }
    } catch (const ProcessEnded&) {
      // `ended` concerns this call's records, while exports_ended stops the exports for the rest
      // of the input.
      ended = true;
      r.exports_ended = true;
    }
    // Stands after the try block so that it runs for both outcomes: it checks the stop line,
    // clears the records and notes the blocks still held.
    r.exports_wrote(ended);
  }
}

// A reduction, the exports, and the same reduction again: the same status,
// results and text.
void reduction_around_exports(Run& r) {
  const Reduction reduction = kReductions[r.in().byte() % std::size(kReductions)];
  // A copy of the reader at its present position. It must be taken before the first call advances
  // the shared one, so that the second call decodes the same arguments.
  Bytes arguments = r.in();
  const std::string first = reduction(r, r.in());
  exports_between(r);
  // Reads from the copy, so the shared reader stays where exports_between left it. Both calls add
  // to the work bound.
  const std::string again = reduction(r, arguments);
  // A refusal from a request on may fall on either call.
  check(r.refusing() || first == again, "a reduction gave other results after calls of the exports");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session;
  Bytes in(data, size);
  const std::uint8_t refuse = in.byte();
  const bool refusing = refuse >= 224;
  if (refusing) session.refuse_storage_from(refuse - 224);
  // Built after the refusal is set, and told of it, because expect accepts VRAX_ENOMEM only while
  // storage may be refused.
  Run run(session, in, refusing);
  // Any int32, so many inputs begin with an invalid state that lasts until a stream operation
  // replaces it.
  run.stream.state = in.integer();
  session.run([&] {
    // Each pass takes at least one byte, so the loop ends even when the operations do no counted
    // work. The work bound is tested between operations, so the last one may overshoot it.
    while (!in.empty() && run.work < kWorkPerInput) {
      // 28 is 8 fills, 12 reductions and 8 further operations. Byte 30 gives operation 2, the
      // third fill; operation 20 is `version` and 27 the reduction around the exports. The number
      // must follow any change to the tables, or the last operations become unreachable.
      const std::uint8_t op = in.byte() % 28;
      if (op < std::size(kFills))
        fill(run, kFills[op]);
      else if (op < std::size(kFills) + std::size(kReductions))
        kReductions[op - std::size(kFills)](run, in);
      else
        switch (op - std::size(kFills) - std::size(kReductions)) {
          case 0: version(run); break;
          case 1: copy_error_text(run); break;
          case 2: set_stream(run); break;
          case 3: stream_init(run); break;
          case 4: stream_from_key(run); break;
          case 5: stream_jump(run); break;
          case 6: fill_against_export(run); break;
          default: reduction_around_exports(run); break;
        }
    }
  });
  return 0;
}
