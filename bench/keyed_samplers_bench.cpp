// The keyed generator's gamma, Poisson and binomial fills against GSL's
// samplers on its mt19937 generator, 10^6 values per iteration on both
// sides, in the same run.
#include <benchmark/benchmark.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cstdint>
#include <vector>

#include "vrax.h"

namespace {

constexpr std::int64_t kValues = 1000000;

class GslMt19937 {
 public:
  GslMt19937() : rng_(gsl_rng_alloc(gsl_rng_mt19937)) { gsl_rng_set(rng_, 1); }
  ~GslMt19937() { gsl_rng_free(rng_); }
  GslMt19937(const GslMt19937&) = delete;
  GslMt19937& operator=(const GslMt19937&) = delete;
  gsl_rng* get() const { return rng_; }

 private:
  gsl_rng* rng_;
};

template <class T, class Body>
void run(benchmark::State& state, Body&& body) {
  std::vector<T> out(kValues);
  for (auto _ : state) {
    body(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

vrax_gen bench_generator() {
  vrax_gen g{};
  vrax_gen_init(&g, 1, 0);
  return g;
}

// The floor of a sampler of one value a block: 10^6 blocks of raw words.
void BM_vrax_gen_bits_10e6_blocks(benchmark::State& state) {
  vrax_gen g = bench_generator();
  std::vector<std::uint32_t> out(4 * kValues);
  for (auto _ : state) {
    vrax_gen_bits(&g, 4 * kValues, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_vrax_gen_bits_10e6_blocks);

void BM_vrax_gen_gamma_2_5(benchmark::State& state) {
  vrax_gen g = bench_generator();
  run<double>(state, [&](double* out) { vrax_gen_gamma(&g, kValues, 2.5, 1.0, out); });
}
BENCHMARK(BM_vrax_gen_gamma_2_5);

void BM_gsl_ran_gamma_2_5_mt19937(benchmark::State& state) {
  GslMt19937 rng;
  run<double>(state, [&](double* out) {
    for (std::int64_t i = 0; i < kValues; ++i) out[i] = gsl_ran_gamma(rng.get(), 2.5, 1.0);
  });
}
BENCHMARK(BM_gsl_ran_gamma_2_5_mt19937);

void BM_vrax_gen_poisson_3(benchmark::State& state) {
  vrax_gen g = bench_generator();
  run<std::int64_t>(state, [&](std::int64_t* out) { vrax_gen_poisson(&g, kValues, 3.0, out); });
}
BENCHMARK(BM_vrax_gen_poisson_3);

void BM_gsl_ran_poisson_3_mt19937(benchmark::State& state) {
  GslMt19937 rng;
  run<std::int64_t>(state, [&](std::int64_t* out) {
    for (std::int64_t i = 0; i < kValues; ++i) out[i] = gsl_ran_poisson(rng.get(), 3.0);
  });
}
BENCHMARK(BM_gsl_ran_poisson_3_mt19937);

void BM_vrax_gen_binomial_20_0_3(benchmark::State& state) {
  vrax_gen g = bench_generator();
  run<std::int64_t>(state, [&](std::int64_t* out) { vrax_gen_binomial(&g, kValues, 20, 0.3, out); });
}
BENCHMARK(BM_vrax_gen_binomial_20_0_3);

void BM_gsl_ran_binomial_20_0_3_mt19937(benchmark::State& state) {
  GslMt19937 rng;
  run<std::int64_t>(state, [&](std::int64_t* out) {
    for (std::int64_t i = 0; i < kValues; ++i) out[i] = gsl_ran_binomial(rng.get(), 0.3, 20);
  });
}
BENCHMARK(BM_gsl_ran_binomial_20_0_3_mt19937);

}  // namespace
