// The sampling exports against their peers on the same generator, the
// minimal standard Lehmer generator: GSL's samplers on gsl_rng_minstd and
// the standard library's normal distribution on std::minstd_rand0.  The
// binomial BTPE path, which no export reaches, is timed through RNBIN.
// (GSL's lognormal and bivariate normal use the polar Box-Muller method.)
#include <benchmark/benchmark.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cmath>
#include <random>

#include "random/binomial.h"
#include "random/uniform.h"
#include "vraxdll.h"

namespace {

// Times one random deviate per iteration, or one correlated pair, from the library and then from
// GSL or the standard library with matching distribution parameters. Setup, seeding and parameter
// variables stay outside the timed loop, and each result goes to DoNotOptimize so that the draw
// can't be discarded. The exports take no generator argument and draw on state held by the
// library, so their benchmarks call seed_library first; the peers own a local generator, also
// seeded with 1.
void seed_library() {
  const std::int32_t seed = 1;
  VRAXSETSEED(&seed);
}

// A GSL minstd generator for one benchmark.
class GslMinstd {
 public:
  // Seeding happens here, so a benchmark that is run again with a larger iteration count starts
  // from the same state.
  GslMinstd() : rng_(gsl_rng_alloc(gsl_rng_minstd)) { gsl_rng_set(rng_, 1); }
  ~GslMinstd() { gsl_rng_free(rng_); }
  // The destructor frees rng_, so a copy would free the same generator twice.
  GslMinstd(const GslMinstd&) = delete;
  GslMinstd& operator=(const GslMinstd&) = delete;
  gsl_rng* get() const { return rng_; }

 private:
  gsl_rng* rng_;
};

void BM_VRAXNORMAL(benchmark::State& state) {
  seed_library();
  const float mean = 0.0f, sd = 1.0f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXNORMAL(&mean, &sd));
}
BENCHMARK(BM_VRAXNORMAL);

void BM_std_normal_distribution_minstd_rand0(benchmark::State& state) {
  std::minstd_rand0 engine(1);
  // The object outlives the iterations because a normal_distribution may keep a spare deviate for
  // its next call; building it inside the loop would throw that away.
  std::normal_distribution<float> normal(0.0f, 1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(normal(engine));
}
BENCHMARK(BM_std_normal_distribution_minstd_rand0);

void BM_gsl_ran_gaussian_ziggurat_minstd(benchmark::State& state) {
  GslMinstd rng;
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<float>(gsl_ran_gaussian_ziggurat(rng.get(), 1.0)));
}
BENCHMARK(BM_gsl_ran_gaussian_ziggurat_minstd);

void BM_VRAXLOGNORMAL_1_1(benchmark::State& state) {
  seed_library();
  const float mean = 1.0f, sd = 1.0f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXLOGNORMAL(&mean, &sd));
}
BENCHMARK(BM_VRAXLOGNORMAL_1_1);

void BM_gsl_ran_lognormal_minstd(benchmark::State& state) {
  GslMinstd rng;
  // GSL wants the mean and standard deviation of the logarithm: -0.3465736 is -ln(2)/2 and
  // 0.83255464 is sqrt(ln 2). The deviate then has mean exp(-ln(2)/2 + ln(2)/2) = 1 and variance
  // (2 - 1) * 1 = 1, the 1 and 1 of the benchmark above.
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<float>(gsl_ran_lognormal(rng.get(), -0.3465736, 0.83255464)));
}
BENCHMARK(BM_gsl_ran_lognormal_minstd);

void BM_VRAXCRNORMAL(benchmark::State& state) {
  seed_library();
  const float m1 = 10.0f, s1 = 2.0f, m2 = 20.0f, s2 = 3.0f, corr = 0.5f;
  float z1, z2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(VRAXCRNORMAL(&m1, &s1, &m2, &s2, &corr, &z1, &z2));
    benchmark::DoNotOptimize(z1);
    benchmark::DoNotOptimize(z2);
  }
}
BENCHMARK(BM_VRAXCRNORMAL);

