// The sort, quantile and histogram exports on samples of 1000 values up to
// the largest size a host can pass (32767), against GSL's index sort, its
// sort with quantiles from sorted data, and its histogram, and against
// std::sort of an index array by absolute value.  Each benchmark takes the
// sample size N (and the histogram the number of classes K) as arguments,
// so that one run shows how the cost grows; each iteration reads another
// window of a larger pool of values.
#include <benchmark/benchmark.h>
#include <gsl/gsl_histogram.h>
#include <gsl/gsl_sort_float.h>
#include <gsl/gsl_statistics_float.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "rotating_sample.h"
#include "vraxdll.h"

namespace {

using vrax_bench::RotatingSample;
constexpr std::int16_t kLargest = RotatingSample::kLargest;

const RotatingSample& sample() {
  static const RotatingSample s(20261222, -5.0f, 15.0f);
  return s;
}

// The sample sizes of the scaling runs.
void sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("n");
  for (int n : {1000, 4000, 16000, 32767}) b->Arg(n);
}

void BM_VRAXSORT(benchmark::State& state) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::int16_t>(state.range(0));
  std::vector<float> rb(n);
  std::vector<std::int16_t> iperm(n);
  for (auto _ : state) {
    VRAXSORT(&n, x.x(), rb.data(), iperm.data());
    x.next();
    benchmark::DoNotOptimize(rb.data());
    benchmark::DoNotOptimize(iperm.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VRAXSORT)->Apply(sizes);

// GSL's index sort of the absolute values (the export orders by absolute
// value) and the values gathered in that order.
void BM_gsl_sort_float_index_abs(benchmark::State& state) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> a(n), rb(n);
  std::vector<std::size_t> p(n);
  for (auto _ : state) {
    const float* v = x.x();
    for (std::size_t i = 0; i < n; ++i) a[i] = std::fabs(v[i]);
    gsl_sort_float_index(p.data(), a.data(), 1, n);
    for (std::size_t i = 0; i < n; ++i) rb[i] = v[p[i]];
    x.next();
    benchmark::DoNotOptimize(rb.data());
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_gsl_sort_float_index_abs)->Apply(sizes);

void BM_std_sort_index_by_absolute_value(benchmark::State& state) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::int32_t>(state.range(0));
  std::vector<std::int32_t> p(n);
  std::vector<float> rb(n);
  for (auto _ : state) {
    const float* v = x.x();
    std::iota(p.begin(), p.end(), 0);
    std::sort(p.begin(), p.end(), [&](std::int32_t a, std::int32_t b) { return std::fabs(v[a]) < std::fabs(v[b]); });
    for (std::int32_t i = 0; i < n; ++i) rb[i] = v[p[i]];
    x.next();
    benchmark::DoNotOptimize(rb.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_sort_index_by_absolute_value)->Arg(kLargest);

const std::vector<float> kMiddleProportions = {0.1f, 0.25f, 0.75f, 0.9f};
const std::vector<float> kLowerProportions = {0.05f, 0.2f};

void vraxqtil(benchmark::State& state, const std::vector<float>& qprop) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::int16_t>(state.range(0));
  const auto nqprop = static_cast<std::int16_t>(qprop.size());
  std::vector<float> q(nqprop);
  for (auto _ : state) {
    VRAXQTIL(&n, x.x(), &nqprop, qprop.data(), q.data());
    x.next();
    benchmark::DoNotOptimize(q.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void gsl_quantiles(benchmark::State& state, const std::vector<float>& qprop) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> work(n), q(qprop.size());
  for (auto _ : state) {
    std::copy(x.x(), x.x() + n, work.begin());
    x.next();
    gsl_sort_float(work.data(), 1, n);
    for (std::size_t i = 0; i < qprop.size(); ++i)
      q[i] = static_cast<float>(gsl_stats_float_quantile_from_sorted_data(work.data(), 1, n, qprop[i]));
    benchmark::DoNotOptimize(q.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_VRAXQTIL_middle(benchmark::State& state) { vraxqtil(state, kMiddleProportions); }
BENCHMARK(BM_VRAXQTIL_middle)->Apply(sizes);
void BM_gsl_sort_quantiles_middle(benchmark::State& state) { gsl_quantiles(state, kMiddleProportions); }
BENCHMARK(BM_gsl_sort_quantiles_middle)->Apply(sizes);
void BM_VRAXQTIL_lower_tail(benchmark::State& state) { vraxqtil(state, kLowerProportions); }
BENCHMARK(BM_VRAXQTIL_lower_tail)->Apply(sizes);
void BM_gsl_sort_quantiles_lower_tail(benchmark::State& state) { gsl_quantiles(state, kLowerProportions); }
BENCHMARK(BM_gsl_sort_quantiles_lower_tail)->Arg(kLargest);

constexpr float kLow = -3.0f, kHigh = 13.0f;

// K classes at N = 32767, and N from 1000 up at K = 50.
void histogram_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "k"});
  for (int k : {10, 50, 300, 3000, 30000}) b->Args({kLargest, k});
  for (int n : {1000, 4000, 16000}) b->Args({n, 50});
}

void BM_VRAXHIST(benchmark::State& state) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::int16_t>(state.range(0));
  const auto k = static_cast<std::int16_t>(state.range(1));
  std::vector<float> div(k), tally(k);
  for (auto _ : state) {
    VRAXHIST(&n, x.x(), &kLow, &kHigh, &k, div.data(), tally.data());
    x.next();
    benchmark::DoNotOptimize(tally.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VRAXHIST)->Apply(histogram_sizes);

// The same open-ended classes: K - 2 uniform bins, the outer two counted
// apart.
void BM_gsl_histogram(benchmark::State& state) {
  RotatingSample::Cursor x(sample(), static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto k = static_cast<std::size_t>(state.range(1));
  gsl_histogram* h = gsl_histogram_alloc(k - 2);
  for (auto _ : state) {
    gsl_histogram_set_ranges_uniform(h, kLow, kHigh);
    double below = 0, above = 0;
    const float* values = x.x();
    x.next();
    for (std::size_t i = 0; i < n; ++i) {
      const float v = values[i];
      if (v <= kLow) below += 1;
      else if (v > kHigh) above += 1;
      else gsl_histogram_increment(h, v);
    }
    benchmark::DoNotOptimize(below);
    benchmark::DoNotOptimize(above);
    benchmark::DoNotOptimize(h->bin);
  }
  gsl_histogram_free(h);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_gsl_histogram)->Apply(histogram_sizes);

}  // namespace
