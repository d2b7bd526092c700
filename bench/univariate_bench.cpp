// VRAXSTAT's one pass against GSL's float mean, variance, skewness, kurtosis
// and extremes on the same data (GSL given the mean and standard deviation it
// has already computed, so that it makes five passes rather than more), and
// the convergence measure, each from 1000 rows up to the largest sample.
#include <benchmark/benchmark.h>
#include <gsl/gsl_statistics_float.h>

#include <cmath>
#include <random>
#include <vector>

#include "rotating_sample.h"
#include "vraxdll.h"

namespace {

constexpr std::int16_t kLargest = 32767;

// rows x nvar values, column by column: normal-like simulation outputs.
std::vector<float> sample(int rows, int nvar) {
  std::mt19937 engine(12345);
  std::normal_distribution<float> value(10.0f, 2.0f);
  std::vector<float> x(static_cast<std::size_t>(rows) * nvar);
  for (float& v : x) v = value(engine);
  return x;
}

// N rows of one variable from 1000 up, and 8 variables at the largest N.
void shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "nvar"});
  for (int n : {1000, 4000, 16000, 32767}) b->Args({n, 1});
  b->Args({kLargest, 8});
}

void BM_VRAXSTAT(benchmark::State& state) {
  const auto rows = static_cast<std::int16_t>(state.range(0));
  const auto nvar = static_cast<std::int16_t>(state.range(1));
  const std::vector<float> x = sample(rows, nvar);
  std::vector<float> stat(15 * nvar);
  for (auto _ : state) {
    VRAXSTAT(&rows, &nvar, x.data(), &rows, stat.data());
    benchmark::DoNotOptimize(stat.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * rows * nvar);
}
BENCHMARK(BM_VRAXSTAT)->Apply(shapes)->Unit(benchmark::kMicrosecond);

void BM_gsl_float_summary(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  const auto nvar = static_cast<int>(state.range(1));
  const std::vector<float> x = sample(rows, nvar);
  for (auto _ : state) {
    for (int j = 0; j < nvar; ++j) {
      const float* column = x.data() + static_cast<std::size_t>(j) * rows;
      const double mean = gsl_stats_float_mean(column, 1, rows);
      const double sd = std::sqrt(gsl_stats_float_variance_m(column, 1, rows, mean));
      float lo, hi;
      gsl_stats_float_minmax(&lo, &hi, column, 1, rows);
      benchmark::DoNotOptimize(mean);
      benchmark::DoNotOptimize(gsl_stats_float_skew_m_sd(column, 1, rows, mean, sd));
      benchmark::DoNotOptimize(gsl_stats_float_kurtosis_m_sd(column, 1, rows, mean, sd));
      benchmark::DoNotOptimize(lo);
      benchmark::DoNotOptimize(hi);
    }
  }
  state.SetItemsProcessed(state.iterations() * rows * nvar);
}
BENCHMARK(BM_gsl_float_summary)->Apply(shapes)->Unit(benchmark::kMicrosecond);

void BM_VRAXCNVERR(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  // It sorts: each iteration reads another window of a larger pool.
  static const vrax_bench::RotatingSample pool(12345, 0.0f, 20.0f);
  vrax_bench::RotatingSample::Cursor x(pool, n);
  const auto m = static_cast<std::int16_t>(n / 10);
  for (auto _ : state) {
    benchmark::DoNotOptimize(VRAXCNVERR(&m, &n, x.x()));
    x.next();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VRAXCNVERR)->ArgName("n")->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32767)->Unit(benchmark::kMicrosecond);

}  // namespace
