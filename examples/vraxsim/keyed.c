/* The project-cost study drawn with the keyed generator (Philox4x32-10).
   Random sampling gives input k the stream k of the seed (k = 0..7 in the
   order of the report; the risk event's geometric delay takes stream 8, and
   exchange rate B combines its own normal draw with rate A's), and value i
   of every input comes from position i of its stream, so the run does not
   depend on how its fills are split.  Latin hypercube sampling takes one
   design of eight columns a replicate from stream 0, the replicates at
   successive positions, and maps column k through input k's quantile
   function. */
#include "keyed.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrax.h"

/* The parameters of study.c's model, in double precision. */
enum { MATERIAL_UNITS = 1800, CHUNK = 65536 };
static const double duration_low = 40.0, duration_mode = 55.0, duration_high = 90.0;
static const double productivity_base = 0.7, productivity_span = 0.5;
static const double crew_mean = 4200.0, crew_sd = 300.0;
static const double price_mean = 45.0, price_sd = 9.0;
static const double equipment_low = 30000.0, equipment_high = 45000.0;
static const double rate_a_mean = 1.10, rate_a_sd = 0.04, rate_b_mean = 0.86, rate_b_sd = 0.03;
static const double rate_correlation = 0.65;
static const double risk_probability = 0.2, delay_probability = 0.1;

enum { DURATION, PRODUCTIVITY, CREW, PRICE, EQUIPMENT, RATE_A, RATE_B, DELAY };

/* ---- Quantile functions (inversion) ---------------------------------- */

static double poly7(const double *a, double r) {
  double s = a[7];
  int k;
  for (k = 6; k >= 0; --k) s = s * r + a[k];
  return s;
}

/* The standard normal quantile by Wichura's algorithm AS 241 (PPND16),
   relative error about 1e-16; 0 < p < 1. */
static double normal_quantile(double p) {
  static const double a[8] = {3.3871328727963666080e0, 1.3314166789178437745e+2,
                              1.9715909503065514427e+3, 1.3731693765509461125e+4,
                              4.5921953931549871457e+4, 6.7265770927008700853e+4,
                              3.3430575583588128105e+4, 2.5090809287301226727e+3};
  static const double b[8] = {1.0, 4.2313330701600911252e+1, 6.8718700749205790830e+2,
                              5.3941960214247511077e+3, 2.1213794301586595867e+4,
                              3.9307895800092710610e+4, 2.8729085735721942674e+4,
                              5.2264952788528545610e+3};
  static const double c[8] = {1.42343711074968357734e0, 4.63033784615654529590e0,
                              5.76949722146069140550e0, 3.64784832476320460504e0,
                              1.27045825245236838258e0, 2.41780725177450611770e-1,
                              2.27238449892691845833e-2, 7.74545014278341407640e-4};
  static const double d[8] = {1.0, 2.05319162663775882187e0, 1.67638483018380384940e0,
                              6.89767334985100004550e-1, 1.48103976427480074590e-1,
                              1.51986665636164571966e-2, 5.47593808499534494600e-4,
                              1.05075007164441684324e-9};
  static const double e[8] = {6.65790464350110377720e0, 5.46378491116411436990e0,
                              1.78482653991729133580e0, 2.96560571828504891230e-1,
                              2.65321895265761230930e-2, 1.24266094738807843860e-3,
                              2.71155556874348757815e-5, 2.01033439929228813265e-7};
  static const double f[8] = {1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1,
                              1.48753612908506148525e-2, 7.86869131145613259100e-4,
                              1.84631831751005468180e-5, 1.42151175831644588870e-7,
                              2.04426310338993978564e-15};
  const double q = p - 0.5;
  double r, z;
  if (fabs(q) <= 0.425) {
    r = 0.180625 - q * q;
    return q * poly7(a, r) / poly7(b, r);
  }
  r = sqrt(-log(q < 0.0 ? p : 1.0 - p));
  if (r <= 5.0) {
    r -= 1.6;
    z = poly7(c, r) / poly7(d, r);
  } else {
    r -= 5.0;
    z = poly7(e, r) / poly7(f, r);
  }
  return q < 0.0 ? -z : z;
}

