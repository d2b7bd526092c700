// Checks of the lane versions of log and exp and of the quick first
// evaluations that the samplers decide with:
//   lanes     log and exp in 2 lanes (and 4 where the CPU has AVX2) give the
//             bits of the scalar functions, in both variants, on every float
//             bit pattern (as a double) and on random doubles;
//   quick_log |quick_log_of_normal(x) - log x| <= 2^-45 |log x| on every
//             positive normal float and on U/(1 - U) rounded for every float
//             U in (0, 1) (Cheng's quotient);
//   quick_exp quick_exp_of_small(x) has the bits of quick_exp(x), within
//             2^-43 e^x, on every float |x| < 512;
//   geometric the quick geometric deviate equals the exact one on every
//             float U in (0, 1), for a set of P;
//   cheng     where Cheng's quick attempt (Cheng 1978, algorithm BB) is
//             sure, at one, two and four lanes, it agrees with the exact
//             attempt (decision and W), on random uniform pairs and on pairs
//             whose exact test is nearly a tie, for a set of parameters
//             above 1 (Cheng's BB is used for no other); every width is
//             sure of the same attempts.
// The reference for the bounds is vrax::math's log and exp (below 0.504 ulp),
// so the bound checked is the stated one less 2^-52 relative.
//
// Usage: vrax_math_lanes [--threads N] [--pairs M] [CHECK...]
//   default: every check, 8 threads, 2 10^7 pairs per parameter set.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "math/exp.h"
#include "math/exp_lanes.h"
#include "math/lanes.h"
#include "math/log.h"
#include "math/log_lanes.h"
#include "math/quick_in_range.h"
#include "math/quick_log_exp.h"
#include "math/variant.h"
#include "random/beta_kernel.h"
#include "random/geometric.h"
#include "random/uniform.h"
#include "support/splitmix64.h"
// The quick attempt of Cheng's BB at every width, and near ties of its test.
#include "../../tests/math/cheng_attempts.h"

