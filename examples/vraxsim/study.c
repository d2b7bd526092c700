/* The project-cost study: a task whose duration, crew cost, material price,
   equipment hire, productivity, exchange rates and risk delay are uncertain.
   Every value is drawn from the library's one stream in a fixed order, so a
   seed determines the whole run. */
#include "study.h"

#include <stdlib.h>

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

const float study_quantile_levels[QUANTILE_COUNT] = {
  0.01f, 0.05f, 0.10f, 0.25f, 0.50f, 0.75f, 0.90f, 0.95f, 0.99f};

int study_simulate(int16_t iterations, Sample *out) {
  const int n = iterations;
  float *x = malloc(sizeof(float) * (size_t)n * COLUMN_COUNT);
  int i;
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

/* Convergence at up to twenty checkpoints spread evenly over the run, the
   first after a tenth of it: each compares the sample at the previous
   checkpoint with the sample at this one. */
static void check_convergence(const Sample *sample, Results *out) {
  const int n = sample->iterations;
  const float *cost = sample->sample + (size_t)COST_COLUMN * n;
  int parts = n / 25, k;
  if (parts > MAX_CHECKPOINTS) parts = MAX_CHECKPOINTS;
  out->checkpoints = 0;
  for (k = 2; k <= parts; ++k) {
    const int16_t at = (int16_t)(n * k / parts);
    const int16_t added = (int16_t)(at - n * (k - 1) / parts);
    out->checkpoint_at[out->checkpoints] = at;
    out->change[out->checkpoints] = VRAXCNVERR(&added, &at, cost);
    ++out->checkpoints;
  }
}

void study_reduce(const Sample *sample, Results *out) {
  const int16_t n = sample->iterations;
  const int16_t columns = COLUMN_COUNT, levels = QUANTILE_COUNT;
  const int16_t inputs = INPUT_COUNT;
  const float *cost = sample->sample + (size_t)COST_COLUMN * n;
  double width, low_q, high_q;
  long first, inner;
  int i;

  VRAXSTAT(&n, &columns, sample->sample, &n, out->stat);
  VRAXQTIL(&n, cost, &levels, study_quantile_levels, out->quantiles);

  /* Round classes over the middle 98 % of the cost; the open classes at
     both ends take the tails. */
  low_q = out->quantiles[0];
  high_q = out->quantiles[QUANTILE_COUNT - 1];
  width = round_width(high_q - low_q);
  first = multiples_below(low_q, width);
  inner = multiples_below(high_q, width) + 1 - first;
  out->classes = (int16_t)(inner + 2);
  out->hist_low = (float)(first * width);
  out->hist_high = (float)((first + inner) * width);
  VRAXHIST(&n, cost, &out->hist_low, &out->hist_high, &out->classes, out->marks, out->tally);

  for (i = 0; i < INPUT_COUNT; ++i) {
    out->rho[i] = VRAXSPEAR(&n, sample->sample + (size_t)i * n, cost);
  }
  VRAXSORT(&inputs, out->rho, out->rho_by_size, out->rho_order);

  check_convergence(sample, out);
}
