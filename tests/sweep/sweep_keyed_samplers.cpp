// The keyed composite, discrete and multivariate samplers with hostile
// values: every parameter place of each over NaN, infinities, zeros of both
// signs, -1, the smallest subnormal, the largest double and ordinary
// values (two places at a time), each with generators at position 0, with
// reserved set and near the last position, counts from the smallest to the
// largest int64, and null outputs.  Every call must come back with a status
// code, print nothing and write nothing outside its array; an error writes
// nothing and leaves the generator as it was; a success advances the
// position by exactly n.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

#include "sweep/sweep_cases.h"
#include "vrax.h"

namespace vrax::sweep {
namespace {

const std::vector<double> kDoubles = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 0.0, -0.0,
                                      -1.0, 5e-324, DBL_MAX, 0.5, 3.0, 1e12};
const std::vector<std::int64_t> kCounts = {INT64_MIN, -1, 0, 1, 5, INT64_C(1) << 62, (INT64_C(1) << 62) + 1,
                                           INT64_MAX};
// The generators: ordinary, reserved set, and three positions from the end.
constexpr int kGenerators = 3;
constexpr std::size_t kRoomValues = 5;
constexpr unsigned char kUnwrittenByte = 0xA7;

vrax_gen generator(int which) {
  vrax_gen g{};
  vrax_gen_init(&g, 0x9E3779B97F4A7C15ull, 3);
  if (which == 1) g.reserved = 1;
  if (which == 2) g.position = ~std::uint64_t{0} - 2;
  return g;
}

using KeyedCall = std::function<std::int32_t(vrax_gen*, std::int64_t, void*)>;

class KeyedCase : public Case {
 public:
  KeyedCase(std::string description, KeyedCall call, std::size_t value_bytes)
      : description_(std::move(description)),
        call_(std::move(call)),
        bytes_(kRoomValues * value_bytes),
        out_(std::make_shared<GuardedArray<unsigned char>>(bytes_)) {}

  void run(std::string& result) override {
    for (int which = 0; which < kGenerators; ++which)
      for (const std::int64_t n : kCounts)
        for (const bool null_out : {false, true}) {
          // 2^62 values are a valid count: given an array of five, only
          // with a generator that refuses them.
          if (skipped(which, n, null_out)) {
            result += "skip;";
            continue;
          }
          std::memset(out_->data(), kUnwrittenByte, bytes_);
          vrax_gen g = generator(which);
          // Room for five values: larger counts must be refused before a write.
          const std::int32_t status = call_(&g, n, null_out ? nullptr : out_->data());
          bool unwritten = true;
          for (std::size_t i = 0; i < bytes_; ++i) unwritten = unwritten && (*out_)[i] == kUnwrittenByte;
          const vrax_gen before = generator(which);
          const bool same = std::memcmp(&g, &before, sizeof g) == 0;
          result += std::to_string(status) + " " + std::to_string(g.position - before.position) + " " +
                    (same ? "s" : "c") + (unwritten ? "u" : "w") + ";";
        }
  }

  std::string judge(const Outcome& outcome) override {
    if (!outcome.returned) return "the child did not come back: " + outcome.output;
    if (!outcome.output.empty()) return "printed: " + outcome.output;
    if (!out_->guard_intact()) return "wrote before its array";
    std::istringstream in(outcome.result);
    for (int which = 0; which < kGenerators; ++which)
      for (const std::int64_t n : kCounts)
        for (const bool null_out : {false, true}) {
          std::string item;
          std::getline(in, item, ';');
          if (skipped(which, n, null_out)) continue;
          std::int32_t status = -1;
          std::uint64_t moved = 0;
          char same = '?', written = '?';
          std::sscanf(item.c_str(), "%" SCNd32 " %" SCNu64 " %c%c", &status, &moved, &same, &written);
          const std::string call = "generator " + std::to_string(which) + ", n " + std::to_string(n) +
                                   (null_out ? ", null out" : "");
          if (status < VRAX_OK || status > VRAX_EFAIL) return call + ": status " + std::to_string(status);
          const bool fits = which != 1 && n >= 0 && n <= (INT64_C(1) << 62) &&
                            (which != 2 || n <= 2);
          if (!fits && status == VRAX_OK) return call + ": accepted";
          if (status != VRAX_OK && (same != 's' || written != 'u')) return call + ": an error that changed g or wrote";
          if (status == VRAX_OK && moved != static_cast<std::uint64_t>(n)) return call + ": moved " + std::to_string(moved);
          if (status == VRAX_OK && n == 0 && written != 'u') return call + ": n = 0 wrote";
          if (null_out && n > 0 && status == VRAX_OK) return call + ": null output accepted";
        }
    return {};
  }
  std::string describe() const override { return description_; }

 private:
  static bool skipped(int which, std::int64_t n, bool null_out) {
    return which == 0 && n == (INT64_C(1) << 62) && !null_out;
  }

