// The risk toolkit on 10^6 x 10 samples: Iman and Conover's rank
// correlation, the sensitivity measures, and a Latin hypercube design
// against a plain uniform fill of the same 10^7 values, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "vrax.h"

namespace {

constexpr std::int64_t kRows = 1000000;
constexpr int kColumns = 10;

std::vector<double> uniform_sample(std::uint64_t seed) {
  vrax_gen g;
  vrax_gen_init(&g, seed, 0);
  std::vector<double> x(static_cast<std::size_t>(kRows * kColumns));
  vrax_gen_uniform(&g, kRows * kColumns, 0.0, 1.0, x.data());
  return x;
}

std::vector<double> decaying_target() {
  std::vector<double> c(kColumns * kColumns);
  for (int i = 0; i < kColumns; ++i)
    for (int j = 0; j < kColumns; ++j) {
      double r = 1.0;
      for (int k = 0; k < (i > j ? i - j : j - i); ++k) r *= 0.7;
      c[i + j * kColumns] = r;
    }
  return c;
}

void BM_rank_correlate_1e6x10(benchmark::State& state) {
  const std::vector<double> base = uniform_sample(1), target = decaying_target();
  std::vector<double> x;
  for (auto _ : state) {
    state.PauseTiming();
    x = base;
    state.ResumeTiming();
    vrax_rank_correlate(kRows, kColumns, x.data(), kRows, target.data());
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_sensitivity_1e6x10(benchmark::State& state) {
  const std::vector<double> x = uniform_sample(2);
  std::vector<double> y(kRows), table(4 * kColumns + 1);
  for (std::int64_t i = 0; i < kRows; ++i)
    for (int j = 0; j < kColumns; ++j) y[i] += (j + 1) * x[i + j * kRows];
  for (auto _ : state) {
    vrax_sensitivity(kRows, kColumns, x.data(), kRows, y.data(), table.data());
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_gen_lhs_1e6x10(benchmark::State& state) {
  vrax_gen g;
  vrax_gen_init(&g, 3, 0);
  std::vector<double> out(static_cast<std::size_t>(kRows * kColumns));
  for (auto _ : state) {
    vrax_gen_lhs(&g, kRows, kColumns, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_gen_uniform_1e7(benchmark::State& state) {
  vrax_gen g;
  vrax_gen_init(&g, 3, 0);
  std::vector<double> out(static_cast<std::size_t>(kRows * kColumns));
  for (auto _ : state) {
    vrax_gen_uniform(&g, kRows * kColumns, 0.0, 1.0, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

BENCHMARK(BM_rank_correlate_1e6x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sensitivity_1e6x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gen_lhs_1e6x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gen_uniform_1e7)->Unit(benchmark::kMillisecond);

}  // namespace
