// The keyed generator's hot fills against their peers in the same run, at
// n = 10^6 and 10^8 values: uniform doubles against std::fill of the same
// array (the cost of writing it), single-precision uniforms likewise,
// normals against GSL's ziggurat on the Mersenne Twister, exponentials
// against gsl_ran_exponential, raw words against gsl_rng_get.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include "vrax.h"

namespace {

void sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {1000000, 100000000}) b->Arg(n);
  b->ArgName("n")->Unit(benchmark::kMillisecond);
}

template <class T, class Body>
void run(benchmark::State& state, Body&& body) {
  const std::int64_t n = state.range(0);
  std::vector<T> out(static_cast<std::size_t>(n));
  for (auto _ : state) {
    body(n, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

vrax_gen bench_gen() {
  vrax_gen g;
  vrax_gen_init(&g, 20270104, 0);
  return g;
}

struct Mt19937 {
  gsl_rng* rng = gsl_rng_alloc(gsl_rng_mt19937);
  Mt19937() { gsl_rng_set(rng, 1); }
  ~Mt19937() { gsl_rng_free(rng); }
};

void BM_vrax_gen_uniform(benchmark::State& state) {
  vrax_gen g = bench_gen();
  run<double>(state, [&](std::int64_t n, double* o) {
    g.position = 0;
    vrax_gen_uniform(&g, n, 0.0, 1.0, o);
  });
}
BENCHMARK(BM_vrax_gen_uniform)->Apply(sizes);

void BM_std_fill_double(benchmark::State& state) {
  double v = 0.5;
  run<double>(state, [&](std::int64_t n, double* o) {
    benchmark::DoNotOptimize(v);
    std::fill(o, o + n, v);
  });
}
BENCHMARK(BM_std_fill_double)->Apply(sizes);

void BM_vrax_gen_uniform_f32(benchmark::State& state) {
  vrax_gen g = bench_gen();
  run<float>(state, [&](std::int64_t n, float* o) {
    g.position = 0;
    vrax_gen_uniform_f32(&g, n, 0.0f, 1.0f, o);
  });
}
BENCHMARK(BM_vrax_gen_uniform_f32)->Apply(sizes);

void BM_std_fill_float(benchmark::State& state) {
  float v = 0.5f;
  run<float>(state, [&](std::int64_t n, float* o) {
    benchmark::DoNotOptimize(v);
    std::fill(o, o + n, v);
  });
}
BENCHMARK(BM_std_fill_float)->Apply(sizes);

void BM_vrax_gen_bits(benchmark::State& state) {
  vrax_gen g = bench_gen();
  run<std::uint32_t>(state, [&](std::int64_t n, std::uint32_t* o) {
    g.position = 0;
    vrax_gen_bits(&g, n, o);
  });
}
BENCHMARK(BM_vrax_gen_bits)->Apply(sizes);

void BM_gsl_rng_get_mt19937(benchmark::State& state) {
  Mt19937 mt;
  run<std::uint32_t>(state, [&](std::int64_t n, std::uint32_t* o) {
    for (std::int64_t i = 0; i < n; ++i) o[i] = static_cast<std::uint32_t>(gsl_rng_get(mt.rng));
  });
}
BENCHMARK(BM_gsl_rng_get_mt19937)->Apply(sizes);

void BM_vrax_gen_normal(benchmark::State& state) {
  vrax_gen g = bench_gen();
  run<double>(state, [&](std::int64_t n, double* o) {
    g.position = 0;
    vrax_gen_normal(&g, n, 0.0, 1.0, o);
  });
}
BENCHMARK(BM_vrax_gen_normal)->Apply(sizes);

void BM_gsl_ran_gaussian_ziggurat_mt19937(benchmark::State& state) {
  Mt19937 mt;
  run<double>(state, [&](std::int64_t n, double* o) {
    for (std::int64_t i = 0; i < n; ++i) o[i] = gsl_ran_gaussian_ziggurat(mt.rng, 1.0);
  });
}
BENCHMARK(BM_gsl_ran_gaussian_ziggurat_mt19937)->Apply(sizes);

void BM_vrax_gen_exponential(benchmark::State& state) {
  vrax_gen g = bench_gen();
  run<double>(state, [&](std::int64_t n, double* o) {
    g.position = 0;
    vrax_gen_exponential(&g, n, 1.0, o);
  });
}
BENCHMARK(BM_vrax_gen_exponential)->Apply(sizes);

void BM_gsl_ran_exponential_mt19937(benchmark::State& state) {
  Mt19937 mt;
  run<double>(state, [&](std::int64_t n, double* o) {
    for (std::int64_t i = 0; i < n; ++i) o[i] = gsl_ran_exponential(mt.rng, 1.0);
  });
}
BENCHMARK(BM_gsl_ran_exponential_mt19937)->Apply(sizes);

}  // namespace
