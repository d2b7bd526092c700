/* Runs one call of every family of both interfaces under the default
   floating-point settings, then again under each setting a host may leave
   in force: the three directed rounding modes, flush-to-zero with
   denormals-are-zero, and every exception unmasked.  Each result must have
   the default's bits, no call may trap, and the caller's settings must be
   the same after each call as before it.  With the argument "ending", one
   export is called with an argument that ends the process, under changed
   settings, and an exit handler checks that the host's settings are back
   before the process ends.  Exits 1 on any difference. */
#define _GNU_SOURCE /* feenableexcept in glibc */
#include <fenv.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xmmintrin.h>

#include "vrax.h"
#include "vraxdll.h"

enum { N = 600, NVAR = 2, NPROP = 4, K = 7, FILL = 64, TEXT = 512 };

/* MXCSR: FTZ (bit 15), DAZ (bit 6), the exception masks (bits 7 to 12). */
#define MXCSR_FTZ_DAZ 0x8040u
#define MXCSR_MASKS 0x1F80u
#define MXCSR_FLAGS 0x003Fu

typedef struct Results {
  float beta, cnverr, z1, z2, lognormal, normal, qtil[NPROP], sort[N], spear, stat[15 * NVAR];
  float triang, uniform, div[K], tally[K];
  int32_t crnormal, geometric, seed, yesno;
  int16_t iperm[N];
  float tiny_beta;
  int32_t stream_states[3];
  float f_uniform[FILL], f_triangular[FILL], f_normal[FILL], f_lognormal[FILL], f_beta[FILL],
      f_z1[FILL], f_z2[FILL];
  int32_t f_geometric[FILL], f_yes_no[FILL];
  double statistics[15 * NVAR], statistics_f64[15 * NVAR], quantiles[NPROP], quantiles_f64[NPROP];
  int64_t histogram[K], histogram_f64[K], perm[N], perm_f64[N];
  float sorted[N];
  double sorted_f64[N], spearman, spearman_f64, convergence, convergence_f64;
  char error_text[TEXT];
  uint32_t k_bits[FILL];
  double k_uniform[FILL], k_normal[FILL], k_exponential[FILL], k_gamma[FILL], k_tiny_gamma[FILL],
      k_beta[FILL], k_student_t[FILL], k_weibull[FILL], k_mvn[2 * FILL];
  float k_uniform_f32[FILL], k_normal_f32[FILL];
  int64_t k_integers[FILL], k_poisson[FILL], k_binomial[FILL], k_geometric[FILL], k_choice[FILL],
      k_permutation[FILL];
  double k_lhs[2 * FILL], k_nearest[9], k_change, k_ranked[2 * N], k_sensitivity[6 * NVAR];
} Results;

#define FIELD(name) {#name, offsetof(Results, name), sizeof(((Results *)0)->name)}
static const struct {
  const char *name;
  size_t offset, size;
} fields[] = {
    FIELD(beta),          FIELD(cnverr),        FIELD(z1),           FIELD(z2),
    FIELD(lognormal),     FIELD(normal),        FIELD(qtil),         FIELD(sort),
    FIELD(spear),         FIELD(stat),          FIELD(triang),       FIELD(uniform),
    FIELD(div),           FIELD(tally),         FIELD(crnormal),     FIELD(geometric),
    FIELD(seed),          FIELD(yesno),         FIELD(iperm),        FIELD(tiny_beta),
    FIELD(stream_states), FIELD(f_uniform),     FIELD(f_triangular), FIELD(f_normal),
    FIELD(f_lognormal),   FIELD(f_beta),        FIELD(f_z1),         FIELD(f_z2),
    FIELD(f_geometric),   FIELD(f_yes_no),      FIELD(statistics),   FIELD(statistics_f64),
    FIELD(quantiles),     FIELD(quantiles_f64), FIELD(histogram),    FIELD(histogram_f64),
    FIELD(perm),          FIELD(perm_f64),      FIELD(sorted),       FIELD(sorted_f64),
    FIELD(spearman),      FIELD(spearman_f64),  FIELD(convergence),  FIELD(convergence_f64),
    FIELD(error_text),    FIELD(k_bits),        FIELD(k_uniform),    FIELD(k_normal),
    FIELD(k_exponential), FIELD(k_gamma),       FIELD(k_tiny_gamma), FIELD(k_beta),
    FIELD(k_student_t),   FIELD(k_weibull),     FIELD(k_mvn),        FIELD(k_uniform_f32),
    FIELD(k_normal_f32),  FIELD(k_integers),    FIELD(k_poisson),    FIELD(k_binomial),
    FIELD(k_geometric),   FIELD(k_choice),      FIELD(k_permutation), FIELD(k_lhs),
    FIELD(k_nearest),     FIELD(k_change),      FIELD(k_ranked),     FIELD(k_sensitivity),
};

