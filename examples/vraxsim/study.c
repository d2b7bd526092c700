/* The project-cost study: a task whose duration, crew cost, material price,
   equipment hire, productivity, exchange rates and risk delay are uncertain.
   Every value is drawn from the library's one stream in a fixed order, so a
   seed determines the whole run. */
#include "study.h"

#include <stdio.h>
#include <stdlib.h>

#include "vrax.h"
#include "vraxdll.h"

/* Parameters of the inputs: units are days, currency units per day or per
   unit of material, and exchange rates into the reporting currency. */
static const struct {
  float duration_low, duration_mode, duration_high;   /* triangular, days */
  float productivity_p, productivity_q;               /* beta shape parameters */
  float productivity_base, productivity_span;         /* factor = base + span * beta */
  float crew_mean, crew_sd;                           /* normal, per day */
  float price_mean, price_sd;                         /* lognormal, currency A per unit */
  float material_units;
  float equipment_low, equipment_high;                /* uniform, currency B */
  float rate_a_mean, rate_a_sd, rate_b_mean, rate_b_sd, rate_correlation;
  float risk_probability;                             /* the risk event happens */
  float delay_probability;                            /* geometric delay, days */
} model = {
  40.0f, 55.0f, 90.0f,
  5.0f, 2.0f,
  0.7f, 0.5f,
  4200.0f, 300.0f,
  45.0f, 9.0f,
  1800.0f,
  30000.0f, 45000.0f,
  1.10f, 0.04f, 0.86f, 0.03f, 0.65f,
  0.2f,
  0.1f,
};

const StudyInput study_inputs[INPUT_COUNT] = {
  {"duration (days)", "triangular(40, 55, 90)"},
  {"productivity factor", "0.7 + 0.5 x beta(5, 2)"},
  {"crew cost (per day)", "normal(4200, 300)"},
  {"material price (A/unit)", "lognormal(mean 45, sd 9)"},
  {"equipment hire (B)", "uniform(30000, 45000)"},
  {"exchange rate A", "normal(1.10, 0.04), corr. 0.65"},
  {"exchange rate B", "normal(0.86, 0.03), with A"},
  {"risk delay (days)", "yes/no(0.2) x geometric(0.1)"},
};

const double study_quantile_levels[QUANTILE_COUNT] = {
  0.01, 0.05, 0.10, 0.25, 0.50, 0.75, 0.90, 0.95, 0.99};

/* The draws stay one export call at a time in this order: a fill per input
   would take the stream's values in another order and change the run. */
int study_simulate(int32_t iterations, Sample *out) {
  const int32_t n = iterations; /* COLUMN_COUNT * n stays below 2^31 */
  float *x = malloc(sizeof(float) * (size_t)n * COLUMN_COUNT);
  int32_t i;
  out->iterations = iterations;
  out->sample = x;
  if (x == NULL) return 0;
  for (i = 0; i < n; ++i) {
    float duration, productivity, crew, price, equipment, rate_a, rate_b, delay;
    double days, cost;
    duration = VRAXTRIANG(&model.duration_low, &model.duration_mode, &model.duration_high);
    productivity = (float)(model.productivity_base +
                           model.productivity_span *
                               (double)VRAXBETA(&model.productivity_p, &model.productivity_q));
    crew = VRAXNORMAL(&model.crew_mean, &model.crew_sd);
    price = VRAXLOGNORMAL(&model.price_mean, &model.price_sd);
    equipment = VRAXUNIFORM(&model.equipment_low, &model.equipment_high);
    VRAXCRNORMAL(&model.rate_a_mean, &model.rate_a_sd, &model.rate_b_mean, &model.rate_b_sd,
                 &model.rate_correlation, &rate_a, &rate_b);
    /* The delay is drawn only when the risk event happens. */
    delay = VRAXYESNO(&model.risk_probability) ? (float)VRAXGEOMETRIC(&model.delay_probability)
                                               : 0.0f;
    days = (double)duration / productivity + delay;
    cost = (double)crew * days + (double)model.material_units * price * rate_a +
           (double)equipment * rate_b;
    x[0 * n + i] = duration;
    x[1 * n + i] = productivity;
    x[2 * n + i] = crew;
    x[3 * n + i] = price;
    x[4 * n + i] = equipment;
    x[5 * n + i] = rate_a;
    x[6 * n + i] = rate_b;
    x[7 * n + i] = delay;
    x[COST_COLUMN * n + i] = (float)(cost / 1000.0); /* thousands */
  }
  return 1;
}

