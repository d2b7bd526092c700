// The sampling exports with every combination of hostile parameters.  A
// returned deviate must be of the documented kind; Z1 and Z2 of the
// correlated pair lie between guards.
#include <cmath>

#include "sweep/sweep_cases.h"
#include "vraxdll.h"

namespace vrax::sweep {
namespace {

// Judges a deviate, given the parameters it was drawn with.
using Check = std::function<std::string(const std::vector<float>& p, float y)>;

// A sampler of `arity` REAL parameters returning a REAL (or an INTEGER,
// passed on as a float).
void sweep_sampler(const char* name, std::size_t arity, float (*draw)(const float*),
                   const Check& check) {
  const std::vector<std::size_t> sizes(arity, kReals.size());
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    std::vector<float> p;
    std::string text = std::string(name) + "(";
    for (std::size_t k = 0; k < arity; ++k) {
      p.push_back(kReals[d[k]]);
      text.append(k ? ", " : "").append(show(p.back()));
    }
    const std::int32_t seed = static_cast<std::int32_t>(i + 1);
    return std::make_unique<CallCase>(
        text + ")",
        [=](std::string& result) {
          VRAXSETSEED(&seed);
          result = bits_of(draw(p.data()));
        },
        [=](const std::string& result) { return check(p, float_of(result)); });
  });
}

std::string any(const std::vector<float>&, float) { return {}; }

TEST(Sweep, Normal) {
  sweep_sampler("VRAXNORMAL", 2, [](const float* p) { return VRAXNORMAL(&p[0], &p[1]); }, any);
}

TEST(Sweep, Lognormal) {
  sweep_sampler("VRAXLOGNORMAL", 2, [](const float* p) { return VRAXLOGNORMAL(&p[0], &p[1]); },
                [](const std::vector<float>&, float y) -> std::string {
                  if (y < 0.0f) return "a negative lognormal deviate " + show(y);
                  return {};
                });
}

// Every beta deviate is clamped into [2^-24, 1 - 2^-23].
constexpr float kBetaLowest = 0x1p-24f, kBetaHighest = 1.0f - 0x1p-23f;

TEST(Sweep, Beta) {
  sweep_sampler("VRAXBETA", 2, [](const float* p) { return VRAXBETA(&p[0], &p[1]); },
                [](const std::vector<float>&, float y) -> std::string {
                  if (std::isnan(y)) return "a NaN beta deviate";
                  if (!(y >= kBetaLowest && y <= kBetaHighest))
                    return "a beta deviate outside [2^-24, 1 - 2^-23]: " + show(y);
                  return {};
                });
}

TEST(Sweep, Geometric) {
  sweep_sampler("VRAXGEOMETRIC", 1,
                [](const float* p) { return static_cast<float>(VRAXGEOMETRIC(&p[0])); },
                [](const std::vector<float>&, float y) -> std::string {
                  if (!(y >= 1.0f)) return "a geometric deviate below 1: " + show(y);
                  return {};
                });
}

TEST(Sweep, YesNo) {
  sweep_sampler("VRAXYESNO", 1, [](const float* p) { return static_cast<float>(VRAXYESNO(&p[0])); },
                [](const std::vector<float>&, float y) -> std::string {
                  if (y != 0.0f && y != 1.0f) return "a yes/no deviate other than 0 or 1: " + show(y);
                  return {};
                });
}

TEST(Sweep, CorrelatedNormalPair) {
  const std::vector<std::size_t> sizes(5, kReals.size());
  expect_all_sound(product(sizes), [&](std::size_t i) {
    const auto d = digits(i, sizes);
    float p[5];
    std::string text = "VRAXCRNORMAL(";
    for (int k = 0; k < 5; ++k) {
      p[k] = kReals[d[k]];
      text.append(k ? ", " : "").append(show(p[k]));
    }
    auto z1 = std::make_shared<GuardedArray<float>>(1);
    auto z2 = std::make_shared<GuardedArray<float>>(1);
    const std::int32_t seed = static_cast<std::int32_t>(i + 1);
    return std::make_unique<CallCase>(
        text + ")",
        [=](std::string& result) {
          VRAXSETSEED(&seed);
          result = std::to_string(VRAXCRNORMAL(&p[0], &p[1], &p[2], &p[3], &p[4], z1->data(), z2->data()));
        },
        [](const std::string& result) -> std::string {
          if (result != "1") return "VRAXCRNORMAL returned " + result;
          return {};
        },
        [=]() -> std::string {
          if (!z1->guard_intact() || !z2->guard_intact()) return "a write before Z1 or Z2";
          return {};
        });
  });
}

}  // namespace
}  // namespace vrax::sweep
