// The modern interface with hostile values: counts from the smallest to the
// largest int64, null pointers with and without values to write, NaN and
// infinite parameters, zero-filled and out-of-range streams, jumps of any
// size.  Every call must come back (never end the process, crash or hang)
// with a status code, print nothing, and write nothing outside its arrays;
// an error writes nothing at all and leaves the stream as it was.
#include <cinttypes>
#include <cmath>

#include "sweep/sweep_cases.h"
#include "vrax.h"

namespace vrax::sweep {
namespace {

// The counts a fill may accept are 0, 1 and 5, all within kRoom. 2147483648 is the first count
// above the largest valid one, and the remaining values are negative or far too large.
inline const std::vector<std::int64_t> kFillCounts = {INT64_MIN, -(INT64_C(1) << 62), -1, 0, 1, 5,
                                                      INT64_C(2147483648), INT64_MAX};
// The valid states are 1 to 2147483646, so the second and third entries are the two ends of the
// range and the others lie just outside it.
inline const std::vector<std::int32_t> kStates = {0, 1, 2147483646, 2147483647, -1};
// Room given to each output array: enough for every count the call may
// accept with it; the largest counts must then be refused before a write.
constexpr std::size_t kRoom = 5;

// One call of a fill: which outputs it gets (guarded arrays, or null) and
// what it returned.
struct FillCall {
  std::int32_t state;
  std::int64_t n;
  bool null_outputs;
};

// Builds the list of 5 states x 8 counts x 2 pointer choices = 80 calls. The child runs it and the
// parent builds it again to judge the results by position, so the order must be the same on both
// sides and must not depend on anything that differs between them.
std::vector<FillCall> fill_calls() {
  std::vector<FillCall> calls;
  for (std::int32_t state : kStates)
    for (std::int64_t n : kFillCounts)
      for (bool null_outputs : {false, true}) calls.push_back({state, n, null_outputs});
  return calls;
}

using Fill = std::function<std::int32_t(vrax_stream*, std::int64_t, float*, float*)>;

// Every (state, count, pointers) combination of one fill with one set of
// parameters, in one child.  The child returns, per call, the status, the
// state after the call, and whether every output element was left as set.
class FillCase : public Case {
 public:
  // The outputs are allocated here, when the case is made, so that the child writes into the same
  // shared arrays whose guards the parent examines afterwards.
  FillCase(std::string description, Fill fill, int outputs)
      : description_(std::move(description)),
        fill_(std::move(fill)),
        outputs_(outputs),
        a_(guarded(kRoom, kUnwritten)),
        b_(guarded(kRoom, kUnwritten)) {}

  void run(std::string& result) override {
    for (const FillCall& c : fill_calls()) {
      // Refills both arrays before each call, or the writes of an accepted call would be blamed on
      // the refused call after it.
      for (std::size_t i = 0; i < kRoom; ++i) (*a_)[i] = (*b_)[i] = kUnwritten;
      // Each call gets a fresh stream, so a state advanced by one call cannot hide or cause a
      // failure in the next.
      vrax_stream s{c.state};
      float* a = c.null_outputs ? nullptr : a_->data();
      // A fill with one output never receives b, yet b_ is still compared below and must stay as
      // it was set.
      float* b = outputs_ == 2 && !c.null_outputs ? b_->data() : nullptr;
      const std::int32_t status = fill_(&s, c.n, a, b);
      // Compares bit patterns rather than values because the integer fills write through the same
      // storage, where an integer may read as a NaN or as any other float.
      bool unwritten = true;
      for (std::size_t i = 0; i < kRoom; ++i)
        unwritten = unwritten && std::bit_cast<std::uint32_t>((*a_)[i]) == std::bit_cast<std::uint32_t>(kUnwritten) &&
                    std::bit_cast<std::uint32_t>((*b_)[i]) == std::bit_cast<std::uint32_t>(kUnwritten);
      // One entry per call, for example "0 1 u;" for status 0, state 1 and outputs untouched. The
      // semicolon is what judge searches for, so the fields must not contain one.
      result += std::to_string(status) + " " + std::to_string(s.state) + " " + (unwritten ? "u" : "w") + ";";
    }
  }