static float xs[N * NVAR], ys[N];
static double xd[N * NVAR], yd[N];
/* Constants read through pointers, so that no arithmetic of this program
   runs under the changed settings. */
static const float zero = 0.0f, one = 1.0f, ten = 10.0f, two = 2.0f, third = 0.3f, half = 0.5f,
                   corr = 0.6f, mean2 = -3.0f, tiny = 1e-39f, lo = 0.2f, hi = 0.8f;
static const float qprop[NPROP] = {0.1f, 0.25f, 0.75f, 0.9f};
static const double pd[NPROP] = {0.1, 0.25, 0.75, 0.9};
static const int16_t n16 = N, nvar16 = NVAR, nprop16 = NPROP, k16 = K, m16 = 100;
static const int32_t seed = 4711;

static unsigned int control_bits(void) {
  unsigned int bits = _mm_getcsr() & ~MXCSR_FLAGS;
#if defined(__i386__) || defined(__x86_64__)
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  bits ^= (unsigned int)word << 16;
#endif
  return bits;
}

static const char *setting_name;
static unsigned int expected_bits;
static int failed;

/* Called after every call of the library: the caller's settings are as
   they were. */
static void same_settings(const char *call) {
  if (control_bits() != expected_bits) {
    printf("%s: %s changed the caller's settings\n", setting_name, call);
    failed = 1;
  }
}
#define CALL(expr) ((expr), same_settings(#expr))