  std::string description_;
  KeyedCall call_;
  std::size_t bytes_;
  std::shared_ptr<GuardedArray<unsigned char>> out_;
};

std::string shown(double x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

// Every pair of places of `ordinary` over the hostile values (one place for
// a single parameter).
void sweep_keyed(const char* name, std::vector<double> ordinary, std::size_t value_bytes,
                 const std::function<std::int32_t(vrax_gen*, std::int64_t, const double*, void*)>& fill) {
  const std::size_t places = ordinary.size() * kDoubles.size();
  expect_all_sound(places * places, [=](std::size_t i) {
    std::vector<double> p = ordinary;
    p[(i / places) / kDoubles.size()] = kDoubles[(i / places) % kDoubles.size()];
    p[(i % places) / kDoubles.size()] = kDoubles[(i % places) % kDoubles.size()];
    std::string text = std::string(name) + "(";
    for (std::size_t k = 0; k < p.size(); ++k) text.append(k ? ", " : "").append(shown(p[k]));
    return std::make_unique<KeyedCase>(
        text + ")", [=](vrax_gen* g, std::int64_t n, void* out) { return fill(g, n, p.data(), out); },
        value_bytes);
  });
}

double* reals(void* p) { return static_cast<double*>(p); }
std::int64_t* counts(void* p) { return static_cast<std::int64_t*>(p); }

TEST(Sweep, KeyedComposite) {
  sweep_keyed("vrax_gen_gamma", {2.5, 1}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_gamma(g, n, p[0], p[1], reals(o));
  });
  sweep_keyed("vrax_gen_beta", {0.5, 2}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_beta(g, n, p[0], p[1], reals(o));
  });
  sweep_keyed("vrax_gen_chisquare", {3}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_chisquare(g, n, p[0], reals(o));
  });
  sweep_keyed("vrax_gen_student_t", {3}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_student_t(g, n, p[0], reals(o));
  });
  sweep_keyed("vrax_gen_pert", {0, 1, 3, 4}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_pert(g, n, p[0], p[1], p[2], p[3], reals(o));
  });
}

TEST(Sweep, KeyedDiscrete) {
  sweep_keyed("vrax_gen_poisson", {3}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_poisson(g, n, p[0], counts(o));
  });
  sweep_keyed("vrax_gen_binomial", {0.3}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_binomial(g, n, 20, p[0], counts(o));
  });
  for (const std::int64_t trials : {INT64_MIN, INT64_C(-1), INT64_C(0), INT64_MAX}) {
    sweep_keyed("vrax_gen_binomial, trials at a limit", {0.5}, 8,
                [trials](vrax_gen* g, std::int64_t n, const double* p, void* o) {
                  return vrax_gen_binomial(g, n, trials, p[0], counts(o));
                });
  }
  // Three weights, two of them hostile; and k at its limits.
  sweep_keyed("vrax_gen_choice", {1, 2, 3}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    return vrax_gen_choice(g, n, 3, p, counts(o));
  });
  sweep_keyed("vrax_gen_choice, k at a limit", {1}, 8, [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
    const std::int32_t a = vrax_gen_choice(g, n, 0, p, counts(o));
    const std::int32_t b = vrax_gen_choice(g, n, -1, p, counts(o));
    const std::int32_t c = vrax_gen_choice(g, n, INT64_MIN, nullptr, counts(o));
    return a == VRAX_ECOUNT || a == VRAX_ESTATE ? (b == a && c == a ? a : std::int32_t{VRAX_OK}) : std::int32_t{VRAX_OK};
  });
  sweep_keyed("vrax_gen_permutation", {0}, 8, [](vrax_gen* g, std::int64_t n, const double*, void* o) {
    return vrax_gen_permutation(g, n, counts(o));
  });
}

// Two-dimensional rows: mean and covariance entries hostile two at a time,
// and d at its limits with the same arrays.
TEST(Sweep, KeyedMultivariateNormal) {
  sweep_keyed("vrax_gen_multivariate_normal", {1, -1, 2, 0.5, 0.5, 1}, 16,
              [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
                return vrax_gen_multivariate_normal(g, n, 2, p, p + 2, reals(o));
              });
  sweep_keyed("vrax_gen_multivariate_normal, d at a limit", {1, -1, 2, 0.5, 0.5, 1}, 16,
              [](vrax_gen* g, std::int64_t n, const double* p, void* o) {
                for (const std::int32_t d : {0, -1, 10001, INT32_MIN})
                  if (vrax_gen_multivariate_normal(g, n, d, p, p + 2, reals(o)) == VRAX_OK) return std::int32_t{VRAX_OK};
                return vrax_gen_multivariate_normal(g, n, 1, p, p + 2, reals(o));
              });
}

}  // namespace
}  // namespace vrax::sweep
