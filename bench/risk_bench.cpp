// The risk toolkit on 10^6 x 10 samples: Iman and Conover's rank
// correlation, the sensitivity measures, and a Latin hypercube design
// against a plain uniform fill of the same 10^7 values, in the same run;
// the quantile functions of the normal, gamma(2.5) and beta(2, 3) laws on
// 10^6 probabilities.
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

// vrax_dist_ppf of 10^6 uniforms for the law set up by `make`.
template <class Make>
void dist_ppf(benchmark::State& state, Make make) {
  vrax_dist d{};
  make(&d);
  vrax_gen g;
  vrax_gen_init(&g, 5, 0);
  std::vector<double> u(1000000), out(u.size());
  vrax_gen_uniform(&g, static_cast<std::int64_t>(u.size()), 0.0, 1.0, u.data());
  for (auto _ : state) {
    vrax_dist_ppf(&d, static_cast<std::int64_t>(u.size()), u.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_dist_ppf_normal_1e6(benchmark::State& state) {
  dist_ppf(state, [](vrax_dist* d) { vrax_dist_normal(d, 0.0, 1.0); });
}
void BM_dist_ppf_gamma_1e6(benchmark::State& state) {
  dist_ppf(state, [](vrax_dist* d) { vrax_dist_gamma(d, 2.5, 1.0); });
}
void BM_dist_ppf_beta_1e6(benchmark::State& state) {
  dist_ppf(state, [](vrax_dist* d) { vrax_dist_beta(d, 2.0, 3.0, 0.0, 1.0); });
}

BENCHMARK(BM_rank_correlate_1e6x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sensitivity_1e6x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gen_lhs_1e6x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gen_uniform_1e7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dist_ppf_normal_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dist_ppf_gamma_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dist_ppf_beta_1e6)->Unit(benchmark::kMillisecond);

}  // namespace
