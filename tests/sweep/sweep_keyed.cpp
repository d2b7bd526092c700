// The keyed generator with hostile values: NaN, infinite and extreme
// parameters, counts from the smallest to the largest int64, positions next
// to 2^64 - 1, a reserved word that is not 0, null outputs.  Every call must
// come back with a status code and print nothing; an error writes nothing
// and leaves the generator as it was, a success advances the position by n
// and writes its n values and nothing after them.
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "sweep/sweep_cases.h"
#include "vrax.h"

namespace vrax::sweep {
namespace {

constexpr std::uint64_t kTop = ~std::uint64_t{0};
constexpr std::size_t kRoom = 5;  // values of up to 8 bytes
constexpr std::size_t kRoomFloats = 2 * kRoom;

inline const std::vector<double> kDoubles = {
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), 0.0, -0.0, -1.0, std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::max(), 0.5, 1.0, 2.0};
inline const std::vector<std::int64_t> kIntegers = {INT64_MIN, -1, 0, 1, INT64_MAX};

struct KeyedCall {
  std::uint64_t position;
  std::uint32_t reserved;
  std::int64_t n;
  bool null_output;
  // Whether the call must be refused whatever the parameters.
  bool refused() const {
    return reserved != 0 || n < 0 || n > (std::int64_t{1} << 62) || static_cast<std::uint64_t>(n) > kTop - position ||
           (null_output && n > 0);
  }
};

// Every combination, less the valid large fills, which would need their room.
std::vector<KeyedCall> keyed_calls() {
  std::vector<KeyedCall> calls;
  for (std::uint64_t position : {std::uint64_t{0}, std::uint64_t{3}, kTop - 5, kTop - 1, kTop})
    for (std::uint32_t reserved : {0u, 1u})
      for (std::int64_t n : {INT64_MIN, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{5},
                             std::int64_t{1} << 62, (std::int64_t{1} << 62) + 1, INT64_MAX})
        for (bool null_output : {false, true}) {
          const KeyedCall c{position, reserved, n, null_output};
          if (n > 5 && !c.refused()) continue;
          calls.push_back(c);
        }
  return calls;
}

using KeyedFillFn = std::function<std::int32_t(vrax_gen*, std::int64_t, void*)>;

class KeyedCase : public Case {
 public:
  KeyedCase(std::string description, KeyedFillFn fill, std::size_t size)
      : description_(std::move(description)), fill_(std::move(fill)), size_(size), out_(guarded(kRoomFloats, kUnwritten)) {}

  void run(std::string& result) override {
    for (const KeyedCall& c : keyed_calls()) {
      for (std::size_t i = 0; i < kRoomFloats; ++i) (*out_)[i] = kUnwritten;
      vrax_gen g{0x1234567887654321ull, 17, c.reserved, c.position};
      const std::int32_t status = fill_(&g, c.n, c.null_output ? nullptr : out_->data());
      // Bytes written: the first and one past the last that differ.
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(out_->data());
      const float marker = kUnwritten;
      std::size_t last = 0;
      for (std::size_t b = 0; b < kRoomFloats * sizeof(float); ++b)
        if (bytes[b] != reinterpret_cast<const unsigned char*>(&marker)[b % sizeof(float)]) last = b + 1;
      const bool same = g.seed == 0x1234567887654321ull && g.stream == 17 && g.reserved == c.reserved;
      result += std::to_string(status) + " " + std::to_string(g.position) + " " + std::to_string(last) + " " +
                (same ? "s" : "c") + ";";
    }
  }

  std::string judge(const Outcome& outcome) override {
    if (!outcome.returned) return "the child did not come back: " + outcome.output;
    if (!outcome.output.empty()) return "printed: " + outcome.output;
    if (const std::string guards = intact({out_.get()}); !guards.empty()) return guards;
    std::size_t at = 0;
    for (const KeyedCall& c : keyed_calls()) {
      const std::size_t end = outcome.result.find(';', at);
      if (end == std::string::npos) return "too few results";
      std::int32_t status = -1;
      std::uint64_t position = 0;
      std::size_t last = 0;
      char same = '?';
      std::sscanf(outcome.result.c_str() + at, "%" SCNd32 " %" SCNu64 " %zu %c", &status, &position, &last, &same);
      at = end + 1;
      const std::string call = "position " + std::to_string(c.position) + ", reserved " + std::to_string(c.reserved) +
                               ", n " + std::to_string(c.n) + (c.null_output ? ", null output" : "");
      if (status < VRAX_OK || status > VRAX_EFAIL) return call + ": status " + std::to_string(status);
      if (same != 's') return call + ": the seed, stream or reserved word changed";
      if (c.refused() && status == VRAX_OK) return call + ": accepted";
      if (status != VRAX_OK && (position != c.position || last != 0)) return call + ": an error that moved or wrote";
      if (status == VRAX_OK && position != c.position + static_cast<std::uint64_t>(c.n))
        return call + ": the position moved to " + std::to_string(position);
      if (status == VRAX_OK && last > static_cast<std::size_t>(c.n) * size_) return call + ": written past n values";
    }
    return {};
  }
  std::string describe() const override { return description_; }

 private:
  std::string description_;
  KeyedFillFn fill_;
  std::size_t size_;
  Floats out_;
};

// Every combination of the hostile doubles in the sampler's `arity` places.
template <class Call>
void sweep_keyed(const char* name, std::size_t arity, std::size_t size, Call call) {
  const std::vector<std::size_t> sizes(arity, kDoubles.size());
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    std::vector<double> p;
    std::string text = std::string(name) + "(";
    for (std::size_t k = 0; k < arity; ++k) {
      p.push_back(kDoubles[d[k]]);
      char shown[32];
      std::snprintf(shown, sizeof shown, "%g", p.back());
      text.append(k ? ", " : "").append(shown);
    }
    return std::make_unique<KeyedCase>(
        text + ")", [=](vrax_gen* g, std::int64_t n, void* out) { return call(g, n, p.data(), out); }, size);
  });
}

