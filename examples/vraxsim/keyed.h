/* The study drawn with the keyed generator of vrax.h: random sampling, each
   input on its own stream of the seed, or Latin hypercube designs mapped
   through the inputs' quantile functions; rank correlations among the
   inputs by Iman and Conover; the rank-based sensitivity measures. */
#ifndef VRAXSIM_KEYED_H
#define VRAXSIM_KEYED_H

#include <stdint.h>

#include "study.h"

enum {
  SAMPLING_RANDOM = 0,
  SAMPLING_LHS = 1,
  KEYED_STREAMS = 9,            /* streams 0..8 of the seed in random sampling */
  SENSITIVITY_MAX_ROWS = 10000000,
  LHS_STATS = 4                 /* mean, P10, P50, P90 over the replicates */
};

/* The exchange rates' built-in correlation 0.65 of their normal draws, as a
   rank correlation: (6 / pi) asin(0.65 / 2). */
#define RATE_RANK_CORRELATION 0.6307245050598227

typedef struct {
  int sampling;
  int32_t replicates;                      /* designs of a Latin hypercube run */
  int correlated;                          /* 1: --correlations was given */
  double target[INPUT_COUNT * INPUT_COUNT]; /* rank correlations, (i, j) at i + j d */
  int listed[INPUT_COUNT * INPUT_COUNT];   /* 1: the pair came from the file */
} KeyedPlan;

typedef struct {
  double sensitivity[4 * INPUT_COUNT + 1]; /* vrax_sensitivity's table */
  int64_t sensitivity_rows, sensitivity_step;
  double achieved[INPUT_COUNT * INPUT_COUNT]; /* Spearman matrix of listed pairs */
  double lhs[5 * LHS_STATS];               /* vrax_lhs_replicates' result */
  char warning[512];                       /* the repair warning, "" when none */
  uint64_t position;                       /* of each stream after the run */
} KeyedResults;

/* Reads a file of "NAME NAME VALUE" lines into plan->target; prints the
   error and returns 0 for a file that cannot be read or a bad line. */
int keyed_read_correlations(const char *path, KeyedPlan *plan);
/* Sets the target to the built-in correlations (none but the rates'). */
void keyed_default_targets(KeyedPlan *plan);

/* Bytes of memory a run of `iterations` needs beyond the fixed amount. */
double keyed_bytes(int32_t iterations, const KeyedPlan *plan);

/* Draws the sample with the keyed generator of `seed`; returns 0 when the
   storage cannot be obtained or a call fails (after printing why). */
int keyed_simulate(uint64_t seed, int32_t iterations, const KeyedPlan *plan, Sample *out,
                   KeyedResults *extra);
/* The sensitivity measures, the achieved rank correlations and the
   replicates' spread; returns 0 after printing why when a call fails. */
int keyed_reduce(const Sample *sample, const KeyedPlan *plan, KeyedResults *extra);

#endif