static void compute(Results *r) {
  vrax_stream s;
  memset(r, 0, sizeof *r);
  CALL(VRAXSETSEED(&seed));
  CALL(r->seed = VRAXGETSEED());
  CALL(r->uniform = VRAXUNIFORM(&zero, &ten));
  CALL(r->triang = VRAXTRIANG(&zero, &third, &one));
  CALL(r->normal = VRAXNORMAL(&ten, &two));
  CALL(r->lognormal = VRAXLOGNORMAL(&ten, &two));
  CALL(r->beta = VRAXBETA(&third, &two));
  CALL(r->tiny_beta = VRAXBETA(&tiny, &tiny));
  CALL(r->geometric = VRAXGEOMETRIC(&third));
  CALL(r->yesno = VRAXYESNO(&half));
  CALL(r->crnormal = VRAXCRNORMAL(&ten, &two, &mean2, &one, &corr, &r->z1, &r->z2));
  CALL(VRAXSTAT(&n16, &nvar16, xs, &n16, r->stat));
  CALL(VRAXQTIL(&n16, xs, &nprop16, qprop, r->qtil));
  CALL(VRAXHIST(&n16, xs, &lo, &hi, &k16, r->div, r->tally));
  CALL(VRAXSORT(&n16, ys, r->sort, r->iperm));
  CALL(r->spear = VRAXSPEAR(&n16, xs, ys));
  CALL(r->cnverr = VRAXCNVERR(&m16, &n16, xs));

  CALL(vrax_stream_init(&s, 99));
  r->stream_states[0] = s.state;
  CALL(vrax_stream_from_key(&s, 0x123456789ABCDEFull));
  r->stream_states[1] = s.state;
  CALL(vrax_stream_jump(&s, 1000003));
  r->stream_states[2] = s.state;
  CALL(vrax_uniform(&s, FILL, zero, ten, r->f_uniform));
  CALL(vrax_triangular(&s, FILL, zero, third, one, r->f_triangular));
  CALL(vrax_normal(&s, FILL, ten, two, r->f_normal));
  CALL(vrax_lognormal(&s, FILL, ten, two, r->f_lognormal));
  CALL(vrax_beta(&s, FILL, third, two, r->f_beta));
  CALL(vrax_geometric(&s, FILL, third, r->f_geometric));
  CALL(vrax_yes_no(&s, FILL, half, r->f_yes_no));
  CALL(vrax_correlated_normals(&s, FILL, ten, two, mean2, one, corr, r->f_z1, r->f_z2));

  CALL(vrax_statistics(N, NVAR, xs, N, 95.0, r->statistics));
  CALL(vrax_statistics_f64(N, NVAR, xd, N, 95.0, r->statistics_f64));
  CALL(vrax_quantiles(N, xs, NPROP, pd, r->quantiles));
  CALL(vrax_quantiles_f64(N, xd, NPROP, pd, r->quantiles_f64));
  CALL(vrax_histogram(N, xs, K, lo, hi, r->histogram));
  CALL(vrax_histogram_f64(N, xd, K, 0.2, 0.8, r->histogram_f64));
  CALL(vrax_sort(N, ys, r->sorted, r->perm));
  CALL(vrax_sort_f64(N, yd, r->sorted_f64, r->perm_f64));
  CALL(vrax_spearman(N, xs, ys, &r->spearman));
  CALL(vrax_spearman_f64(N, xd, yd, &r->spearman_f64));
  CALL(vrax_convergence(100, N, xs, &r->convergence));
  CALL(vrax_convergence_f64(100, N, xd, &r->convergence_f64));

  /* The keyed generator and the risk toolkit. */
  {
    static const double mvn_mean[2] = {1.0, -2.0}, mvn_cov[4] = {2.0, 0.6, 0.6, 1.0};
    static const double weights[4] = {0.1, 0.2, 0.3, 0.4};
    static const double target[9] = {1.0, 0.9, 0.7, 0.9, 1.0, 0.3, 0.7, 0.3, 1.0};
    static const double spearman_target[4] = {1.0, 0.7, 0.7, 1.0};
    vrax_gen g;
    CALL(vrax_gen_init(&g, 0x0123456789ABCDEFull, 3));
    CALL(vrax_gen_jump(&g, 1000003));
    CALL(vrax_gen_bits(&g, FILL, r->k_bits));
    CALL(vrax_gen_uniform(&g, FILL, -1.0, 3.0, r->k_uniform));
    CALL(vrax_gen_uniform_f32(&g, FILL, -1.0f, 3.0f, r->k_uniform_f32));
    CALL(vrax_gen_integers(&g, FILL, -7, 1000003, r->k_integers));
    CALL(vrax_gen_normal(&g, FILL, 10.0, 2.0, r->k_normal));
    CALL(vrax_gen_normal_f32(&g, FILL, 10.0f, 2.0f, r->k_normal_f32));
    CALL(vrax_gen_exponential(&g, FILL, 3.0, r->k_exponential));
    CALL(vrax_gen_gamma(&g, FILL, 2.5, 1.5, r->k_gamma));
    CALL(vrax_gen_gamma(&g, FILL, 1e-3, 1.0, r->k_tiny_gamma));
    CALL(vrax_gen_beta(&g, FILL, 0.4, 0.6, r->k_beta));
    CALL(vrax_gen_student_t(&g, FILL, 3.5, r->k_student_t));
    CALL(vrax_gen_weibull(&g, FILL, 1.5, 2.0, r->k_weibull));
    CALL(vrax_gen_poisson(&g, FILL, 1000.0, r->k_poisson));
    CALL(vrax_gen_binomial(&g, FILL, 200, 0.3, r->k_binomial));
    CALL(vrax_gen_geometric(&g, FILL, 0.1, r->k_geometric));
    CALL(vrax_gen_choice(&g, FILL, 4, weights, r->k_choice));
    CALL(vrax_gen_permutation(&g, FILL, r->k_permutation));
    CALL(vrax_gen_multivariate_normal(&g, FILL, 2, mvn_mean, mvn_cov, r->k_mvn));
    CALL(vrax_gen_lhs(&g, FILL, 2, r->k_lhs));
    CALL(vrax_nearest_correlation(3, target, r->k_nearest, &r->k_change));
    for (int i = 0; i < 2 * N; ++i) r->k_ranked[i] = xd[i];
    CALL(vrax_rank_correlate(N, 2, r->k_ranked, N, spearman_target));
    CALL(vrax_sensitivity(N, NVAR, xd, N, yd, r->k_sensitivity));
  }

  /* A rejected call: its report formats the rejected value. */
  CALL(vrax_beta(&s, FILL, -0.3f, two, r->f_beta));
  CALL(vrax_error_text(r->error_text, TEXT));
}

