// The uniform step through the export, against the same generator in
// <random> and in GSL, and a hand-written best case with the same exact
// rounding (a dependent chain of multiply-and-reduce steps).
#include <benchmark/benchmark.h>
#include <gsl/gsl_rng.h>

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

}  // namespace