void study_release(Sample *sample) {
  free(sample->sample);
  sample->sample = NULL;
}

/* A round class width of at least `span` / 12: 1, 2, 2.5 or 5 times a power
   of ten. */
static double round_width(double span) {
  static const double steps[] = {1.0, 2.0, 2.5, 5.0};
  double scale = 1e-6;
  int k;
  if (!(span > 0.0)) return 1.0;
  for (;;) {
    for (k = 0; k < 4; ++k) {
      if (steps[k] * scale * 12.0 >= span) return steps[k] * scale;
    }
    scale *= 10.0;
  }
}

/* Whole multiples of `width`: the largest at or below `value` */
static long multiples_below(double value, double width) {
  double q = value / width;
  long whole = (long)q; /* |q| stays far inside the range of long here */
  if ((double)whole > q) --whole;
  return whole;
}

/* Round classes over the middle 98 % of the cost, from its first and last
   quantiles; the open classes at both ends take the tails. */
static void choose_classes(Results *out) {
  const double low_q = out->quantiles[0], high_q = out->quantiles[QUANTILE_COUNT - 1];
  const double width = round_width(high_q - low_q);
  const long first = multiples_below(low_q, width);
  const long inner = multiples_below(high_q, width) + 1 - first;
  out->classes = (int32_t)(inner + 2);
  out->hist_low = (float)(first * width);
  out->hist_high = (float)((first + inner) * width);
}

/* Convergence at up to twenty checkpoints spread evenly over the run, the
   first after a tenth of it: each compares the sample at the previous
   checkpoint with the sample at this one.  Returns the number of parts;
   checkpoint k (2 to parts) is at n k / parts. */
static int32_t checkpoint_parts(int32_t n) {
  const int32_t parts = n / 25;
  return parts < MAX_CHECKPOINTS ? parts : MAX_CHECKPOINTS;
}

/* Iterations at checkpoint k and those added since the one before
   (n k <= 20 * 10^7 stays below 2^31). */
static int32_t checkpoint_at(int32_t n, int32_t k, int32_t parts, int32_t *added) {
  const int32_t at = n * k / parts;
  *added = at - n * (k - 1) / parts;
  return at;
}

