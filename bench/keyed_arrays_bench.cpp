// The keyed fills with a parameter per value against the scalar fill of the
// same sampler, 10^6 values per iteration: normal(0, 1), gamma(2.5) and
// poisson(3), each with the parameter arrays all equal (the set-up made
// once) and with a parameter that changes at every value: 14 values a few
// ulps apart, taken in turn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "vrax.h"

namespace {

constexpr std::int64_t kValues = 1000000;

vrax_gen bench_generator() {
  vrax_gen g{};
  vrax_gen_init(&g, 7, 0);
  return g;
}

// x, or x nudged by a different few ulps at each value where `varying`.
std::vector<double> column(double x, bool varying) {
  std::vector<double> v(kValues, x);
  if (varying)
    for (std::int64_t k = 0; k < kValues; ++k) v[static_cast<std::size_t>(k)] = x * (1.0 + 0x1p-50 * static_cast<double>(k % 7 + 1) * (k % 2 ? 1 : -1));
  return v;
}

template <class T, class Body>
void run(benchmark::State& state, Body&& body) {
  std::vector<T> out(kValues);
  vrax_gen g = bench_generator();
  for (auto _ : state) {
    benchmark::DoNotOptimize(body(&g, out.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_keyed_normal_scalar(benchmark::State& state) {
  run<double>(state, [](vrax_gen* g, double* o) { return vrax_gen_normal(g, kValues, 0.0, 1.0, o); });
}
void BM_keyed_normal_array(benchmark::State& state) {
  const std::vector<double> mean = column(0.0, false), sd = column(1.0, state.range(0) != 0);
  run<double>(state, [&](vrax_gen* g, double* o) { return vrax_gen_normal_array(g, kValues, mean.data(), sd.data(), o); });
}
void BM_keyed_gamma_scalar(benchmark::State& state) {
  run<double>(state, [](vrax_gen* g, double* o) { return vrax_gen_gamma(g, kValues, 2.5, 1.0, o); });
}
void BM_keyed_gamma_array(benchmark::State& state) {
  const std::vector<double> shape = column(2.5, state.range(0) != 0), scale = column(1.0, false);
  run<double>(state, [&](vrax_gen* g, double* o) { return vrax_gen_gamma_array(g, kValues, shape.data(), scale.data(), o); });
}
void BM_keyed_poisson_scalar(benchmark::State& state) {
  run<std::int64_t>(state, [](vrax_gen* g, std::int64_t* o) { return vrax_gen_poisson(g, kValues, 3.0, o); });
}
void BM_keyed_poisson_array(benchmark::State& state) {
  const std::vector<double> lambda = column(3.0, state.range(0) != 0);
  run<std::int64_t>(state, [&](vrax_gen* g, std::int64_t* o) { return vrax_gen_poisson_array(g, kValues, lambda.data(), o); });
}

}  // namespace

BENCHMARK(BM_keyed_normal_scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_keyed_normal_array)->ArgName("varying")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_keyed_gamma_scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_keyed_gamma_array)->ArgName("varying")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_keyed_poisson_scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_keyed_poisson_array)->ArgName("varying")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
