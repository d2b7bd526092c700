// The library's elementary functions (src/math) beside the C library's on
// arguments in the domains the library calls them on, 4096 calls per
// iteration (bench/report.py prints the time per call): independent calls
// (throughput) and a chain of dependent calls (latency; each argument
// depends on the previous result through a product that leaves it
// unchanged, which adds a multiplication and an addition to every call of
// both).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "math/exp.h"
#include "math/log.h"
#include "math/pow.h"
#include "math/quick_log_exp.h"
#include "math/sin_cos.h"

namespace {

constexpr std::size_t kCount = 4096;  // calls per iteration

// Arguments from a fixed linear congruential stream.
struct Arguments {
  std::vector<double> x, y;
  template <class Draw>
  explicit Arguments(Draw draw) : x(kCount), y(kCount) {
    std::uint64_t s = 12345;
    auto unit = [&] {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(s >> 11) * 0x1p-53;
    };
    for (std::size_t i = 0; i < kCount; ++i) draw(unit, x[i], y[i]);
  }
};

const Arguments& unit_floats() {  // log(u), u a float uniform on (0, 1); pow(u, e)
  static const Arguments a([](auto unit, double& x, double& y) {
    x = static_cast<float>(unit() * (1.0 - 0x1p-24) + 0x1p-25);
    y = 0.05 + 20.0 * unit();
  });
  return a;
}
const Arguments& exponents() {  // exp(v), v spread like Cheng's and the lognormal's
  static const Arguments a([](auto unit, double& x, double&) { x = 20.0 * unit() - 10.0; });
  return a;
}
const Arguments& angles() {  // sin and cos of p pi/2, the inverse t routine's
  static const Arguments a([](auto unit, double& x, double&) { x = unit() * 1.5707963705062866; });
  return a;
}

template <class F>
void throughput(benchmark::State& state, const Arguments& a, F f) {
  std::vector<double> out(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) out[i] = f(a.x[i], a.y[i]);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class F>
void latency(benchmark::State& state, const Arguments& a, F f) {
  double v = 0.0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) v = f(a.x[i] + v * 0x1p-1000, a.y[i]);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

#define VRAX_MATH_BENCH(name, args, expr)                                                                 \
  void BM_##name(benchmark::State& s) { throughput(s, args(), [](double x, double y) { return expr; }); } \
  BENCHMARK(BM_##name);                                                                                   \
  void BM_##name##_latency(benchmark::State& s) { latency(s, args(), [](double x, double y) { return expr; }); } \
  BENCHMARK(BM_##name##_latency);

// y is unused by the one-argument functions.
#define UNUSED(y) static_cast<void>(y)

VRAX_MATH_BENCH(vrax_log, unit_floats, (UNUSED(y), vrax::math::log(x)))
VRAX_MATH_BENCH(glibc_log, unit_floats, (UNUSED(y), std::log(x)))
VRAX_MATH_BENCH(vrax_quick_log, unit_floats, (UNUSED(y), vrax::math::quick_log(x)))
VRAX_MATH_BENCH(vrax_exp, exponents, (UNUSED(y), vrax::math::exp(x)))
VRAX_MATH_BENCH(glibc_exp, exponents, (UNUSED(y), std::exp(x)))
VRAX_MATH_BENCH(vrax_quick_exp, exponents, (UNUSED(y), vrax::math::quick_exp(x)))
VRAX_MATH_BENCH(vrax_pow, unit_floats, vrax::math::pow(x, y))
VRAX_MATH_BENCH(glibc_pow, unit_floats, std::pow(x, y))
VRAX_MATH_BENCH(vrax_sin, angles, (UNUSED(y), vrax::math::sin(x)))
VRAX_MATH_BENCH(glibc_sin, angles, (UNUSED(y), std::sin(x)))
VRAX_MATH_BENCH(vrax_cos, angles, (UNUSED(y), vrax::math::cos(x)))
VRAX_MATH_BENCH(glibc_cos, angles, (UNUSED(y), std::cos(x)))

}  // namespace
