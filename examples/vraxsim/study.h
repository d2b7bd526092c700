/* The project-cost study of vraxsim: its uncertain inputs, the simulation
   loop that draws them, and the reduction of the simulated cost. */
#ifndef VRAXSIM_STUDY_H
#define VRAXSIM_STUDY_H

#include <stdint.h>

enum {
  INPUT_COUNT = 8,               /* uncertain inputs, columns 0..7 of the sample */
  COST_COLUMN = INPUT_COUNT,     /* the simulated cost, the last column */
  COLUMN_COUNT = INPUT_COUNT + 1,
  STAT_ROWS = 15,                /* rows of one statistics column */
  QUANTILE_COUNT = 9,
  MAX_CLASSES = 15,              /* histogram: an open class at each end, 13 between */
  MAX_CHECKPOINTS = 20,
  MIN_ITERATIONS = 100,
  MAX_ITERATIONS = 10000000,
  EXPORT_MAX_COUNT = 32767       /* the sixteen exports take 16-bit counts */
};

/* Rows of a statistics column (0-based here). */
enum {
  STAT_MEAN = 0, STAT_VARIANCE = 1, STAT_SD = 2, STAT_SKEWNESS = 3, STAT_KURTOSIS = 4,
  STAT_MIN = 5, STAT_MAX = 6, STAT_RANGE = 7, STAT_CV = 8, STAT_COUNT = 9,
  STAT_MEAN_LOW = 10, STAT_MEAN_HIGH = 11, STAT_VAR_LOW = 12, STAT_VAR_HIGH = 13
};

typedef struct {
  const char *name;   /* what the input is, with its unit */
  const char *law;    /* the distribution it is drawn from */
} StudyInput;

extern const StudyInput study_inputs[INPUT_COUNT];
extern const double study_quantile_levels[QUANTILE_COUNT];

typedef struct {
  int32_t iterations;
  float *sample;      /* COLUMN_COUNT columns of `iterations` rows, column-major */
} Sample;

/* The results of either interface's reductions, held as double (the
   exports' REAL results converted exactly). */
typedef struct {
  double stat[STAT_ROWS * COLUMN_COUNT]; /* column J: statistics of column J */
  double quantiles[QUANTILE_COUNT];
  int32_t classes;                       /* histogram classes, open ends included */
  float hist_low, hist_high;             /* limits of the inner classes */
  int64_t tally[MAX_CLASSES];            /* iterations in each class */
  double rho[INPUT_COUNT];               /* rank correlation of input I with the cost */
  double rho_by_size[INPUT_COUNT];       /* rho ordered by increasing absolute value */
  int64_t rho_order[INPUT_COUNT];        /* rho_by_size[I] = rho[rho_order[I]] */
  int32_t checkpoints;                   /* the first after a tenth of the run */
  int32_t checkpoint_at[MAX_CHECKPOINTS];
  double change[MAX_CHECKPOINTS];        /* convergence measure at each checkpoint */
} Results;

/* Draws `iterations` rows of inputs and their cost from the stream as it
   stands; returns 0 when the storage cannot be obtained. */
int study_simulate(int32_t iterations, Sample *out);
void study_release(Sample *sample);
/* Reduces a simulated sample: statistics of every column, quantiles, the
   histogram and the convergence of the cost, and the rank correlations.
   Returns 0, after printing the library's report to standard error, when a
   reduction fails. */
int study_reduce(const Sample *sample, Results *out);

#endif