/* The sixteen exports' reductions, in single precision. */
static void reduce_with_exports(const Sample *sample, Results *out) {
  const int16_t n = (int16_t)sample->iterations;
  const int16_t columns = COLUMN_COUNT, levels = QUANTILE_COUNT, inputs = INPUT_COUNT;
  const float *cost = sample->sample + (size_t)COST_COLUMN * n;
  const int32_t parts = checkpoint_parts(n);
  float stat[STAT_ROWS * COLUMN_COUNT] = {0.0f}, p[QUANTILE_COUNT], q[QUANTILE_COUNT];
  float marks[MAX_CLASSES], tally[MAX_CLASSES], rho[INPUT_COUNT], by_size[INPUT_COUNT];
  int16_t classes, order[INPUT_COUNT];
  int32_t i, k;

  VRAXSTAT(&n, &columns, sample->sample, &n, stat);
  for (i = 0; i < STAT_ROWS * COLUMN_COUNT; ++i) out->stat[i] = stat[i];
  for (i = 0; i < QUANTILE_COUNT; ++i) p[i] = (float)study_quantile_levels[i];
  VRAXQTIL(&n, cost, &levels, p, q);
  for (i = 0; i < QUANTILE_COUNT; ++i) out->quantiles[i] = q[i];

  choose_classes(out);
  classes = (int16_t)out->classes;
  VRAXHIST(&n, cost, &out->hist_low, &out->hist_high, &classes, marks, tally);
  for (i = 0; i < out->classes; ++i) out->tally[i] = (int64_t)tally[i];

  for (i = 0; i < INPUT_COUNT; ++i) rho[i] = VRAXSPEAR(&n, sample->sample + (size_t)i * n, cost);
  VRAXSORT(&inputs, rho, by_size, order);
  for (i = 0; i < INPUT_COUNT; ++i) {
    out->rho[i] = rho[i];
    out->rho_by_size[i] = by_size[i];
    out->rho_order[i] = order[i] - 1;
  }

  out->checkpoints = 0;
  for (k = 2; k <= parts; ++k) {
    int32_t added;
    const int16_t at = (int16_t)checkpoint_at(n, k, parts, &added), m = (int16_t)added;
    out->checkpoint_at[out->checkpoints] = at;
    out->change[out->checkpoints] = VRAXCNVERR(&m, &at, cost);
    ++out->checkpoints;
  }
}

/* Returns 1 for VRAX_OK; else prints the library's report of the failed
   call and returns 0. */
static int succeeded(int32_t status) {
  char report[1024];
  if (status == VRAX_OK) return 1;
  vrax_error_text(report, sizeof report);
  fprintf(stderr, "vraxsim: a reduction failed with status %d:%s\n", (int)status, report);
  return 0;
}

/* The reductions of vrax.h: any count, in double precision. */
static int reduce_with_modern(const Sample *sample, Results *out) {
  const int32_t n = sample->iterations;
  const float *cost = sample->sample + (size_t)COST_COLUMN * n;
  const int32_t parts = checkpoint_parts(n);
  int32_t i, k;

  if (!succeeded(vrax_statistics(n, COLUMN_COUNT, sample->sample, n, 95.0, out->stat)) ||
      !succeeded(vrax_quantiles(n, cost, QUANTILE_COUNT, study_quantile_levels, out->quantiles))) {
    return 0;
  }

  choose_classes(out);
  if (!succeeded(vrax_histogram(n, cost, out->classes, out->hist_low, out->hist_high,
                                out->tally))) {
    return 0;
  }

  for (i = 0; i < INPUT_COUNT; ++i) {
    if (!succeeded(vrax_spearman(n, sample->sample + (size_t)i * n, cost, &out->rho[i]))) return 0;
  }
  if (!succeeded(vrax_sort_f64(INPUT_COUNT, out->rho, out->rho_by_size, out->rho_order))) return 0;

  out->checkpoints = 0;
  for (k = 2; k <= parts; ++k) {
    int32_t added;
    const int32_t at = checkpoint_at(n, k, parts, &added);
    out->checkpoint_at[out->checkpoints] = at;
    if (!succeeded(vrax_convergence(added, at, cost, &out->change[out->checkpoints]))) return 0;
    ++out->checkpoints;
  }
  return 1;
}

int study_reduce(const Sample *sample, Results *out) {
  /* Runs whose counts the exports take (up to 32767) are reduced by the
     exports, so that their reports stay what they always were.  The double
     precision of vrax.h prints other digits: over 300 seeds at each of 100,
     1000, 5000, 20000 and 32767 iterations, the inputs' means or sds in
     nearly every report, the cost's statistics in 11 to 87 % of them and
     the convergence table in 9 to 46 %, whether or not its results are
     rounded to REAL first, since the exports' REAL results are off by
     several units in the last place.  Longer runs are reduced by vrax.h. */
  if (sample->iterations <= EXPORT_MAX_COUNT) {
    reduce_with_exports(sample, out);
    return 1;
  }
  return reduce_with_modern(sample, out);
}
