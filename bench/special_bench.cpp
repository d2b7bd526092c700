// Spearman's coefficient through the export against GSL at the largest
// sample the host can pass, and the three quantile routines of the
// confidence limits against Boost.Math, per call at the same probabilities.
#include <benchmark/benchmark.h>
#include <gsl/gsl_statistics_float.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rotating_sample.h"
#include "special/inverse_distributions.h"
#include "special/normal_distribution.h"
#include "vraxdll.h"

namespace {

// x uniform on (0, 1) and y = x plus another uniform on (0, 1); each
// iteration reads another window of a larger pool of pairs.
const vrax_bench::RotatingSample& samples() {
  static const vrax_bench::RotatingSample s(99, 0.0f, 1.0f);
  return s;
}

void BM_VRAXSPEAR(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  vrax_bench::RotatingSample::Cursor s(samples(), n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(VRAXSPEAR(&n, s.x(), s.y()));
    s.next();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VRAXSPEAR)->ArgName("n")->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32767)->Unit(benchmark::kMicrosecond);

void BM_gsl_stats_float_spearman(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  vrax_bench::RotatingSample::Cursor s(samples(), n);
  std::vector<double> work(2 * n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(gsl_stats_float_spearman(s.x(), 1, s.y(), 1, n, work.data()));
    s.next();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_gsl_stats_float_spearman)->ArgName("n")->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32767)->Unit(benchmark::kMicrosecond);

// Probabilities across the whole range, tails included; the inverse t and
// chi-square at the degrees of freedom of small to large samples.
const std::vector<float>& probabilities() {
  static const std::vector<float> p = [] {
    std::vector<float> v;
    for (float q : {1e-6f, 1e-4f, 0.001f, 0.01f, 0.025f, 0.05f, 0.1f, 0.25f, 0.4f}) {
      v.push_back(q);
      v.push_back(1.0f - q);
    }
    v.push_back(0.5f + 0.01f);
    return v;
  }();
  return p;
}
constexpr float kDegreesOfFreedom[] = {1.0f, 3.0f, 9.0f, 29.0f, 99.0f, 999.0f};

template <class Call>
void per_call(benchmark::State& state, Call call) {
  const std::vector<float>& p = probabilities();
  std::size_t i = 0, j = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(p[i], kDegreesOfFreedom[j]));
    if (++i == p.size()) {
      i = 0;
      if (++j == std::size(kDegreesOfFreedom)) j = 0;
    }
  }
}

void BM_ANORIN(benchmark::State& state) { per_call(state, [](float p, float) { return vrax::ANORIN(p); }); }
void BM_boost_normal_quantile(benchmark::State& state) {
  const boost::math::normal_distribution<float> normal;
  per_call(state, [&](float p, float) { return boost::math::quantile(normal, p); });
}
void BM_TIN(benchmark::State& state) { per_call(state, [](float p, float df) { return vrax::TIN(p, df); }); }
void BM_boost_students_t_quantile(benchmark::State& state) {
  per_call(state, [](float p, float df) { return boost::math::quantile(boost::math::students_t_distribution<float>(df), p); });
}
void BM_CHIIN(benchmark::State& state) { per_call(state, [](float p, float df) { return vrax::CHIIN(p, df); }); }
void BM_boost_chi_squared_quantile(benchmark::State& state) {
  per_call(state, [](float p, float df) { return boost::math::quantile(boost::math::chi_squared_distribution<float>(df), p); });
}
BENCHMARK(BM_ANORIN);
BENCHMARK(BM_boost_normal_quantile);
BENCHMARK(BM_TIN);
BENCHMARK(BM_boost_students_t_quantile);
BENCHMARK(BM_CHIIN);
BENCHMARK(BM_boost_chi_squared_quantile);

}  // namespace
