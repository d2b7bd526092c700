// The fills of the modern interface against loops of their exports, n = 10^6
// deviates per iteration, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "vrax.h"
#include "vraxdll.h"

namespace {

// Compares two ways to fill an array: a loop that calls an export once per element, and one call
// of the modern interface that fills the whole array. The benchmarks come in pairs with equal
// distribution parameters and output types, so a change to one side must be made to the other. The
// loops use the generator state inside the library, reset by seed_library, while each fill passes
// its own vrax_stream. Both hand their work to run, which times whole fills of kFillSize and
// reports them per item.
constexpr std::int64_t kFillSize = 1000000;

void seed_library() {
  // The exports take their arguments by address, so the seed and the parameters of the loops below
  // need named variables.
  const std::int32_t seed = 1;
  VRAXSETSEED(&seed);
}

// Returns a stream initialised with seed 1, by value, so each benchmark owns its stream and none
// continues where another stopped.
vrax_stream bench_stream() {
  vrax_stream s{0};
  vrax_stream_init(&s, 1);
  return s;
}

// Items processed: deviates, so that the per-deviate time is reported.
template <class Body>
void run(benchmark::State& state, Body&& body) {
  // One iteration is a complete fill, and the generator isn't reseeded between iterations.
  for (auto _ : state) body();
  // Fifty iterations, for example, count as 50 * 1000000 = 5 * 10^7 items.
  state.SetItemsProcessed(state.iterations() * kFillSize);
}

void BM_loop_VRAXUNIFORM(benchmark::State& state) {
  seed_library();
  // Allocated before run is called, so neither the allocation nor the zeroing of the vector is
  // timed.
  std::vector<float> out(kFillSize);
  const float a = 0.0f, b = 1.0f;
  run(state, [&] {
    for (float& x : out) x = VRAXUNIFORM(&a, &b);
    // Passing the pointer makes the array's contents count as used, so the stores of the fill
    // can't be dropped.
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXUNIFORM);

void BM_vrax_uniform(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<float> out(kFillSize);
  run(state, [&] {
    vrax_uniform(&s, kFillSize, 0.0f, 1.0f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_uniform);

void BM_loop_VRAXTRIANG(benchmark::State& state) {
  seed_library();
  std::vector<float> out(kFillSize);
  // The declaration follows the argument order of the call, with the in-between value 2 second and
  // the upper value 5 last; the fill below takes 1, 2, 5 in the same order.
  const float a = 1.0f, c = 2.0f, b = 5.0f;
  run(state, [&] {
    for (float& x : out) x = VRAXTRIANG(&a, &c, &b);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXTRIANG);

void BM_vrax_triangular(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<float> out(kFillSize);
  run(state, [&] {
    vrax_triangular(&s, kFillSize, 1.0f, 2.0f, 5.0f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_triangular);

void BM_loop_VRAXNORMAL(benchmark::State& state) {
  seed_library();
  std::vector<float> out(kFillSize);
  const float mean = 0.0f, sd = 1.0f;
  run(state, [&] {
    for (float& x : out) x = VRAXNORMAL(&mean, &sd);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXNORMAL);

void BM_vrax_normal(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<float> out(kFillSize);
  run(state, [&] {
    vrax_normal(&s, kFillSize, 0.0f, 1.0f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_normal);

void BM_loop_VRAXYESNO(benchmark::State& state) {
  seed_library();
  // The yes/no and geometric deviates are integers, so their arrays hold std::int32_t on both
  // sides of the comparison.
  std::vector<std::int32_t> out(kFillSize);
  const float p = 0.3f;
  run(state, [&] {
    for (std::int32_t& x : out) x = VRAXYESNO(&p);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXYESNO);

void BM_vrax_yes_no(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<std::int32_t> out(kFillSize);
  run(state, [&] {
    vrax_yes_no(&s, kFillSize, 0.3f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_yes_no);

void BM_loop_VRAXLOGNORMAL(benchmark::State& state) {
  seed_library();
  std::vector<float> out(kFillSize);
  const float mean = 1.0f, sd = 1.0f;
  run(state, [&] {
    for (float& x : out) x = VRAXLOGNORMAL(&mean, &sd);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXLOGNORMAL);

void BM_vrax_lognormal(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<float> out(kFillSize);
  run(state, [&] {
    vrax_lognormal(&s, kFillSize, 1.0f, 1.0f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_lognormal);

void BM_loop_VRAXBETA(benchmark::State& state) {
  seed_library();
  std::vector<float> out(kFillSize);
  const float p = 2.0f, q = 3.0f;
  run(state, [&] {
    for (float& x : out) x = VRAXBETA(&p, &q);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXBETA);

void BM_vrax_beta(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<float> out(kFillSize);
  run(state, [&] {
    vrax_beta(&s, kFillSize, 2.0f, 3.0f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_beta);

void BM_loop_VRAXGEOMETRIC(benchmark::State& state) {
  seed_library();
  std::vector<std::int32_t> out(kFillSize);
  const float p = 0.5f;
  run(state, [&] {
    for (std::int32_t& x : out) x = VRAXGEOMETRIC(&p);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_loop_VRAXGEOMETRIC);

void BM_vrax_geometric(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<std::int32_t> out(kFillSize);
  run(state, [&] {
    vrax_geometric(&s, kFillSize, 0.5f, out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_vrax_geometric);

void BM_loop_VRAXCRNORMAL(benchmark::State& state) {
  seed_library();
  std::vector<float> z1(kFillSize), z2(kFillSize);
  const float m1 = 0.0f, s1 = 1.0f, m2 = 5.0f, s2 = 2.0f, corr = 0.6f;
  run(state, [&] {
    // Each call writes one element of both arrays, so an item counted by run is a pair here, and
    // the time per item covers two normals.
    for (std::int64_t i = 0; i < kFillSize; ++i) VRAXCRNORMAL(&m1, &s1, &m2, &s2, &corr, &z1[i], &z2[i]);
    benchmark::DoNotOptimize(z1.data());
  });
}
BENCHMARK(BM_loop_VRAXCRNORMAL);

void BM_vrax_correlated_normals(benchmark::State& state) {
  vrax_stream s = bench_stream();
  std::vector<float> z1(kFillSize), z2(kFillSize);
  run(state, [&] {
    // The parameters come in the order of the export's: mean and deviation of the first, then of
    // the second, then the correlation. They differ from those of the correlated pair in
    // bench/distributions_bench.cpp.
    vrax_correlated_normals(&s, kFillSize, 0.0f, 1.0f, 5.0f, 2.0f, 0.6f, z1.data(), z2.data());
    benchmark::DoNotOptimize(z1.data());
  });
}
BENCHMARK(BM_vrax_correlated_normals);

}  // namespace