/* Data from the library's own fill, with ties and values of both signs. */
static void make_data(void) {
  vrax_stream s;
  vrax_stream_init(&s, 12345);
  vrax_uniform(&s, N * NVAR, -1.0f, 1.0f, xs);
  vrax_uniform(&s, N, 0.0f, 0.5f, ys);
  for (int i = 0; i < N; ++i) ys[i] = (float)(int)((xs[i] + ys[i]) * 20.0f) / 20.0f;
  for (int i = 0; i < N * NVAR; ++i) xd[i] = (double)xs[i] * 1.1 + 1e-3;
  for (int i = 0; i < N; ++i) yd[i] = ys[i];
}

typedef enum { ROUNDING, MXCSR_BITS, TRAPS } Kind;

static void set_setting(Kind kind, int value) {
  switch (kind) {
    case ROUNDING:
      fesetround(value);
      break;
    case MXCSR_BITS:
      _mm_setcsr((_mm_getcsr() | MXCSR_FTZ_DAZ));
      break;
    case TRAPS:
      _mm_setcsr((_mm_getcsr() & ~MXCSR_FLAGS) & ~MXCSR_MASKS);
#if defined(__GLIBC__)
      feenableexcept(FE_ALL_EXCEPT);
#endif
      break;
  }
}

/* The process-ending path: an exit handler run after the library's report
   finds the settings that the caller set. */
static unsigned int ending_bits;
static int ending_reached;
static void check_at_exit(void) {
  if (!ending_reached) return;
  if (control_bits() != ending_bits) {
    printf("settings at the end of the process differ from the caller's\n");
    fflush(stdout);
    _Exit(1);
  }
  printf("settings at the end of the process are the caller's\n");
  fflush(stdout);
  _Exit(0);
}

static int run_ending(void) {
  static const int16_t negative = -1;
  atexit(check_at_exit);
  fesetround(FE_UPWARD);
  _mm_setcsr(_mm_getcsr() | MXCSR_FTZ_DAZ);
  ending_bits = control_bits();
  ending_reached = 1;
  VRAXCNVERR(&negative, &n16, xs); /* ends the process */
  printf("VRAXCNVERR with M = -1 returned\n");
  return 1;
}

/* A call that ends the process while the comparison runs fails the test. */
static int comparing;
static void ended_early(void) {
  if (!comparing) return;
  printf("%s: the process was ended by a call\n", setting_name);
  fflush(stdout);
  _Exit(1);
}

int main(int argc, char **argv) {
  static const struct {
    const char *name;
    Kind kind;
    int value;
  } settings[] = {
      {"round upward", ROUNDING, FE_UPWARD},
      {"round downward", ROUNDING, FE_DOWNWARD},
      {"round toward zero", ROUNDING, FE_TOWARDZERO},
      {"flush-to-zero and denormals-are-zero", MXCSR_BITS, 0},
      {"exceptions unmasked", TRAPS, 0},
  };
  static Results reference, under;
  fenv_t saved;
  if (argc > 1 && strcmp(argv[1], "ending") == 0) {
    make_data();
    return run_ending();
  }
  atexit(ended_early);
  comparing = 1;
  fegetenv(&saved);
  make_data();
  setting_name = "default";
  expected_bits = control_bits();
  compute(&reference);
  if (!(reference.tiny_beta > 0.0f && reference.tiny_beta < 1.0f)) {
    printf("VRAXBETA(1e-39, 1e-39) is not a deviate in (0, 1)\n");
    failed = 1;
  }
  for (size_t k = 0; k < sizeof settings / sizeof settings[0]; ++k) {
    setting_name = settings[k].name;
    set_setting(settings[k].kind, settings[k].value);
    expected_bits = control_bits();
    compute(&under);
    fesetenv(&saved);
    for (size_t f = 0; f < sizeof fields / sizeof fields[0]; ++f) {
      if (memcmp((const char *)&reference + fields[f].offset, (const char *)&under + fields[f].offset,
                 fields[f].size) != 0) {
        printf("%s: %s differs from the default's\n", settings[k].name, fields[f].name);
        failed = 1;
      }
    }
  }
  comparing = 0;
  if (!failed) printf("every result has the default's bits under every setting\n");
  return failed;
}