TEST(Sweep, KeyedSamplers) {
  sweep_keyed("vrax_gen_bits", 0, 4, [](vrax_gen* g, std::int64_t n, const double*, void* o) {
    return vrax_gen_bits(g, n, static_cast<std::uint32_t*>(o));
  });
  sweep_keyed("vrax_gen_uniform", 2, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_uniform(g, n, p[0], p[1], static_cast<double*>(o));
  });
  sweep_keyed("vrax_gen_uniform_f32", 2, 4, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_uniform_f32(g, n, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float*>(o));
  });
  sweep_keyed("vrax_gen_normal", 2, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_normal(g, n, p[0], p[1], static_cast<double*>(o));
  });
  sweep_keyed("vrax_gen_normal_f32", 2, 4, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_normal_f32(g, n, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float*>(o));
  });
  sweep_keyed("vrax_gen_lognormal", 2, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_lognormal(g, n, p[0], p[1], static_cast<double*>(o));
  });
  sweep_keyed("vrax_gen_exponential", 1, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_exponential(g, n, p[0], static_cast<double*>(o));
  });
  sweep_keyed("vrax_gen_weibull", 2, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_weibull(g, n, p[0], p[1], static_cast<double*>(o));
  });
  sweep_keyed("vrax_gen_triangular", 3, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_triangular(g, n, p[0], p[1], p[2], static_cast<double*>(o));
  });
  sweep_keyed("vrax_gen_geometric", 1, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_geometric(g, n, p[0], static_cast<std::int64_t*>(o));
  });
  sweep_keyed("vrax_gen_bernoulli", 1, 4, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_bernoulli(g, n, p[0], static_cast<std::int32_t*>(o));
  });
}

TEST(Sweep, KeyedIntegers) {
  const std::size_t k = kIntegers.size();
  expect_all_sound(k * k, [&](std::size_t i) {
    const std::int64_t lo = kIntegers[i / k], hi = kIntegers[i % k];
    return std::make_unique<KeyedCase>(
        "vrax_gen_integers(" + std::to_string(lo) + ", " + std::to_string(hi) + ")",
        [=](vrax_gen* g, std::int64_t n, void* o) { return vrax_gen_integers(g, n, lo, hi, static_cast<std::int64_t*>(o)); },
        8);
  });
}

// Jumps and spawns with every position, reserved word and step.
TEST(Sweep, KeyedJumpsAndSpawns) {
  const std::vector<std::uint64_t> positions = {0, 1, kTop - 1, kTop, std::uint64_t{1} << 63};
  const std::vector<std::int64_t> steps = {0, 1, -1, INT64_MAX, INT64_MIN};
  expect_all_sound(positions.size() * steps.size() * 2, [&](std::size_t i) {
    const std::uint64_t position = positions[i / (steps.size() * 2)];
    const std::int64_t k = steps[(i / 2) % steps.size()];
    const std::uint32_t reserved = static_cast<std::uint32_t>(i % 2);
    return std::make_unique<CallCase>(
        "vrax_gen_jump and spawn at " + std::to_string(position) + ", " + std::to_string(k) + ", reserved " +
            std::to_string(reserved),
        [=](std::string& result) {
          vrax_gen g{5, 6, reserved, position};
          const std::int32_t jumped = vrax_gen_jump(&g, k);
          vrax_gen parent{5, 6, reserved, position}, child{9, 9, 9, 9};
          const std::int32_t spawned = vrax_gen_spawn(&parent, static_cast<std::uint64_t>(k), &child);
          result = std::to_string(jumped) + " " + std::to_string(g.position) + " " + std::to_string(spawned) + " " +
                   std::to_string(child.reserved) + " " + std::to_string(vrax_gen_jump(nullptr, k)) + " " +
                   std::to_string(vrax_gen_spawn(nullptr, 0, &child)) + " " +
                   std::to_string(vrax_gen_spawn(&parent, 0, nullptr));
        },
        [=](const std::string& result) -> std::string {
          std::istringstream in(result);
          std::int64_t jumped, spawned, child_reserved, null_jump, null_parent, null_child;
          std::uint64_t after;
          in >> jumped >> after >> spawned >> child_reserved >> null_jump >> null_parent >> null_child;
          const std::uint64_t magnitude = k < 0 ? 0 - static_cast<std::uint64_t>(k) : static_cast<std::uint64_t>(k);
          const bool fits = k < 0 ? magnitude <= position : magnitude <= kTop - position;
          const std::int32_t expected = reserved != 0 ? VRAX_ESTATE : fits ? VRAX_OK : VRAX_ECOUNT;
          if (jumped != expected) return "jump status " + std::to_string(jumped);
          if (after != (jumped == VRAX_OK ? (k < 0 ? position - magnitude : position + magnitude) : position))
            return "jumped to " + std::to_string(after);
          if (spawned != (reserved != 0 ? VRAX_ESTATE : VRAX_OK)) return "spawn status " + std::to_string(spawned);
          if (spawned == VRAX_OK ? child_reserved != 0 : child_reserved != 9) return "the child's reserved word";
          if (null_jump != VRAX_EARG || null_parent != VRAX_EARG || null_child != VRAX_EARG) return "a null accepted";
          return {};
        });
  });
}

}  // namespace
}  // namespace vrax::sweep