namespace {

namespace lanes = vrax::math::lanes;
using vrax::math::Variant;

int g_threads = 8;
long g_pairs = 20000000;

float float_of(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
std::uint64_t bits_of(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
double double_of(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// Runs body(first, last) over [0, count) in pieces on g_threads threads.
void in_parallel(std::uint64_t count, const std::function<void(std::uint64_t, std::uint64_t)>& body) {
  constexpr std::uint64_t kPiece = 1 << 20;
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < g_threads; ++t)
    threads.emplace_back([&] {
      for (;;) {
        const std::uint64_t first = next.fetch_add(kPiece);
        if (first >= count) return;
        body(first, std::min(count, first + kPiece));
      }
    });
  for (auto& t : threads) t.join();
}

// The checks' random stream, with uniform deviates as the generator forms
// them from its state k in [1, 2^31 - 2] (deviate_of_state: never 0 or 1).
struct Random : vrax::testing::SplitMix64 {
  float uniform() { return vrax::detail::deviate_of_state(static_cast<std::uint32_t>(next() % 2147483646 + 1)); }
};

// --- lanes -----------------------------------------------------------------

using Lane2 = lanes::Doubles<2>;

void lanes2(const double* x, double* log_out, double* exp_out) {
  Lane2 v;
  std::memcpy(&v, x, sizeof v);
  const Lane2 l = lanes::log<2>(v), e = lanes::exp<2>(v);
  std::memcpy(log_out, &l, sizeof l);
  std::memcpy(exp_out, &e, sizeof e);
}

#if defined(VRAX_MATH_LANES_AVX2)
[[gnu::target("avx2")]] void lanes4(const double* x, double* log_out, double* exp_out) {
  lanes::Doubles<4> v;
  std::memcpy(&v, x, sizeof v);
  const lanes::Doubles<4> l = lanes::log<4>(v), e = lanes::exp<4>(v);
  std::memcpy(log_out, &l, sizeof l);
  std::memcpy(exp_out, &e, sizeof e);
}
bool have_avx2() { return __builtin_cpu_supports("avx2"); }
#else
void lanes4(const double*, double*, double*) {}
bool have_avx2() { return false; }
#endif

bool same(double a, double b) { return bits_of(a) == bits_of(b) || (a != a && b != b); }

// Compares four arguments at a time; returns the number of differences.
std::uint64_t compare_lanes(const double (&x)[4], bool wide) {
  std::uint64_t bad = 0;
  double l[4], e[4];
  lanes2(x, l, e);
  lanes2(x + 2, l + 2, e + 2);
  auto check = [&](const char* how) {
    for (int j = 0; j < 4; ++j) {
      const double sl = vrax::math::detail::log_in(Variant::separate, x[j]);
      const double se = vrax::math::detail::exp_in(Variant::separate, x[j]);
      const double fl = vrax::math::detail::log_in(Variant::fused, x[j]);
      const double fe = vrax::math::detail::exp_in(Variant::fused, x[j]);
      const bool ok = same(l[j], sl) && same(e[j], se) && same(l[j], fl) && same(e[j], fe);
      if (!ok) {
        if (bad < 5) std::printf("  %s: x = %a: log %a (%a), exp %a (%a)\n", how, x[j], l[j], sl, e[j], se);
        ++bad;
      }
    }
  };
  check("2 lanes");
  if (wide) {
    lanes4(x, l, e);
    check("4 lanes");
  }
  return bad;
}

bool check_lanes() {
  const bool wide = have_avx2();
  std::atomic<std::uint64_t> bad{0};
  // Every float bit pattern.
  in_parallel(1ULL << 32, [&](std::uint64_t first, std::uint64_t last) {
    std::uint64_t b = 0;
    for (std::uint64_t i = first; i < last; i += 4) {
      double x[4];
      for (int j = 0; j < 4; ++j) x[j] = float_of(static_cast<std::uint32_t>(i + j));
      b += compare_lanes(x, wide);
    }
    bad += b;
  });
  // Random doubles: any bit pattern, and arguments of exp in (-750, 750).
  constexpr std::uint64_t kRandom = 100000000;
  in_parallel(kRandom, [&](std::uint64_t first, std::uint64_t last) {
    Random r{first * 0x2545F4914F6CDD1DULL + 7};
    std::uint64_t b = 0;
    for (std::uint64_t i = first; i < last; i += 4) {
      double x[4];
      x[0] = double_of(r.next());
      x[1] = double_of(r.next() & 0x7FFFFFFFFFFFFFFFULL);
      x[2] = (static_cast<double>(r.next() >> 11) * 0x1p-53 - 0.5) * 1500.0;
      x[3] = (static_cast<double>(r.next() >> 11) * 0x1p-53 - 0.5) * 60.0;
      b += compare_lanes(x, wide);
    }
    bad += b;
  });
  std::printf("lanes: every float bit pattern and 10^8 random doubles, %s: %llu differences from log and exp "
              "(both variants)\n",
              wide ? "2 and 4 lanes" : "2 lanes", static_cast<unsigned long long>(bad.load()));
  return bad == 0;
}

// --- quick_log and quick_exp -------------------------------------------------

// The largest |q - f|/|f| over the arguments, and where.
struct Worst {
  std::mutex m;
  double error = 0.0, at = 0.0;
  void offer(double e, double x) {
    std::lock_guard<std::mutex> lock(m);
    if (e > error) error = e, at = x;
  }
};

bool check_quick_log() {
  constexpr double kBound = 0x1p-45 - 0x1p-52;
  Worst worst;
  // Positive normal floats (bit patterns 0x00800000 .. 0x7F7FFFFF), then
  // U/(1 - U) rounded for the floats U in (0, 1) (0x00000001 .. 0x3F7FFFFF),
  // every one a normal double.
  const std::uint64_t normals = 0x7F800000ULL - 0x00800000ULL, below_one = 0x3F800000ULL - 1;
  in_parallel(normals + below_one, [&](std::uint64_t first, std::uint64_t last) {
    double e = 0.0, at = 0.0;
    for (std::uint64_t i = first; i < last; ++i) {
      double x;
      if (i < normals) {
        x = float_of(static_cast<std::uint32_t>(0x00800000ULL + i));
      } else {
        const double u = float_of(static_cast<std::uint32_t>(i - normals + 1));
        x = u / (1.0 - u);
      }
      const double q = vrax::math::quick_log_of_normal(x), l = vrax::math::log(x);
      if (l == 0.0) {
        if (q != 0.0) e = 1.0, at = x;
        continue;
      }
      const double err = std::fabs(q - l) / std::fabs(l);
      if (err > e) e = err, at = x;
    }
    worst.offer(e, at);
  });
  std::printf("quick_log: every positive normal float and U/(1 - U) for every float U in (0, 1): largest relative "
              "error 2^%.2f at %a (bound 2^-45)\n",
              std::log2(worst.error), worst.at);
  return worst.error <= kBound;
}

bool check_quick_exp() {
  constexpr double kBound = 0x1p-43 - 0x1p-52;
  Worst worst;
  std::atomic<std::uint64_t> differ{0};
  // Every float of magnitude below 512 (bit patterns 0 .. 0x43FFFFFF), both signs.
  const std::uint64_t count = 0x44000000ULL;
  in_parallel(2 * count, [&](std::uint64_t first, std::uint64_t last) {
    double e = 0.0, at = 0.0;
    std::uint64_t d = 0;
    for (std::uint64_t i = first; i < last; ++i) {
      const std::uint32_t b = static_cast<std::uint32_t>(i < count ? i : (i - count) | 0x80000000ULL);
      const double x = float_of(b);
      const double q = vrax::math::quick_exp_of_small(x), f = vrax::math::exp(x);
      d += bits_of(q) != bits_of(vrax::math::quick_exp(x));
      const double err = std::fabs(q - f) / f;
      if (err > e) e = err, at = x;
    }
    worst.offer(e, at);
    differ += d;
  });
  std::printf("quick_exp: every float |x| < 512: %llu differ from quick_exp; largest relative error 2^%.2f at %a "
              "(bound 2^-43)\n",
              static_cast<unsigned long long>(differ.load()), std::log2(worst.error), worst.at);
  return worst.error <= kBound && differ == 0;
}

// --- the samplers' decisions ---------------------------------------------------

bool check_geometric() {
  const float ps[] = {0.5f, 0.3f, 0.9f, 0.999f, 0.01f, 1e-4f, 1e-6f, 1e-7f, 1e-9f};
  bool ok = true;
  for (const float p : ps) {
    const double log_q = vrax::detail::geometric_log_q(p);
    const double inverse = 1.0 / log_q;
    std::atomic<std::uint64_t> bad{0}, exact{0};
    in_parallel(0x3F800000ULL - 1, [&](std::uint64_t first, std::uint64_t last) {
      std::uint64_t b = 0, e = 0;
      for (std::uint64_t i = first; i < last; ++i) {
        const float u = float_of(static_cast<std::uint32_t>(i + 1));
        const std::int32_t quick = vrax::detail::geometric_of_uniform_quick(u, log_q, inverse);
        b += quick != vrax::detail::geometric_of_uniform(u, log_q);
        // The share the quick evaluation leaves to the exact steps.
        const double xq = vrax::math::quick_log_of_normal(u) * inverse + 1.0;
        const double frac = xq - std::floor(xq);
        e += !(std::fabs(frac - 0.5) < 0.5 - 0x1p-13) || !(xq < 2147483648.0);
      }
      bad += b;
      exact += e;
    });
    std::printf("geometric: P = %g, every float U in (0, 1): %llu differences, %.3g of U to the exact steps\n", p,
                static_cast<unsigned long long>(bad.load()), static_cast<double>(exact.load()) / (0x3F800000 - 1));
    ok = ok && bad == 0;
  }
  return ok;
}

// Cheng's quick attempt at every width (1, 2, and 4 with AVX2) on random
// pairs, and on pairs whose exact test is nearly a tie (for a random U1,
// TT the REAL nearest the test's value): where sure, the decision and W of
// the exact attempt, and every width sure of the same attempts.
bool check_cheng() {
  namespace checks = vrax::cheng_checks;
  const float sets[][2] = {{2, 3}, {1.001f, 1.001f}, {1.001f, 5}, {5, 1.001f}, {1.5f, 1.5f}, {10, 20}, {100, 100}, {1000, 2}, {2, 1000}, {1e5f, 1e5f}};
  bool ok = true;
  for (const auto& s : sets) {
    const vrax::detail::ChengMethod cheng(s[0], s[1]);
    std::atomic<std::uint64_t> bad{0}, unsure{0}, ties{0}, tie_unsure{0}, widths_differ{0};
    std::atomic<int> printed{0};
    in_parallel(static_cast<std::uint64_t>(g_pairs), [&](std::uint64_t first, std::uint64_t last) {
      Random r{first * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(s[0] * 7 + s[1])};
      std::uint64_t b = 0, n = 0, t = 0, tn = 0, d = 0;
      // Four attempts at a time; a near tie is marked in `tie`.
      float u1[4], u2[4];
      bool tie[4];
      int k = 0;
      auto run = [&] {
        checks::Outcome one[4];
        for (int l = 0; l < 4; ++l) checks::quick_in_one_lane(cheng.setup(), &u1[l], &u2[l], &one[l]);
        for (int l = 0; l < 4; ++l) {
          n += !one[l].sure;
          tn += tie[l] && !one[l].sure;
        }
        for (const checks::Width& width : checks::kWidths) {
          if (!checks::width_available(width)) continue;
          checks::Outcome out[4];
          for (int l = 0; l < 4; l += width.lanes) width.run(cheng.setup(), &u1[l], &u2[l], &out[l]);
          for (int l = 0; l < 4; ++l) {
            const bool wrong = checks::disagrees(out[l], cheng.exact_attempt(u1[l], u2[l]));
            d += out[l].sure != one[l].sure;
            if (wrong && printed++ < 3) {
              std::printf("  (%g, %g), %d lanes: U1 = %a, U2 = %a%s: %s, not the exact decision or W\n", s[0], s[1],
                          width.lanes, u1[l], u2[l], tie[l] ? " (near tie)" : "",
                          out[l].accepted ? "accepted" : "rejected");
            }
            b += wrong;
          }
        }
        k = 0;
      };
      for (std::uint64_t i = first; i < last; ++i) {
        u1[k] = r.uniform();
        u2[k] = r.uniform();
        tie[k++] = false;
        if (k == 4) run();
        float u = r.uniform(), v;
        if (checks::near_tie_u2(cheng, u, v)) {
          u1[k] = u;
          u2[k] = v;
          tie[k++] = true;
          ++t;
          if (k == 4) run();
        }
      }
      while (k != 0 && k < 4) {  // the last group filled with random pairs
        u1[k] = r.uniform();
        u2[k] = r.uniform();
        tie[k++] = false;
      }
      if (k == 4) run();
      bad += b;
      unsure += n;
      ties += t;
      tie_unsure += tn;
      widths_differ += d;
    });
    std::printf(
        "cheng: (%g, %g), %ld random pairs and %llu near ties, widths 1, 2%s: %llu disagreements, %llu width "
        "differences, %.3g of random attempts and %.3g of near ties to the exact steps\n",
        s[0], s[1], g_pairs, static_cast<unsigned long long>(ties.load()),
        checks::have_four_lanes() ? ", 4" : "", static_cast<unsigned long long>(bad.load()),
        static_cast<unsigned long long>(widths_differ.load()),
        static_cast<double>(unsure.load() - tie_unsure.load()) / static_cast<double>(g_pairs),
        ties.load() ? static_cast<double>(tie_unsure.load()) / static_cast<double>(ties.load()) : 0.0);
    ok = ok && bad == 0 && widths_differ == 0;
  }
  return ok;
}

struct Named {
  const char* name;
  bool (*run)();
};
const Named kChecks[] = {{"lanes", check_lanes},         {"quick_log", check_quick_log}, {"quick_exp", check_quick_exp},
                         {"geometric", check_geometric}, {"cheng", check_cheng}};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> wanted;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--threads" && a + 1 < argc) {
      g_threads = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--pairs" && a + 1 < argc) {
      g_pairs = std::max(1L, std::atol(argv[++a]));
    } else if (arg == "--list") {
      for (const Named& c : kChecks) std::printf("%s\n", c.name);
      return 0;
    } else {
      wanted.push_back(arg);
    }
  }
  bool ok = true;
  for (const Named& c : kChecks) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), c.name) == wanted.end()) continue;
    const bool passed = c.run();
    std::printf("%s: %s\n", c.name, passed ? "passed" : "FAILED");
    std::fflush(stdout);
    ok = ok && passed;
  }
  return ok ? 0 : 1;
}