  // Checks the whole child first (it came back, printed nothing, left the guards intact) and then
  // pairs the entries with the list of calls. An error status for valid state, count and pointers
  // is not a failure here, because the hostile parameters may be the reason for it.
  std::string judge(const Outcome& outcome) override {
    if (!outcome.returned) return "the child did not come back: " + outcome.output;
    if (!outcome.output.empty()) return "printed: " + outcome.output;
    if (const std::string guards = intact({a_.get(), b_.get()}); !guards.empty()) return guards;
    const std::vector<FillCall> calls = fill_calls();
    std::size_t at = 0;
    for (const FillCall& c : calls) {
      const std::size_t end = outcome.result.find(';', at);
      if (end == std::string::npos) return "too few results";
      std::int32_t status = -1, state = 0;
      char written = '?';
      // Parsing starts at the current entry and stops after three fields, so the entries that
      // follow do no harm. The initial '?' equals neither flag, so an entry without its last field
      // cannot pass for an untouched output.
      std::sscanf(outcome.result.c_str() + at, "%" SCNd32 " %" SCNd32 " %c", &status, &state, &written);
      at = end + 1;
      const std::string call = "state " + std::to_string(c.state) + ", n " + std::to_string(c.n) +
                               (c.null_outputs ? ", null outputs" : "");
      // Relies on the status codes filling the range from VRAX_OK to VRAX_EFAIL; a code added
      // outside it would be reported here.
      if (status < VRAX_OK || status > VRAX_EFAIL) return call + ": status " + std::to_string(status);
      const bool valid_state = c.state >= 1 && c.state <= 2147483646;
      const bool valid_count = c.n >= 0 && c.n <= 2147483647;
      if ((!valid_state || !valid_count) && status == VRAX_OK) return call + ": accepted";
      // A failed fill must have no effect at all, so that a caller can correct the arguments and
      // go on with the same stream.
      if (status != VRAX_OK && (state != c.state || written != 'u'))
        return call + ": an error that changed the stream or wrote";
      // An accepted count of 0 draws nothing, so the state must not move. Null outputs are allowed
      // in that case, which is why the next test asks for n > 0.
      if (status == VRAX_OK && c.n == 0 && (state != c.state || written != 'u'))
        return call + ": n = 0 changed the stream or wrote";
      if (c.null_outputs && c.n > 0 && status == VRAX_OK) return call + ": null outputs accepted";
    }
    return {};
  }
  std::string describe() const override { return description_; }

 private:
  std::string description_;
  Fill fill_;
  int outputs_;
  Floats a_, b_;
};

void sweep_fill(const char* name, std::size_t arity, int outputs,
                const std::function<std::int32_t(vrax_stream*, std::int64_t, const float*, float*, float*)>& fill) {
  const std::vector<std::size_t> sizes(arity, kReals.size());
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    std::vector<float> p;
    std::string text = std::string(name) + "(";
    for (std::size_t k = 0; k < arity; ++k) {
      p.push_back(kReals[d[k]]);
      text.append(k ? ", " : "").append(show(p.back()));
    }
    return std::make_unique<FillCase>(
        text + ")", [=](vrax_stream* s, std::int64_t n, float* a, float* b) { return fill(s, n, p.data(), a, b); },
        outputs);
  });
}

// Lets the integer fills use the float arrays, whose elements have the same size. The results are
// then examined only as bits, never as float values.
std::int32_t* ints(float* p) { return reinterpret_cast<std::int32_t*>(p); }

TEST(Sweep, ModernFills) {
  sweep_fill("vrax_uniform", 2, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_uniform(s, n, p[0], p[1], a);
  });
  sweep_fill("vrax_triangular", 3, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_triangular(s, n, p[0], p[1], p[2], a);
  });
  sweep_fill("vrax_normal", 2, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_normal(s, n, p[0], p[1], a);
  });
  sweep_fill("vrax_lognormal", 2, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_lognormal(s, n, p[0], p[1], a);
  });
  sweep_fill("vrax_beta", 2, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_beta(s, n, p[0], p[1], a);
  });
  sweep_fill("vrax_geometric", 1, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_geometric(s, n, p[0], ints(a));
  });
  sweep_fill("vrax_yes_no", 1, 1, [](vrax_stream* s, std::int64_t n, const float* p, float* a, float*) {
    return vrax_yes_no(s, n, p[0], ints(a));
  });
}

