// The uniform step through the export, against the same generator in
// <random> and in GSL, and a hand-written best case with the same exact
// rounding (a dependent chain of multiply-and-reduce steps).
#include <benchmark/benchmark.h>
#include <gsl/gsl_rng.h>

#include <cmath>
#include <random>

#include "random/uniform.h"
#include "vraxdll.h"

namespace {

void BM_VRAXUNIFORM(benchmark::State& state) {
  const std::int32_t seed = 1;
  VRAXSETSEED(&seed);
  const float a = 0.0f, b = 1.0f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXUNIFORM(&a, &b));
}
BENCHMARK(BM_VRAXUNIFORM);

void BM_std_minstd_rand0(benchmark::State& state) {
  std::minstd_rand0 engine(1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(unit(engine));
}
BENCHMARK(BM_std_minstd_rand0);

void BM_gsl_minstd(benchmark::State& state) {
  gsl_rng* rng = gsl_rng_alloc(gsl_rng_minstd);
  gsl_rng_set(rng, 1);
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<float>(gsl_rng_uniform_pos(rng)));
  gsl_rng_free(rng);
}
BENCHMARK(BM_gsl_minstd);

// The physical limit: the exact step and rounding inlined, out of line only
// in that each result is consumed.
[[gnu::noinline]] float best_case_step(std::uint32_t& seed) {
  seed = vrax::detail::next_state(seed);
  return vrax::detail::deviate_of_state(seed);
}

void BM_best_case_step(benchmark::State& state) {
  std::uint32_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(best_case_step(seed));
}
BENCHMARK(BM_best_case_step);

// No other library has a triangular sampler: the nearest peer is the same
// inversion written inline on GSL's minstd uniform.
void BM_VRAXTRIANG(benchmark::State& state) {
  const std::int32_t seed = 1;
  VRAXSETSEED(&seed);
  const float a = 0.0f, c = 2.0f, b = 5.0f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXTRIANG(&a, &c, &b));
}
BENCHMARK(BM_VRAXTRIANG);

void BM_gsl_minstd_triangular_inversion(benchmark::State& state) {
  gsl_rng* rng = gsl_rng_alloc(gsl_rng_minstd);
  gsl_rng_set(rng, 1);
  const double a = 0.0, c = 2.0, b = 5.0, f = (c - a) / (b - a);
  for (auto _ : state) {
    const double u = gsl_rng_uniform_pos(rng);
    const double x = u < f ? a + std::sqrt((b - a) * (c - a) * u) : b - std::sqrt((b - c) * (b - a) * (1.0 - u));
    benchmark::DoNotOptimize(static_cast<float>(x));
  }
  gsl_rng_free(rng);
}
BENCHMARK(BM_gsl_minstd_triangular_inversion);

void BM_VRAXSETSEED(benchmark::State& state) {
  std::int32_t seed = 1;
  for (auto _ : state) {
    VRAXSETSEED(&seed);
    seed = seed == 2147483646 ? 1 : seed + 1;
  }
}
BENCHMARK(BM_VRAXSETSEED);

void BM_gsl_rng_set_minstd(benchmark::State& state) {
  gsl_rng* rng = gsl_rng_alloc(gsl_rng_minstd);
  unsigned long seed = 1;
  for (auto _ : state) {
    gsl_rng_set(rng, seed);
    seed = seed == 2147483646 ? 1 : seed + 1;
  }
  benchmark::DoNotOptimize(rng->state);
  gsl_rng_free(rng);
}
BENCHMARK(BM_gsl_rng_set_minstd);

// GSL has no query of the state as a seed; the nearest is reading the state
// through gsl_rng_state.
void BM_VRAXGETSEED(benchmark::State& state) {
  const std::int32_t seed = 1;
  VRAXSETSEED(&seed);
  for (auto _ : state) benchmark::DoNotOptimize(VRAXGETSEED());
}
BENCHMARK(BM_VRAXGETSEED);

void BM_gsl_rng_state_minstd(benchmark::State& state) {
  gsl_rng* rng = gsl_rng_alloc(gsl_rng_minstd);
  gsl_rng_set(rng, 1);
  for (auto _ : state) benchmark::DoNotOptimize(*static_cast<const unsigned long*>(gsl_rng_state(rng)));
  gsl_rng_free(rng);
}
BENCHMARK(BM_gsl_rng_state_minstd);

}  // namespace