void BM_gsl_ran_bivariate_gaussian_minstd(benchmark::State& state) {
  GslMinstd rng;
  double x, y;
  for (auto _ : state) {
    // GSL's pair is centred on zero, so the means 10 and 20 are added below, inside the timed
    // work.
    gsl_ran_bivariate_gaussian(rng.get(), 2.0, 3.0, 0.5, &x, &y);
    benchmark::DoNotOptimize(static_cast<float>(10.0 + x));
    benchmark::DoNotOptimize(static_cast<float>(20.0 + y));
  }
}
BENCHMARK(BM_gsl_ran_bivariate_gaussian_minstd);

// The pair from two ziggurat normals and the same factor of the covariance.
void BM_two_gsl_ziggurat_normals_minstd(benchmark::State& state) {
  GslMinstd rng;
  // With correlation 0.5 and deviations 2 and 3, c12 = 1.5 and c22 is about 2.598. The second
  // variance is 1.5^2 + 2.598^2 = 2.25 + 6.75 = 9, and the covariance is 2 * 1.5 = 3 = 0.5 * 2 *
  // 3.
  const double sd1 = 2.0, c12 = 0.5 * 3.0, c22 = std::sqrt(1.0 - 0.25) * 3.0;
  for (auto _ : state) {
    const double w1 = gsl_ran_gaussian_ziggurat(rng.get(), 1.0);
    const double w2 = gsl_ran_gaussian_ziggurat(rng.get(), 1.0);
    // Both outputs reuse w1, which is what correlates them, so it must be drawn once per pair.
    benchmark::DoNotOptimize(static_cast<float>(10.0 + sd1 * w1));
    benchmark::DoNotOptimize(static_cast<float>(20.0 + c12 * w1 + c22 * w2));
  }
}
BENCHMARK(BM_two_gsl_ziggurat_normals_minstd);

void BM_VRAXBETA_2_3(benchmark::State& state) {
  seed_library();
  const float pin = 2.0f, qin = 3.0f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXBETA(&pin, &qin));
}
BENCHMARK(BM_VRAXBETA_2_3);

void BM_gsl_ran_beta_2_3_minstd(benchmark::State& state) {
  GslMinstd rng;
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<float>(gsl_ran_beta(rng.get(), 2.0, 3.0)));
}
BENCHMARK(BM_gsl_ran_beta_2_3_minstd);

void BM_VRAXGEOMETRIC_0_5(benchmark::State& state) {
  seed_library();
  const float p = 0.5f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXGEOMETRIC(&p));
}
BENCHMARK(BM_VRAXGEOMETRIC_0_5);

void BM_gsl_ran_geometric_0_5_minstd(benchmark::State& state) {
  GslMinstd rng;
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_geometric(rng.get(), 0.5));
}
BENCHMARK(BM_gsl_ran_geometric_0_5_minstd);

void BM_VRAXYESNO_0_3(benchmark::State& state) {
  seed_library();
  const float p = 0.3f;
  for (auto _ : state) benchmark::DoNotOptimize(VRAXYESNO(&p));
}
BENCHMARK(BM_VRAXYESNO_0_3);

void BM_gsl_ran_bernoulli_0_3_minstd(benchmark::State& state) {
  GslMinstd rng;
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_bernoulli(rng.get(), 0.3));
}
BENCHMARK(BM_gsl_ran_bernoulli_0_3_minstd);

void BM_RNBIN_1000_0_3(benchmark::State& state) {
  // RNBIN is called directly, so the seed is also set through the internal routine and not through
  // seed_library.
  vrax::R1SEED(1);
  std::int32_t x;
  for (auto _ : state) {
    vrax::RNBIN(1, 1000, 0.3f, &x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_RNBIN_1000_0_3);

void BM_gsl_ran_binomial_1000_0_3_minstd(benchmark::State& state) {
  GslMinstd rng;
  // GSL takes the probability before the number of trials, the reverse of the RNBIN call above.
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_binomial(rng.get(), 0.3, 1000));
}
BENCHMARK(BM_gsl_ran_binomial_1000_0_3_minstd);

}  // namespace
