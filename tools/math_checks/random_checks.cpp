// Random-argument checks of the library's elementary functions (src/math)
// against the correctly rounded value from quadruple precision
// (quad_reference.h): for each function and argument domain, the share of
// correctly rounded results and the largest error in ulps, beside glibc's
// function on the same arguments for comparison.  With --sample FILE, a few
// thousand arguments of every domain and their quad-derived correctly
// rounded results are written for validate_reference.py, which recomputes
// them with mpmath.
//
// Usage: vrax_math_random [--count N] [--threads T] [--sample FILE]
//   default: 10^7 arguments per domain, 8 threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "math/exp.h"
#include "math/log.h"
#include "math/pow.h"
#include "math/sin_cos.h"
#include "quad_reference.h"
#include "support/splitmix64.h"

namespace {

using vrax::math_checks::quad;

// The checks' random stream, with doubles of any bits.
struct Stream : vrax::testing::SplitMix64 {
  // Uniform in the bit pattern, not in value: each binade holds 2^52 patterns, so a result in [1,
  // 2) is about as likely as one in [2, 4). The span hi - lo + 1 must not wrap to zero, so lo = 0
  // with hi = 2^64 - 1 is not allowed.
  double any_bits(std::uint64_t lo, std::uint64_t hi) {  // a double with bits in [lo, hi]
    std::uint64_t b = lo + next() % (hi - lo + 1);
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
  }
};

// Floats on purpose of the products below: two 24-bit significands multiply to at most 48 bits, so
// their product in double is exact.
constexpr float kHalfPi = 1.57079637f;
constexpr float kPi = 3.1415927f;

// One row of the test table. The function name selects the branch in ours, theirs and exact; draw
// sets x, and sets y only for pow.
struct Domain {
  const char* function;
  const char* description;
  void (*draw)(Stream&, double& x, double& y);
};

const Domain kDomains[] = {
    {"log", "u, a float uniform on (0, 1)", [](Stream& s, double& x, double&) { x = s.unit_float(); }},
    {"log", "u/(1 - u), u a float uniform on (0, 1)",
     [](Stream& s, double& x, double&) {
       const double u = s.unit_float();
       x = u / (1.0 - u);
     }},
    {"log", "1 + d, d uniform on (-2^-6, 2^-6)", [](Stream& s, double& x, double&) { x = 1.0 + s.in(-0x1p-6, 0x1p-6); }},
    {"log", "every positive finite double, uniform in bits",
     [](Stream& s, double& x, double&) { x = s.any_bits(1, 0x7FEFFFFFFFFFFFFFULL); }},
    {"exp", "uniform on (-20, 20)", [](Stream& s, double& x, double&) { x = s.in(-20.0, 20.0); }},
    {"exp", "uniform on (-745, 709.7)", [](Stream& s, double& x, double&) { x = s.in(-745.0, 709.7); }},
    {"exp", "-t t/2, t uniform on (0, 2.22)",
     [](Stream& s, double& x, double&) {
       const double t = s.in(0.0, 2.2160358);
       x = -t * t / 2.0;
     }},
    {"pow", "u^e, u a float uniform on (0, 1), e uniform on (0.05, 20)",
     [](Stream& s, double& x, double& y) {
       x = s.unit_float();
       y = s.in(0.05, 20.0);
     }},
    {"pow", "q^n, q a float uniform on (0, 1), n an integer in [1, 1000]",
     [](Stream& s, double& x, double& y) {
       x = s.unit_float();
       y = double(1 + s.next() % 1000);
     }},
    {"pow", "x^y, x uniform on (0, 10), y uniform on (-10, 10)",
     [](Stream& s, double& x, double& y) {
       x = s.in(0.0, 10.0);
       y = s.in(-10.0, 10.0);
     }},
    {"sin", "p halfpi, p a float uniform on (0, 1)",
     [](Stream& s, double& x, double&) { x = double(s.unit_float()) * double(kHalfPi); }},
    {"sin", "pi y, y a float uniform on (10, 42)",
     [](Stream& s, double& x, double&) { x = double(kPi) * double(float(s.in(10.0, 42.0))); }},
    {"sin", "uniform on (-256, 256)", [](Stream& s, double& x, double&) { x = s.in(-256.0, 256.0); }},
    {"sin", "|x| from 256 to the largest double, uniform in bits",
     [](Stream& s, double& x, double&) {
       x = s.any_bits(0x4070000000000000ULL, 0x7FEFFFFFFFFFFFFFULL) * (s.next() & 1 ? -1.0 : 1.0);
     }},
    {"cos", "p halfpi, p a float uniform on (0, 1)",
     [](Stream& s, double& x, double&) { x = double(s.unit_float()) * double(kHalfPi); }},
    {"cos", "uniform on (-256, 256)", [](Stream& s, double& x, double&) { x = s.in(-256.0, 256.0); }},
    {"cos", "|x| from 256 to the largest double, uniform in bits",
     [](Stream& s, double& x, double&) {
       x = s.any_bits(0x4070000000000000ULL, 0x7FEFFFFFFFFFFFFFULL) * (s.next() & 1 ? -1.0 : 1.0);
     }},
    {"pow", "x^y, x uniform in bits on (2^-30, 2^30), y = w/ln x, w uniform on (-745, 709)",
     [](Stream& s, double& x, double& y) {
       x = s.any_bits(0x3E10000000000000ULL, 0x41D0000000000000ULL);
       y = s.in(-745.0, 709.0) / std::log(x);
     }},
    {"pow", "x^y, x = 1 + d, d uniform on (-2^-9, 2^-9), y = w/ln x, w uniform on (-745, 709)",
     [](Stream& s, double& x, double& y) {
       x = 1.0 + s.in(-0x1p-9, 0x1p-9);
       y = s.in(-745.0, 709.0) / std::log(x);
     }},
};

// Any name not matched falls through to cos, here and in the two functions below, so a new
// function needs a branch in all three before it gets a row.
double ours(const std::string& f, double x, double y) {
  if (f == "log") return vrax::math::log(x);
  if (f == "exp") return vrax::math::exp(x);
  if (f == "pow") return vrax::math::pow(x, y);
  if (f == "sin") return vrax::math::sin(x);
  return vrax::math::cos(x);
}
double theirs(const std::string& f, double x, double y) {
  if (f == "log") return std::log(x);
  if (f == "exp") return std::exp(x);
  if (f == "pow") return std::pow(x, y);
  if (f == "sin") return std::sin(x);
  return std::cos(x);
}
// The double arguments widen to quad without rounding, so the reference is for exactly the
// argument the tested functions receive.
quad exact(const std::string& f, double x, double y) {
  if (f == "log") return logq(x);
  if (f == "exp") return expq(x);
  if (f == "pow") return powq(x, y);
  if (f == "sin") return sinq(x);
  return cosq(x);
}

// pow's results are also tallied by |y ln x|, on which its error bound
// depends: [0, 1), [1, 10), [10, 100), [100, 400), [400, 746).
constexpr int kBands = 5;
constexpr double kBandTops[kBands] = {1.0, 10.0, 100.0, 400.0, 746.0};

int band_of(double x, double y) {
  const double z = std::fabs(static_cast<double>(logq(x) * static_cast<quad>(y)));
  int b = 0;
  while (b + 1 < kBands && z >= kBandTops[b]) ++b;
  return b;
}

struct BandTally {
  std::uint64_t count = 0, correct = 0;
  double worst = 0.0, worst_x = 0.0, worst_y = 0.0;
  void add(const BandTally& o) {
    count += o.count;
    correct += o.correct;
    if (o.worst > worst) {
      worst = o.worst;
      worst_x = o.worst_x;
      worst_y = o.worst_y;
    }
  }
};

struct Tally {
  std::uint64_t count = 0, correct = 0, glibc_correct = 0, undecided = 0, ties = 0;
  double worst = 0.0, worst_x = 0.0, worst_y = 0.0, glibc_worst = 0.0;
  BandTally bands[kBands];
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 10000000;
  int threads = 8;
  const char* sample_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--count" && i + 1 < argc) count = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
    else if (a == "--sample" && i + 1 < argc) sample_path = argv[++i];
    else return 2;
  }
  FILE* sample = sample_path ? std::fopen(sample_path, "w") : nullptr;
  bool ok = true;
  std::uint64_t seed = 1;
  for (const Domain& d : kDomains) {
    const std::string f = d.function;
    Tally total;
    std::mutex m;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        Stream s{seed * 1000003 + t};
        Tally tally;
        for (std::uint64_t i = t; i < count; i += threads) {
          double x = 0, y = 0;
          d.draw(s, x, y);
          const quad e = exact(f, x, y);
          const auto j = vrax::math_checks::judge(ours(f, x, y), e);
          const auto g = vrax::math_checks::judge(theirs(f, x, y), e);
          ++tally.count;
          tally.correct += j.correct;
          tally.glibc_correct += g.correct;
          tally.undecided += j.undecided;
          tally.ties += j.tie;
          if (j.ulps > tally.worst) {
            tally.worst = j.ulps;
            tally.worst_x = x;
            tally.worst_y = y;
          }
          tally.glibc_worst = std::max(tally.glibc_worst, g.ulps);
          if (f == "pow" && x > 0.0 && std::isfinite(x) && std::isfinite(y)) {
            BandTally& b = tally.bands[band_of(x, y)];
            ++b.count;
            b.correct += j.correct;
            if (j.ulps > b.worst) {
              b.worst = j.ulps;
              b.worst_x = x;
              b.worst_y = y;
            }
          }
          if (sample && i < 2000 * std::uint64_t(threads)) {
            std::lock_guard<std::mutex> g2(m);
            std::fprintf(sample, "%s %a %a %a\n", d.function, x, y, static_cast<double>(e));
          }
        }
        std::lock_guard<std::mutex> g2(m);
        total.count += tally.count;
        total.correct += tally.correct;
        total.glibc_correct += tally.glibc_correct;
        total.undecided += tally.undecided;
        total.ties += tally.ties;
        if (tally.worst > total.worst) {
          total.worst = tally.worst;
          total.worst_x = tally.worst_x;
          total.worst_y = tally.worst_y;
        }
        total.glibc_worst = std::max(total.glibc_worst, tally.glibc_worst);
        for (int b = 0; b < kBands; ++b) total.bands[b].add(tally.bands[b]);
      });
    }
    for (auto& th : pool) th.join();
    ++seed;
    const double n = double(total.count);
    std::printf("%-4s %s\n  %llu arguments: correctly rounded %.5f %% (glibc %.5f %%), undecided %llu, "
                "exact ties %llu, largest error %.4f ulp (glibc %.4f) at %a",
                d.function, d.description, static_cast<unsigned long long>(total.count),
                100.0 * double(total.correct) / n, 100.0 * double(total.glibc_correct) / n,
                static_cast<unsigned long long>(total.undecided), static_cast<unsigned long long>(total.ties),
                total.worst, total.glibc_worst, total.worst_x);
    if (f == "pow") std::printf(", %a", total.worst_y);
    std::printf("\n");
    for (int b = 0; f == "pow" && b < kBands; ++b) {
      const BandTally& t = total.bands[b];
      if (t.count == 0) continue;
      std::printf("    |y ln x| in [%g, %g): %llu arguments, correctly rounded %.5f %%, largest error %.6f ulp at %a, %a\n",
                  b == 0 ? 0.0 : kBandTops[b - 1], kBandTops[b], static_cast<unsigned long long>(t.count),
                  100.0 * double(t.correct) / double(t.count), t.worst, t.worst_x, t.worst_y);
    }
    std::fflush(stdout);
    ok &= total.worst < 1.0 && double(total.correct) >= 0.999 * n;
  }
  if (sample) std::fclose(sample);
  return ok ? 0 : 1;
}