static double triangular_quantile(double u) {
  const double span = duration_high - duration_low;
  if (u * span < duration_mode - duration_low) {
    return duration_low + sqrt(u * span * (duration_mode - duration_low));
  }
  return duration_high - sqrt((1.0 - u) * span * (duration_high - duration_mode));
}

/* beta(5, 2): F(x) = 6 x^5 - 5 x^6, inverted by Newton's method kept inside
   a bisection bracket, to a few units in the last place. */
static double beta52_quantile(double u) {
  double lo = 0.0, hi = 1.0, x = 0.75;
  int k;
  for (k = 0; k < 100; ++k) {
    const double x4 = x * x * x * x;
    const double fx = x4 * x * (6.0 - 5.0 * x) - u;
    const double slope = 30.0 * x4 * (1.0 - x);
    double next;
    if (fx < 0.0) lo = x; else hi = x;
    next = slope > 0.0 ? x - fx / slope : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (next == x || hi - lo <= 1e-16) return next;
    x = next;
  }
  return x;
}

/* The risk delay: 0 with probability 1 - 0.2, else geometric(0.1) from 1,
   so F(k) = 0.8 + 0.2 (1 - 0.9^k); the smallest k with F(k) >= u, found by
   multiplying out 0.9^k (exact steps, the same on every build). */
static double delay_quantile(double u) {
  double tail = 1.0, k = 0.0;
  if (u <= 1.0 - risk_probability) return 0.0;
  while ((1.0 - risk_probability) + risk_probability * (1.0 - tail) < u && k < 2000.0) {
    tail *= 1.0 - delay_probability;
    k += 1.0;
  }
  return k;
}

/* The lognormal's parameters from its mean and sd. */
static void lognormal_parameters(double *mu, double *sigma) {
  const double s2 = log(1.0 + (price_sd / price_mean) * (price_sd / price_mean));
  *sigma = sqrt(s2);
  *mu = log(price_mean) - 0.5 * s2;
}

/* ---- Correlations file ------------------------------------------------ */

void keyed_default_targets(KeyedPlan *plan) {
  int i;
  for (i = 0; i < INPUT_COUNT * INPUT_COUNT; ++i) {
    plan->target[i] = i % (INPUT_COUNT + 1) == 0 ? 1.0 : 0.0;
    plan->listed[i] = 0;
  }
  plan->target[RATE_A + RATE_B * INPUT_COUNT] = RATE_RANK_CORRELATION;
  plan->target[RATE_B + RATE_A * INPUT_COUNT] = RATE_RANK_CORRELATION;
}

/* The input whose name starts `text` and is followed by a blank, or -1. */
static int name_at(const char *text, size_t *length) {
  int k;
  for (k = 0; k < INPUT_COUNT; ++k) {
    const size_t n = strlen(study_inputs[k].name);
    if (strncmp(text, study_inputs[k].name, n) == 0 && (text[n] == ' ' || text[n] == '\t')) {
      *length = n;
      return k;
    }
  }
  return -1;
}

