// vrax_workload NAME...: runs one fixed workload per name (an export, or the
// peer it is measured against) so that tools/run-callgrind.sh can count its
// instructions; --list prints the names.  Only run_workload is counted: the
// set-up of data and generators happens before it.
#include <gsl/gsl_histogram.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>
#include <gsl/gsl_sort_float.h>
#include <gsl/gsl_statistics_float.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "math/exp.h"
#include "math/log.h"
#include "math/pow.h"
#include "math/sin_cos.h"
#include "random/uniform.h"
#include "rotating_sample.h"
#include "vrax.h"
#include "vraxdll.h"

namespace {

// Holds a table of library calls, most beside a GSL or C library peer, and runs the entries named
// on the command line. main first touches the lazily built samples, generators and argument
// tables, then looks each argument up in workloads() and hands the match to run_workload. Inputs,
// buffers and generators are shared and keep their state between entries, so the random numbers an
// entry draws can depend on which entries ran before it.
constexpr std::int16_t kN = 32767;

struct Workload {
  const char* name;
  // Printed beside the name, so that a total count can be divided into a cost per call.
  long calls;
  std::function<void()> call;
};

// A volatile store must be carried out, so the compiler cannot drop a call whose result is
// otherwise unused.
volatile float sink_float;
volatile long sink_long;

// One generator serves the GSL entries that draw. It is made on the first call and never freed,
// and later entries continue its sequence rather than restart from seed 1.
gsl_rng* minstd() {
  static gsl_rng* rng = [] {
    gsl_rng* r = gsl_rng_alloc(gsl_rng_minstd);
    gsl_rng_set(r, 1);
    return r;
  }();
  return rng;
}

const float* sample() {
  static const vrax_bench::RotatingSample s(20261222, -5.0f, 15.0f);
  static vrax_bench::RotatingSample::Cursor c(s, kN);
  return c.x();
}
const float* paired() {
  static const vrax_bench::RotatingSample s(99, 0.0f, 1.0f);
  static vrax_bench::RotatingSample::Cursor c(s, kN);
  return c.y();
}

// Allocated once, before main, and sized for the largest use: 30000 classes, 15 statistics of one
// variable, 4 quantiles. Several entries overwrite work and rb, so nothing may rely on their
// earlier contents.
std::vector<float> rb(kN), work(kN), tally(30000), divisions(30000), stat(15), q(4);
std::vector<std::int16_t> iperm(kN);
std::vector<std::size_t> index_work(kN);
std::vector<double> spearman_work(2 * kN);
const float kZero = 0.0f, kOne = 1.0f, kTwo = 2.0f, kThree = 3.0f, kFive = 5.0f;
const float kHalf = 0.5f, kP = 0.3f, kMean1 = 10.0f, kMean2 = 20.0f;
const float kMiddle[4] = {0.1f, 0.25f, 0.75f, 0.9f}, kLower[2] = {0.05f, 0.2f};
const float kLow = -3.0f, kHigh = 13.0f;

// k is a by-value copy whose address can be passed on; it must not exceed 30000, the length of
// divisions and tally.
void histogram(std::int16_t k) {
  VRAXHIST(&kN, sample(), &kLow, &kHigh, &k, divisions.data(), tally.data());
}

// GSL has bins only between the limits, so the two outer classes are counted by hand and k - 2
// bins cover the inside: k = 50 gives 48 bins of width 16 / 48 = 1/3 from -3 to 13. k must be at
// least 3, since gsl_histogram_alloc rejects 0 bins.
void gsl_histogram_classes(std::size_t k) {
  gsl_histogram* h = gsl_histogram_alloc(k - 2);
  gsl_histogram_set_ranges_uniform(h, kLow, kHigh);
  double below = 0, above = 0;
  const float* x = sample();
  for (int i = 0; i < kN; ++i) {
    if (x[i] <= kLow) below += 1;
    else if (x[i] > kHigh) above += 1;
    else gsl_histogram_increment(h, x[i]);
  }
  sink_long = static_cast<long>(below + above);
  gsl_histogram_free(h);
}

void gsl_quantiles(const float* p, int np) {
  // gsl_sort_float sorts in place, so it gets a copy and the shared sample keeps its order for
  // later entries.
  std::memcpy(work.data(), sample(), kN * sizeof(float));
  gsl_sort_float(work.data(), 1, kN);
  // GSL interpolates at position (n - 1)p of the sorted data: p = 0.25 gives 32766 x 0.25 =
  // 8191.5, halfway between elements 8191 and 8192. np is at most 4, the length of q.
  for (int i = 0; i < np; ++i) q[i] = static_cast<float>(gsl_stats_float_quantile_from_sorted_data(work.data(), 1, kN, p[i]));
}

// Arguments of the elementary functions, in the library's domains: floats
// in (0, 1) for log and pow, (-10, 10) for exp, (0, pi/2) for sin and cos.
struct MathArguments {
  std::vector<double> unit, wide, angle, power;
  std::size_t i = 0;
  MathArguments() {
    std::uint64_t s = 12345;
    auto u = [&] {  // uniform on (0, 1)
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      // The top 53 bits fill a double's precision. The added half keeps zero out, where log would
      // be infinite: s >> 11 = 0 gives 2^-54.
      return (static_cast<double>(s >> 11) + 0.5) * 0x1p-53;
    };
    for (int k = 0; k < 4096; ++k) {
      // Rounded to float before it is stored as a double, so log and pow see only values that a
      // float can hold.
      unit.push_back(static_cast<float>(u()));
      wide.push_back(20.0 * u() - 10.0);
      angle.push_back(1.5707963705062866 * u());
      power.push_back(0.05 + 20.0 * u());
    }
  }
  // The mask acts as a modulus because the tables hold 4096 = 2^12 entries, so 4095 is followed by
  // 0. After 100000 calls i is 100000 - 24 x 4096 = 1696, and the next entry in the same run goes
  // on from there.
  std::size_t next() { return i = (i + 1) & 4095; }
};
MathArguments& math_arguments() {
  static MathArguments a;
  return a;
}
volatile double sink_double;

constexpr std::int64_t kFill = 10000;
std::vector<float> fill_floats(kFill), fill_floats2(kFill);
std::vector<double> modern_stat(15), modern_q(4);
std::vector<std::int64_t> modern_perm(kN), modern_counts(50);
const double kMiddleF64[4] = {0.1, 0.25, 0.75, 0.9};
const std::vector<double>& sample_f64() {
  static const std::vector<double> x(sample(), sample() + kN);
  return x;
}
std::vector<std::int32_t> fill_ints(kFill);
vrax_stream* fill_stream() {
  static vrax_stream s = [] {
    vrax_stream t{0};
    vrax_stream_init(&t, 1);
    return t;
  }();
  return &s;
}

const std::vector<Workload>& workloads() {
  static const std::vector<Workload> w = {
      // The cost of the loop and the indirect call alone, in every other count.
      {"empty_call", 100000, [] {}},
      {"best_case_step", 100000, [] {
         static std::uint32_t seed = 1;
         seed = vrax::detail::next_state(seed);
         sink_float = vrax::detail::deviate_of_state(seed);
       }},
      {"VRAXUNIFORM", 100000, [] { sink_float = VRAXUNIFORM(&kZero, &kOne); }},
      {"gsl_minstd_uniform", 100000, [] { sink_float = static_cast<float>(gsl_rng_uniform_pos(minstd())); }},
      {"VRAXTRIANG", 100000, [] { sink_float = VRAXTRIANG(&kZero, &kTwo, &kFive); }},
      {"VRAXSETSEED", 100000, [] { const std::int32_t s = 1; VRAXSETSEED(&s); }},
      {"VRAXGETSEED", 100000, [] { sink_long = VRAXGETSEED(); }},
      {"VRAXNORMAL", 100000, [] { sink_float = VRAXNORMAL(&kZero, &kOne); }},
      {"gsl_ran_gaussian_ziggurat", 100000, [] { sink_float = static_cast<float>(gsl_ran_gaussian_ziggurat(minstd(), 1.0)); }},
      {"VRAXLOGNORMAL", 100000, [] { sink_float = VRAXLOGNORMAL(&kOne, &kOne); }},
      {"gsl_ran_lognormal", 100000, [] { sink_float = static_cast<float>(gsl_ran_lognormal(minstd(), -0.3465736, 0.83255464)); }},
      {"VRAXBETA", 100000, [] { sink_float = VRAXBETA(&kTwo, &kThree); }},
      {"VRAXBETA_johnk", 100000, [] { sink_float = VRAXBETA(&kHalf, &kHalf); }},
      {"VRAXBETA_switching", 100000, [] { sink_float = VRAXBETA(&kHalf, &kThree); }},
      {"gsl_ran_beta", 100000, [] { sink_float = static_cast<float>(gsl_ran_beta(minstd(), 2.0, 3.0)); }},
      {"VRAXYESNO", 100000, [] { sink_long = VRAXYESNO(&kP); }},
      {"gsl_ran_bernoulli", 100000, [] { sink_long = gsl_ran_bernoulli(minstd(), 0.3); }},
      {"VRAXGEOMETRIC", 100000, [] { sink_long = VRAXGEOMETRIC(&kHalf); }},
      {"gsl_ran_geometric", 100000, [] { sink_long = gsl_ran_geometric(minstd(), 0.5); }},
      {"VRAXCRNORMAL", 100000, [] {
         float z1, z2;
         VRAXCRNORMAL(&kMean1, &kTwo, &kMean2, &kThree, &kHalf, &z1, &z2);
         sink_float = z1 + z2;
       }},
      {"two_gsl_ziggurat_normals", 100000, [] {
         sink_float = static_cast<float>(gsl_ran_gaussian_ziggurat(minstd(), 1.0) + gsl_ran_gaussian_ziggurat(minstd(), 1.0));
       }},
      // The fills of the modern interface, 10^4 deviates a call (Ir per
      // deviate: Ir per call / 10^4), from one stream that moves on.
      {"vrax_uniform_10k", 10, [] { vrax_uniform(fill_stream(), kFill, 0.0f, 1.0f, fill_floats.data()); }},
      {"vrax_triangular_10k", 10, [] { vrax_triangular(fill_stream(), kFill, 1.0f, 2.0f, 5.0f, fill_floats.data()); }},
      {"vrax_normal_10k", 10, [] { vrax_normal(fill_stream(), kFill, 0.0f, 1.0f, fill_floats.data()); }},
      {"vrax_lognormal_10k", 10, [] { vrax_lognormal(fill_stream(), kFill, 1.0f, 1.0f, fill_floats.data()); }},
      {"vrax_beta_10k", 10, [] { vrax_beta(fill_stream(), kFill, 2.0f, 3.0f, fill_floats.data()); }},
      {"vrax_geometric_10k", 10, [] { vrax_geometric(fill_stream(), kFill, 0.5f, fill_ints.data()); }},
      {"vrax_yes_no_10k", 10, [] { vrax_yes_no(fill_stream(), kFill, 0.3f, fill_ints.data()); }},
      {"vrax_correlated_normals_10k", 10, [] {
         vrax_correlated_normals(fill_stream(), kFill, 10.0f, 2.0f, 20.0f, 3.0f, 0.5f, fill_floats.data(),
                                 fill_floats2.data());
       }},
      {"VRAXSTAT", 10, [] {
         const std::int16_t nvar = 1;
         VRAXSTAT(&kN, &nvar, sample(), &kN, stat.data());
       }},
      {"gsl_float_summary", 10, [] {
         const float* x = sample();
         const double mean = gsl_stats_float_mean(x, 1, kN);
         const double sd = std::sqrt(gsl_stats_float_variance_m(x, 1, kN, mean));
         float lo, hi;
         gsl_stats_float_minmax(&lo, &hi, x, 1, kN);
         sink_float = static_cast<float>(gsl_stats_float_skew_m_sd(x, 1, kN, mean, sd) +
                                         gsl_stats_float_kurtosis_m_sd(x, 1, kN, mean, sd)) + lo + hi;
       }},
      {"VRAXQTIL_middle", 3, [] { const std::int16_t np = 4; VRAXQTIL(&kN, sample(), &np, kMiddle, q.data()); }},
      {"VRAXQTIL_lower_tail", 3, [] { const std::int16_t np = 2; VRAXQTIL(&kN, sample(), &np, kLower, q.data()); }},
      {"gsl_sort_quantiles_middle", 3, [] { gsl_quantiles(kMiddle, 4); }},
      {"VRAXSORT", 3, [] { VRAXSORT(&kN, sample(), rb.data(), iperm.data()); }},
      {"gsl_sort_float_index_abs", 3, [] {
         const float* x = sample();
         for (int i = 0; i < kN; ++i) work[i] = std::fabs(x[i]);
         gsl_sort_float_index(index_work.data(), work.data(), 1, kN);
         for (int i = 0; i < kN; ++i) rb[i] = x[index_work[i]];
       }},
      {"VRAXSPEAR", 3, [] { sink_float = VRAXSPEAR(&kN, sample(), paired()); }},
      {"gsl_stats_float_spearman", 3, [] {
         sink_float = static_cast<float>(gsl_stats_float_spearman(sample(), 1, paired(), 1, kN, spearman_work.data()));
       }},
      {"VRAXHIST_K50", 10, [] { histogram(50); }},
      {"VRAXHIST_K30000", 10, [] { histogram(30000); }},
      {"gsl_histogram_K50", 10, [] { gsl_histogram_classes(50); }},
      {"VRAXCNVERR", 3, [] { const std::int16_t m = kN / 10; sink_float = VRAXCNVERR(&m, &kN, sample()); }},
      // The modern interface's reductions on the same sample (double
      // arithmetic, any count), and the statistics of its double copy.
      {"vrax_statistics_32767", 10, [] { vrax_statistics(kN, 1, sample(), kN, 95.0, modern_stat.data()); }},
      {"vrax_statistics_f64_32767", 10, [] {
         vrax_statistics_f64(kN, 1, sample_f64().data(), kN, 95.0, modern_stat.data());
       }},
      {"vrax_quantiles_32767", 3, [] { vrax_quantiles(kN, sample(), 4, kMiddleF64, modern_q.data()); }},
      {"vrax_sort_32767", 3, [] { vrax_sort(kN, sample(), rb.data(), modern_perm.data()); }},
      {"vrax_spearman_32767", 3, [] {
         double rho;
         vrax_spearman(kN, sample(), paired(), &rho);
         sink_double = rho;
       }},
      {"vrax_histogram_K50_32767", 10, [] { vrax_histogram(kN, sample(), 50, -5.0f, 15.0f, modern_counts.data()); }},
      {"vrax_convergence_32767", 3, [] {
         double r[2];
         vrax_convergence(kN / 10, kN, sample(), r);
         sink_double = r[0];
       }},
      // The elementary functions against the C library's (no loop around
      // them beyond the workload's own).
      {"vrax_log", 100000, [] { MathArguments& a = math_arguments(); sink_double = vrax::math::log(a.unit[a.next()]); }},
      {"glibc_log", 100000, [] { MathArguments& a = math_arguments(); sink_double = std::log(a.unit[a.next()]); }},
      {"vrax_exp", 100000, [] { MathArguments& a = math_arguments(); sink_double = vrax::math::exp(a.wide[a.next()]); }},
      {"glibc_exp", 100000, [] { MathArguments& a = math_arguments(); sink_double = std::exp(a.wide[a.next()]); }},
      {"vrax_pow", 100000, [] {
         MathArguments& a = math_arguments();
         const std::size_t k = a.next();
         sink_double = vrax::math::pow(a.unit[k], a.power[k]);
       }},
      {"glibc_pow", 100000, [] {
         MathArguments& a = math_arguments();
         const std::size_t k = a.next();
         sink_double = std::pow(a.unit[k], a.power[k]);
       }},
      {"vrax_sin", 100000, [] { MathArguments& a = math_arguments(); sink_double = vrax::math::sin(a.angle[a.next()]); }},
      {"glibc_sin", 100000, [] { MathArguments& a = math_arguments(); sink_double = std::sin(a.angle[a.next()]); }},
  };
  return w;
}

}  // namespace

// The only function whose instructions are counted.
extern "C" [[gnu::noinline]] void run_workload(const Workload* w) {
  for (long i = 0; i < w->calls; ++i) w->call();
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vrax_workload --list | NAME...\n");
    return 2;
  }
  const std::int32_t seed = 1;
  VRAXSETSEED(&seed);
  sample();
  paired();
  minstd();
  math_arguments();
  fill_stream();
  sample_f64();
  for (int a = 1; a < argc; ++a) {
    bool found = false;
    for (const Workload& w : workloads()) {
      if (std::strcmp(argv[a], "--list") == 0) {
        std::printf("%s %ld\n", w.name, w.calls);
        found = true;
      } else if (std::strcmp(argv[a], w.name) == 0) {
        run_workload(&w);
        std::printf("%s %ld\n", w.name, w.calls);
        found = true;
      }
    }
    if (!found) {
      std::fprintf(stderr, "no workload %s\n", argv[a]);
      return 2;
    }
  }
  return 0;
}
