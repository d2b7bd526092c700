// The reductions of the modern interface (vrax.h) at 10^6 to 10^8 values,
// against GSL's statistics, sort with quantiles, Spearman correlation and
// histogram, and against std::nth_element at the quantiles' positions (the
// best case of a selection).  Each benchmark takes the sample size N (and
// the histogram the number of classes K); the samples are fixed per size:
// at these sizes no branch predictor learns them.
#include <benchmark/benchmark.h>
#include <gsl/gsl_histogram.h>
#include <gsl/gsl_sort_float.h>
#include <gsl/gsl_statistics_double.h>
#include <gsl/gsl_statistics_float.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "vrax.h"

namespace {

// Values uniform on (-5, 15), and y = x plus a second uniform on (0, 1),
// for correlated pairs; one sample per size, made when first asked for.
template <class T>
const std::vector<T>& sample(std::int64_t n, int which = 0) {
  static std::map<std::pair<std::int64_t, int>, std::vector<T>> samples;
  std::vector<T>& s = samples[{n, which}];
  if (s.empty()) {
    std::mt19937_64 engine(20261224 + which);
    std::uniform_real_distribution<double> u(-5.0, 15.0), v(0.0, 1.0);
    s.resize(static_cast<std::size_t>(n));
    if (which == 0) {
      for (T& x : s) x = static_cast<T>(u(engine));
    } else {
      const std::vector<T>& x = sample<T>(n, 0);
      for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<T>(x[i] + v(engine));
    }
  }
  return s;
}

void linear_sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("n");
  for (std::int64_t n : {1000000, 10000000, 100000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

void BM_vrax_statistics_f64(benchmark::State& state) {
  const auto& x = sample<double>(state.range(0));
  double stat[15];
  for (auto _ : state) {
    vrax_statistics_f64(state.range(0), 1, x.data(), state.range(0), 95.0, stat);
    benchmark::DoNotOptimize(stat);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_vrax_statistics_f64)->Apply(linear_sizes);

// GSL's five: the mean, then the variance, skewness and kurtosis given the
// mean (and standard deviation), and the extremes.
void BM_gsl_stats_summary_f64(benchmark::State& state) {
  const auto& x = sample<double>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    const double mean = gsl_stats_mean(x.data(), 1, n);
    const double sd = std::sqrt(gsl_stats_variance_m(x.data(), 1, n, mean));
    double lo, hi;
    gsl_stats_minmax(&lo, &hi, x.data(), 1, n);
    benchmark::DoNotOptimize(gsl_stats_skew_m_sd(x.data(), 1, n, mean, sd));
    benchmark::DoNotOptimize(gsl_stats_kurtosis_m_sd(x.data(), 1, n, mean, sd));
    benchmark::DoNotOptimize(lo + hi);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_gsl_stats_summary_f64)->Apply(linear_sizes);

constexpr double kProportions[4] = {0.1, 0.25, 0.75, 0.9};

void BM_vrax_quantiles_4(benchmark::State& state) {
  const auto& x = sample<float>(state.range(0));
  double q[4];
  for (auto _ : state) {
    vrax_quantiles(state.range(0), x.data(), 4, kProportions, q);
    benchmark::DoNotOptimize(q);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_vrax_quantiles_4)->Apply(linear_sizes);

// The best case of a selection: a copy and std::nth_element at the four
// positions p (n + 1) only, the middle one first and the others within their
// own part; no NaN test, no neighbours for interpolation.
void BM_std_nth_element_4(benchmark::State& state) {
  const auto& x = sample<float>(state.range(0));
  const auto n = static_cast<std::ptrdiff_t>(state.range(0));
  std::ptrdiff_t pos[4];
  for (int i = 0; i < 4; ++i)
    pos[i] = std::clamp(static_cast<std::ptrdiff_t>(kProportions[i] * static_cast<double>(n + 1)) - 1,
                        std::ptrdiff_t{0}, n - 1);
  std::vector<float> w(x.size());
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), w.begin());
    float* v = w.data();
    std::nth_element(v, v + pos[2], v + n);
    std::nth_element(v, v + pos[1], v + pos[2]);
    std::nth_element(v, v + pos[0], v + pos[1]);
    std::nth_element(v + pos[2] + 1, v + pos[3], v + n);
    benchmark::DoNotOptimize(v[pos[0]] + v[pos[1]] + v[pos[2]] + v[pos[3]]);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_std_nth_element_4)->Apply(linear_sizes);

void BM_gsl_sort_float_quantiles_4(benchmark::State& state) {
  const auto& x = sample<float>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> w(n);
  double q[4];
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), w.begin());
    gsl_sort_float(w.data(), 1, n);
    for (int i = 0; i < 4; ++i) q[i] = gsl_stats_float_quantile_from_sorted_data(w.data(), 1, n, kProportions[i]);
    benchmark::DoNotOptimize(q);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_gsl_sort_float_quantiles_4)->Arg(10000000)->ArgName("n")->Unit(benchmark::kMillisecond);

void BM_vrax_spearman_f64(benchmark::State& state) {
  const auto& x = sample<double>(state.range(0)), &y = sample<double>(state.range(0), 1);
  double rho;
  for (auto _ : state) {
    vrax_spearman_f64(state.range(0), x.data(), y.data(), &rho);
    benchmark::DoNotOptimize(rho);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_vrax_spearman_f64)->Arg(1000000)->ArgName("n")->Unit(benchmark::kMillisecond);

void BM_gsl_stats_spearman(benchmark::State& state) {
  const auto& x = sample<double>(state.range(0)), &y = sample<double>(state.range(0), 1);
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> work(2 * n);
  for (auto _ : state) benchmark::DoNotOptimize(gsl_stats_spearman(x.data(), 1, y.data(), 1, n, work.data()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_gsl_stats_spearman)->Arg(1000000)->ArgName("n")->Unit(benchmark::kMillisecond);

constexpr float kLow = -3.0f, kHigh = 13.0f;

// N from 10^6 to 10^8 at K = 50, and K = 10^5 at N = 10^7.
void histogram_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "k"});
  for (std::int64_t n : {1000000, 10000000, 100000000}) b->Args({n, 50});
  b->Args({10000000, 100000});
  b->Unit(benchmark::kMillisecond);
}

void BM_vrax_histogram(benchmark::State& state) {
  const auto& x = sample<float>(state.range(0));
  const auto k = static_cast<std::int32_t>(state.range(1));
  std::vector<std::int64_t> counts(static_cast<std::size_t>(k));
  for (auto _ : state) {
    vrax_histogram(state.range(0), x.data(), k, kLow, kHigh, counts.data());
    benchmark::DoNotOptimize(counts.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_vrax_histogram)->Apply(histogram_sizes);

// The same classes: K - 2 uniform bins, the outer two counted apart.
void BM_gsl_histogram_open_ends(benchmark::State& state) {
  const auto& x = sample<float>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(0));
  gsl_histogram* h = gsl_histogram_alloc(static_cast<std::size_t>(state.range(1)) - 2);
  for (auto _ : state) {
    gsl_histogram_set_ranges_uniform(h, kLow, kHigh);
    double below = 0, above = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const float v = x[i];
      if (v <= kLow)
        below += 1;
      else if (v > kHigh)
        above += 1;
      else
        gsl_histogram_increment(h, v);
    }
    benchmark::DoNotOptimize(below);
    benchmark::DoNotOptimize(above);
    benchmark::DoNotOptimize(h->bin);
  }
  gsl_histogram_free(h);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_gsl_histogram_open_ends)->Args({10000000, 50})->ArgNames({"n", "k"})->Unit(benchmark::kMillisecond);

}  // namespace
