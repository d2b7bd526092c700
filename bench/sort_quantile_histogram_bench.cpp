// The sort, quantile and histogram exports on samples of the largest size a
// host can pass (32767), against GSL's index sort, its sort with quantiles
// from sorted data, and its histogram, and against std::sort of an index
// array by absolute value.
#include <benchmark/benchmark.h>
#include <gsl/gsl_histogram.h>
#include <gsl/gsl_sort_float.h>
#include <gsl/gsl_statistics_float.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "vraxdll.h"

namespace {

constexpr std::int16_t kLargest = 32767;

const std::vector<float>& sample() {
  static const std::vector<float> x = [] {
    std::mt19937 engine(20261222);
    std::uniform_real_distribution<float> u(-5.0f, 15.0f);
    std::vector<float> v(kLargest);
    for (float& f : v) f = u(engine);
    return v;
  }();
  return x;
}

void BM_VRAXSORT(benchmark::State& state) {
  const std::vector<float>& x = sample();
  std::vector<float> rb(kLargest);
  std::vector<std::int16_t> iperm(kLargest);
  for (auto _ : state) {
    VRAXSORT(&kLargest, x.data(), rb.data(), iperm.data());
    benchmark::DoNotOptimize(rb.data());
    benchmark::DoNotOptimize(iperm.data());
  }
}
BENCHMARK(BM_VRAXSORT);

void BM_gsl_sort_float_index(benchmark::State& state) {
  const std::vector<float>& x = sample();
  std::vector<std::size_t> p(kLargest);
  for (auto _ : state) {
    gsl_sort_float_index(p.data(), x.data(), 1, kLargest);
    benchmark::DoNotOptimize(p.data());
  }
}
BENCHMARK(BM_gsl_sort_float_index);

void BM_std_sort_index_by_absolute_value(benchmark::State& state) {
  const std::vector<float>& x = sample();
  std::vector<std::int32_t> p(kLargest);
  std::vector<float> rb(kLargest);
  for (auto _ : state) {
    std::iota(p.begin(), p.end(), 0);
    std::sort(p.begin(), p.end(), [&](std::int32_t a, std::int32_t b) { return std::fabs(x[a]) < std::fabs(x[b]); });
    for (int i = 0; i < kLargest; ++i) rb[i] = x[p[i]];
    benchmark::DoNotOptimize(rb.data());
  }
}
BENCHMARK(BM_std_sort_index_by_absolute_value);

const std::vector<float> kMiddleProportions = {0.1f, 0.25f, 0.75f, 0.9f};
const std::vector<float> kLowerProportions = {0.05f, 0.2f};

void vraxqtil(benchmark::State& state, const std::vector<float>& qprop) {
  const std::vector<float>& x = sample();
  const auto nqprop = static_cast<std::int16_t>(qprop.size());
  std::vector<float> q(nqprop);
  for (auto _ : state) {
    VRAXQTIL(&kLargest, x.data(), &nqprop, qprop.data(), q.data());
    benchmark::DoNotOptimize(q.data());
  }
}

void gsl_quantiles(benchmark::State& state, const std::vector<float>& qprop) {
  const std::vector<float>& x = sample();
  std::vector<float> work(kLargest), q(qprop.size());
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), work.begin());
    gsl_sort_float(work.data(), 1, kLargest);
    for (std::size_t i = 0; i < qprop.size(); ++i)
      q[i] = static_cast<float>(gsl_stats_float_quantile_from_sorted_data(work.data(), 1, kLargest, qprop[i]));
    benchmark::DoNotOptimize(q.data());
  }
}

void BM_VRAXQTIL_middle(benchmark::State& state) { vraxqtil(state, kMiddleProportions); }
BENCHMARK(BM_VRAXQTIL_middle);
void BM_gsl_sort_quantiles_middle(benchmark::State& state) { gsl_quantiles(state, kMiddleProportions); }
BENCHMARK(BM_gsl_sort_quantiles_middle);
void BM_VRAXQTIL_lower_tail(benchmark::State& state) { vraxqtil(state, kLowerProportions); }
BENCHMARK(BM_VRAXQTIL_lower_tail);
void BM_gsl_sort_quantiles_lower_tail(benchmark::State& state) { gsl_quantiles(state, kLowerProportions); }
BENCHMARK(BM_gsl_sort_quantiles_lower_tail);

constexpr float kLow = -3.0f, kHigh = 13.0f;

void BM_VRAXHIST(benchmark::State& state) {
  const std::vector<float>& x = sample();
  const auto k = static_cast<std::int16_t>(state.range(0));
  std::vector<float> div(k), tally(k);
  for (auto _ : state) {
    VRAXHIST(&kLargest, x.data(), &kLow, &kHigh, &k, div.data(), tally.data());
    benchmark::DoNotOptimize(tally.data());
  }
}
BENCHMARK(BM_VRAXHIST)->Arg(10)->Arg(30000);

// The same open-ended classes: K - 2 uniform bins, the outer two counted
// apart.
void BM_gsl_histogram(benchmark::State& state) {
  const std::vector<float>& x = sample();
  const auto k = static_cast<std::size_t>(state.range(0));
  gsl_histogram* h = gsl_histogram_alloc(k - 2);
  for (auto _ : state) {
    gsl_histogram_set_ranges_uniform(h, kLow, kHigh);
    double below = 0, above = 0;
    for (float v : x) {
      if (v <= kLow) below += 1;
      else if (v > kHigh) above += 1;
      else gsl_histogram_increment(h, v);
    }
    benchmark::DoNotOptimize(below);
    benchmark::DoNotOptimize(above);
    benchmark::DoNotOptimize(h->bin);
  }
  gsl_histogram_free(h);
}
BENCHMARK(BM_gsl_histogram)->Arg(10)->Arg(30000);

}  // namespace
