// VRAXSTAT's one pass against GSL's float mean, variance, skewness, kurtosis
// and extremes on the same data (GSL given the mean and standard deviation it
// has already computed, so that it makes five passes rather than more), and
// the convergence measure at the largest sample.
#include <benchmark/benchmark.h>
#include <gsl/gsl_statistics_float.h>

#include <cmath>
#include <random>
#include <vector>

#include "vraxdll.h"

namespace {

constexpr std::int16_t kRows = 32767;

// kRows x nvar values, column by column: normal-like simulation outputs.
std::vector<float> sample(int nvar) {
  std::mt19937 engine(12345);
  std::normal_distribution<float> value(10.0f, 2.0f);
  std::vector<float> x(static_cast<std::size_t>(kRows) * nvar);
  for (float& v : x) v = value(engine);
  return x;
}

void BM_VRAXSTAT(benchmark::State& state) {
  const auto nvar = static_cast<std::int16_t>(state.range(0));
  const std::vector<float> x = sample(nvar);
  std::vector<float> stat(15 * nvar);
  for (auto _ : state) {
    VRAXSTAT(&kRows, &nvar, x.data(), &kRows, stat.data());
    benchmark::DoNotOptimize(stat.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRows * nvar);
}
BENCHMARK(BM_VRAXSTAT)->ArgName("nvar")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_gsl_float_summary(benchmark::State& state) {
  const auto nvar = static_cast<int>(state.range(0));
  const std::vector<float> x = sample(nvar);
  for (auto _ : state) {
    for (int j = 0; j < nvar; ++j) {
      const float* column = x.data() + static_cast<std::size_t>(j) * kRows;
      const double mean = gsl_stats_float_mean(column, 1, kRows);
      const double sd = std::sqrt(gsl_stats_float_variance_m(column, 1, kRows, mean));
      float lo, hi;
      gsl_stats_float_minmax(&lo, &hi, column, 1, kRows);
      benchmark::DoNotOptimize(mean);
      benchmark::DoNotOptimize(gsl_stats_float_skew_m_sd(column, 1, kRows, mean, sd));
      benchmark::DoNotOptimize(gsl_stats_float_kurtosis_m_sd(column, 1, kRows, mean, sd));
      benchmark::DoNotOptimize(lo);
      benchmark::DoNotOptimize(hi);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows * nvar);
}
BENCHMARK(BM_gsl_float_summary)->ArgName("nvar")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_VRAXCNVERR(benchmark::State& state) {
  const std::vector<float> x = sample(1);
  const std::int16_t m = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXCNVERR(&m, &kRows, x.data()));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VRAXCNVERR)->Unit(benchmark::kMicrosecond);

}  // namespace