// Five parameters: every hostile value in each place, the others ordinary.
TEST(Sweep, ModernCorrelatedNormals) {
  const float ordinary[5] = {1.0f, 2.0f, -1.0f, 0.5f, 0.25f};
  const std::size_t places = 5 * kReals.size();
  expect_all_sound(places * places, [&](std::size_t i) {
    float p[5];
    std::copy(std::begin(ordinary), std::end(ordinary), p);
    p[(i / places) / kReals.size()] = kReals[(i / places) % kReals.size()];
    p[(i % places) / kReals.size()] = kReals[(i % places) % kReals.size()];
    std::string text = "vrax_correlated_normals(";
    for (int k = 0; k < 5; ++k) text.append(k ? ", " : "").append(show(p[k]));
    return std::make_unique<FillCase>(
        text + ")",
        [=](vrax_stream* s, std::int64_t n, float* a, float* b) {
          return vrax_correlated_normals(s, n, p[0], p[1], p[2], p[3], p[4], a, b);
        },
        2);
  });
}

// The stream functions with every state, seed, key and jump.
TEST(Sweep, ModernStreams) {
  // Contains both signs and both int64 extremes; INT64_MIN matters because its negation does not
  // fit in an int64.
  const std::vector<std::int64_t> jumps = {0, 1, -1, 2147483646, -2147483647, INT64_C(1) << 62,
                                           -(INT64_C(1) << 62), INT64_MAX, INT64_MIN};
  const std::vector<std::uint64_t> keys = {0, 1, 2147483646, UINT64_MAX};
  // One child per pair of state and jump; for i = 10 the state is kStates[1] and the jump is
  // jumps[1]. The same state also serves as the seed for the init call, and the same jump shifts
  // the keys.
  expect_all_sound(kStates.size() * jumps.size(), [&](std::size_t i) {
    const std::int32_t state = kStates[i / jumps.size()];
    const std::int64_t k = jumps[i % jumps.size()];
    return std::make_unique<CallCase>(
        "vrax_stream_jump(" + std::to_string(state) + ", " + std::to_string(k) + "), init, from_key",
        [=](std::string& result) {
          vrax_stream s{state};
          const std::int32_t jumped = vrax_stream_jump(&s, k);
          result = std::to_string(jumped) + " " + std::to_string(s.state);
          // Starts from state 0, so that a refused init can be recognised by the 0 it leaves
          // behind.
          vrax_stream t{0};
          const std::int32_t initialised = vrax_stream_init(&t, state);
          result += " " + std::to_string(initialised) + " " + std::to_string(t.state);
          for (std::uint64_t key : keys) {
            vrax_stream u{0};
            // The addition is unsigned and wraps around by definition: key 0 with jump -1 becomes
            // UINT64_MAX.
            const std::int32_t keyed = vrax_stream_from_key(&u, key + static_cast<std::uint64_t>(k));
            result += " " + std::to_string(keyed) + " " + std::to_string(u.state);
          }
          // The null calls come last in the text. The parent reads the numbers in the order
          // written: two for the jump, two for init, two per key and three for the null streams,
          // 15 in all.
          result += " " + std::to_string(vrax_stream_jump(nullptr, k)) + " " +
                    std::to_string(vrax_stream_init(nullptr, state)) + " " +
                    std::to_string(vrax_stream_from_key(nullptr, 1));
        },
        [=](const std::string& result) -> std::string {
          // Reads into 64-bit integers, which hold every 32-bit status and state that was written.
          std::istringstream in(result);
          std::int64_t status, after, init_status, init_state;
          in >> status >> after >> init_status >> init_state;
          const bool valid = state >= 1 && state <= 2147483646;
          if (status != (valid ? VRAX_OK : VRAX_ESTATE)) return "jump status " + std::to_string(status);
          // From a valid state any valid state is accepted, since the exact target of the jump is
          // not judged here; from an invalid one the state must be unchanged.
          if (valid ? !(after >= 1 && after <= 2147483646) : after != state) return "jumped to " + std::to_string(after);
          if (init_status != (valid ? VRAX_OK : VRAX_ESTATE) || init_state != (valid ? state : 0))
            return "init gave " + std::to_string(init_status) + ", " + std::to_string(init_state);
          for (std::size_t j = 0; j < keys.size(); ++j) {
            std::int64_t key_status, key_state;
            in >> key_status >> key_state;
            // Any 64-bit key must be accepted and must lead to a state within the valid range,
            // including key 0 and keys that wrapped.
            if (key_status != VRAX_OK || key_state < 1 || key_state > 2147483646) return "a keyed state " + std::to_string(key_state);
          }
          std::int64_t null_jump, null_init, null_key;
          in >> null_jump >> null_init >> null_key;
          if (null_jump != VRAX_EARG || null_init != VRAX_EARG || null_key != VRAX_EARG) return "a null stream accepted";
          return {};
        });
  });
}

}  // namespace
}  // namespace vrax::sweep