static const char *skip_blanks(const char *s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

static int bad_line(const char *path, int line, const char *message, const char *got) {
  fprintf(stderr, "vraxsim: %s, line %d: %s", path, line, message);
  if (got != NULL) fprintf(stderr, " (got '%s')", got);
  fprintf(stderr, "\n");
  return 0;
}

/* One line: NAME NAME VALUE, the names as the report prints them (they
   hold blanks, so each is matched against the inputs' names); blank lines
   and lines from '#' are skipped. */
static int read_line(const char *path, int number, char *text, KeyedPlan *plan) {
  const char *s;
  char *end;
  size_t length;
  int first, second;
  double value;
  text[strcspn(text, "\r\n")] = '\0';
  s = skip_blanks(text);
  if (*s == '\0' || *s == '#') return 1;
  if ((first = name_at(s, &length)) < 0) {
    return bad_line(path, number, "the line does not start with an input's name", s);
  }
  s = skip_blanks(s + length);
  if ((second = name_at(s, &length)) < 0) {
    return bad_line(path, number, "the second name is not an input's name", s);
  }
  s = skip_blanks(s + length);
  errno = 0;
  value = strtod(s, &end);
  if (end == s || *skip_blanks(end) != '\0' || errno != 0) {
    return bad_line(path, number, "a line is NAME NAME VALUE; the value is not a number", s);
  }
  if (!(value >= -1.0 && value <= 1.0)) {
    return bad_line(path, number, "the value must be from -1 to 1", s);
  }
  if (first == second) return bad_line(path, number, "the two names are the same input", NULL);
  if (plan->listed[first + second * INPUT_COUNT] &&
      plan->target[first + second * INPUT_COUNT] != value) {
    return bad_line(path, number, "the pair is given twice with different values", NULL);
  }
  plan->target[first + second * INPUT_COUNT] = value;
  plan->target[second + first * INPUT_COUNT] = value;
  plan->listed[first + second * INPUT_COUNT] = 1;
  plan->listed[second + first * INPUT_COUNT] = 1;
  return 1;
}

int keyed_read_correlations(const char *path, KeyedPlan *plan) {
  char text[1024];
  int number = 0, ok = 1;
  FILE *in = fopen(path, "r");
  if (in == NULL) {
    fprintf(stderr, "vraxsim: cannot read %s: %s\n", path, strerror(errno));
    return 0;
  }
  while (ok && fgets(text, sizeof text, in) != NULL) ok = read_line(path, ++number, text, plan);
  fclose(in);
  plan->correlated = 1;
  return ok;
}

/* ---- Simulation ------------------------------------------------------- */

double keyed_bytes(int32_t iterations, const KeyedPlan *plan) {
  const double n = iterations;
  /* the float sample, and the double inputs while they are reordered */
  double bytes = sizeof(float) * COLUMN_COUNT * n;
  if (plan->sampling == SAMPLING_LHS) {
    bytes += 2.0 * sizeof(double) * INPUT_COUNT * (n / plan->replicates);
  } else if (plan->correlated) {
    bytes += sizeof(double) * INPUT_COUNT * n;
  }
  return bytes;
}

static int call_ok(int32_t status, const char *what) {
  char report[1024];
  if (status == VRAX_OK) return 1;
  vrax_error_text(report, sizeof report);
  fprintf(stderr, "vraxsim: %s failed with status %d:%s\n", what, (int)status, report);
  return 0;
}

/* The cost of one row, in thousands. */
static double cost_of(const double *v) {
  const double days = v[DURATION] / v[PRODUCTIVITY] + v[DELAY];
  return (v[CREW] * days + MATERIAL_UNITS * v[PRICE] * v[RATE_A] + v[EQUIPMENT] * v[RATE_B]) /
         1000.0;
}

/* Stores rows first .. first + m - 1 of the sample from the double columns
   x (column k at x[k ldx]). */
static void store_rows(const double *x, int64_t ldx, int32_t m, int32_t first, Sample *out) {
  const int32_t n = out->iterations;
  int32_t i;
  int k;
  for (i = 0; i < m; ++i) {
    double v[INPUT_COUNT];
    for (k = 0; k < INPUT_COUNT; ++k) {
      v[k] = x[(size_t)k * ldx + i];
      out->sample[(size_t)k * n + first + i] = (float)v[k];
    }
    out->sample[(size_t)COST_COLUMN * n + first + i] = (float)cost_of(v);
  }
}

/* Iman and Conover's reordering toward the plan's targets; keeps the
   library's warning when it repairs the target. */
static int reorder(int32_t m, double *x, const KeyedPlan *plan, KeyedResults *extra) {
  const int32_t status = vrax_rank_correlate(m, INPUT_COUNT, x, m, plan->target);
  if (status == VRAX_OK && extra->warning[0] == '\0') {
    vrax_error_text(extra->warning, sizeof extra->warning);
  }
  return call_ok(status, "vrax_rank_correlate");
}

/* Random sampling: the inputs of rows first .. first + m - 1 into x. */
static int draw_rows(vrax_gen *g, int32_t m, double *x, int64_t ldx) {
  double mu, sigma, *z = x + (size_t)RATE_B * ldx;
  int32_t *event = malloc(sizeof(int32_t) * (size_t)m);
  int64_t *delay = malloc(sizeof(int64_t) * (size_t)m);
  int32_t i;
  int ok = event != NULL && delay != NULL;
  lognormal_parameters(&mu, &sigma);
  ok = ok &&
       call_ok(vrax_gen_triangular(&g[DURATION], m, duration_low, duration_mode, duration_high,
                                   x + (size_t)DURATION * ldx), "vrax_gen_triangular") &&
       call_ok(vrax_gen_uniform(&g[PRODUCTIVITY], m, 0.0, 1.0, x + (size_t)PRODUCTIVITY * ldx),
               "vrax_gen_uniform") &&
       call_ok(vrax_gen_normal(&g[CREW], m, crew_mean, crew_sd, x + (size_t)CREW * ldx),
               "vrax_gen_normal") &&
       call_ok(vrax_gen_lognormal(&g[PRICE], m, mu, sigma, x + (size_t)PRICE * ldx),
               "vrax_gen_lognormal") &&
       call_ok(vrax_gen_uniform(&g[EQUIPMENT], m, equipment_low, equipment_high,
                                x + (size_t)EQUIPMENT * ldx), "vrax_gen_uniform") &&
       call_ok(vrax_gen_normal(&g[RATE_A], m, 0.0, 1.0, x + (size_t)RATE_A * ldx),
               "vrax_gen_normal") &&
       call_ok(vrax_gen_normal(&g[RATE_B], m, 0.0, 1.0, z), "vrax_gen_normal") &&
       call_ok(vrax_gen_bernoulli(&g[DELAY], m, risk_probability, event), "vrax_gen_bernoulli") &&
       call_ok(vrax_gen_geometric(&g[DELAY + 1], m, delay_probability, delay),
               "vrax_gen_geometric");
  if (ok) {
    const double tail = sqrt(1.0 - rate_correlation * rate_correlation);
    for (i = 0; i < m; ++i) {
      const double za = x[(size_t)RATE_A * ldx + i];
      /* beta(5, 2) has no keyed sampler here: the uniform is inverted. */
      x[(size_t)PRODUCTIVITY * ldx + i] =
          productivity_base + productivity_span * beta52_quantile(x[(size_t)PRODUCTIVITY * ldx + i]);
      x[(size_t)RATE_A * ldx + i] = rate_a_mean + rate_a_sd * za;
      z[i] = rate_b_mean + rate_b_sd * (rate_correlation * za + tail * z[i]);
      x[(size_t)DELAY * ldx + i] = event[i] ? (double)delay[i] : 0.0;
    }
  }
  free(event);
  free(delay);
  return ok;
}

/* Latin hypercube sampling: column k of the design through input k's
   quantile function, in place. */
static void invert_design(int32_t m, double *x) {
  double mu, sigma;
  int32_t i;
  lognormal_parameters(&mu, &sigma);
  for (i = 0; i < m; ++i) {
    double *u[INPUT_COUNT];
    int k;
    for (k = 0; k < INPUT_COUNT; ++k) {
      u[k] = &x[(size_t)k * m + i];
      if (*u[k] <= 0.0) *u[k] = 0x1p-60; /* the lowest stratum's edge */
    }
    *u[DURATION] = triangular_quantile(*u[DURATION]);
    *u[PRODUCTIVITY] = productivity_base + productivity_span * beta52_quantile(*u[PRODUCTIVITY]);
    *u[CREW] = crew_mean + crew_sd * normal_quantile(*u[CREW]);
    *u[PRICE] = exp(mu + sigma * normal_quantile(*u[PRICE]));
    *u[EQUIPMENT] = equipment_low + (equipment_high - equipment_low) * *u[EQUIPMENT];
    *u[RATE_A] = rate_a_mean + rate_a_sd * normal_quantile(*u[RATE_A]);
    *u[RATE_B] = rate_b_mean + rate_b_sd * normal_quantile(*u[RATE_B]);
    *u[DELAY] = delay_quantile(*u[DELAY]);
  }
}

static int simulate_random(uint64_t seed, const KeyedPlan *plan, Sample *out,
                           KeyedResults *extra) {
  const int32_t n = out->iterations;
  const int whole = plan->correlated; /* reordering needs every row at once */
  const int32_t step = whole ? n : (n < CHUNK ? n : CHUNK);
  vrax_gen g[KEYED_STREAMS];
  double *x = malloc(sizeof(double) * INPUT_COUNT * (size_t)step);
  int32_t first;
  uint32_t k;
  int ok = x != NULL;
  if (x == NULL) fprintf(stderr, "vraxsim: cannot obtain the memory for the inputs\n");
  for (k = 0; k < KEYED_STREAMS; ++k) vrax_gen_init(&g[k], seed, k);
  for (first = 0; ok && first < n; first += step) {
    const int32_t m = n - first < step ? n - first : step;
    ok = draw_rows(g, m, x, m) && (!whole || reorder(m, x, plan, extra));
    if (ok) store_rows(x, m, m, first, out);
  }
  extra->position = g[0].position;
  free(x);
  return ok;
}

static int simulate_lhs(uint64_t seed, const KeyedPlan *plan, Sample *out, KeyedResults *extra) {
  const int32_t m = out->iterations / plan->replicates;
  vrax_gen g;
  double *x = malloc(sizeof(double) * INPUT_COUNT * (size_t)m);
  int32_t r;
  int ok = x != NULL;
  if (x == NULL) fprintf(stderr, "vraxsim: cannot obtain the memory for the designs\n");
  vrax_gen_init(&g, seed, 0);
  for (r = 0; ok && r < plan->replicates; ++r) {
    ok = call_ok(vrax_gen_lhs(&g, m, INPUT_COUNT, x), "vrax_gen_lhs");
    if (ok) invert_design(m, x);
    ok = ok && reorder(m, x, plan, extra);
    if (ok) store_rows(x, m, m, r * m, out);
  }
  extra->position = g.position;
  free(x);
  return ok;
}

int keyed_simulate(uint64_t seed, int32_t iterations, const KeyedPlan *plan, Sample *out,
                   KeyedResults *extra) {
  out->iterations = iterations;
  out->sample = malloc(sizeof(float) * (size_t)iterations * COLUMN_COUNT);
  extra->warning[0] = '\0';
  if (out->sample == NULL) return 0;
  return plan->sampling == SAMPLING_LHS ? simulate_lhs(seed, plan, out, extra)
                                        : simulate_random(seed, plan, out, extra);
}

/* ---- Reductions ------------------------------------------------------- */

int keyed_reduce(const Sample *sample, const KeyedPlan *plan, KeyedResults *extra) {
  static const double levels[LHS_STATS - 1] = {0.10, 0.50, 0.90};
  const int32_t n = sample->iterations;
  const float *cost = sample->sample + (size_t)COST_COLUMN * n;
  /* Beyond 10^7 iterations the measures come from every step-th row. */
  const int64_t step = (n + SENSITIVITY_MAX_ROWS - 1) / SENSITIVITY_MAX_ROWS;
  const int64_t rows = (n + step - 1) / step;
  double *x = malloc(sizeof(double) * (size_t)rows * COLUMN_COUNT);
  int64_t i;
  int j, k, ok;
  if (x == NULL) {
    fprintf(stderr, "vraxsim: cannot obtain the memory for the sensitivity measures\n");
    return 0;
  }
  for (j = 0; j < COLUMN_COUNT; ++j) {
    for (i = 0; i < rows; ++i) x[j * rows + i] = sample->sample[(size_t)j * n + i * step];
  }
  extra->sensitivity_rows = rows;
  extra->sensitivity_step = step;
  ok = call_ok(vrax_sensitivity(rows, INPUT_COUNT, x, rows, x + (size_t)COST_COLUMN * rows,
                                extra->sensitivity),
               "vrax_sensitivity");
  free(x);
  for (j = 0; ok && j < INPUT_COUNT; ++j) {
    for (k = 0; ok && k < INPUT_COUNT; ++k) {
      double rho = j == k ? 1.0 : 0.0;
      if (j < k && plan->listed[j + k * INPUT_COUNT]) {
        ok = call_ok(vrax_spearman(n, sample->sample + (size_t)j * n,
                                   sample->sample + (size_t)k * n, &rho),
                     "vrax_spearman");
      }
      extra->achieved[j + k * INPUT_COUNT] = rho;
    }
  }
  if (ok && plan->sampling == SAMPLING_LHS) {
    double *y = malloc(sizeof(double) * (size_t)n);
    if (y == NULL) return 0;
    for (i = 0; i < n; ++i) y[i] = cost[i];
    ok = call_ok(vrax_lhs_replicates(plan->replicates, n / plan->replicates, y, LHS_STATS - 1,
                                     levels, 95.0, extra->lhs),
                 "vrax_lhs_replicates");
    free(y);
  }
  return ok;
}
