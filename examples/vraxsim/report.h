/* The text report and the SVG picture of one vraxsim run. */
#ifndef VRAXSIM_REPORT_H
#define VRAXSIM_REPORT_H

#include <stdint.h>
#include <stdio.h>

#include "keyed.h"
#include "study.h"

typedef struct {
  int32_t seed;        /* the seed the run started from */
  int clock_seed;      /* 1 when the seed came from the clock */
  int32_t final_state; /* the stream's seed after the run */
  float tolerance;     /* convergence tolerance, in standard deviations */
  /* The keyed generator's runs (NULL plan: the Lehmer stream's report). */
  const KeyedPlan *plan;
  const KeyedResults *extra;
} RunInfo;

/* Index of the first checkpoint from which the convergence measure stays
   below the tolerance, or -1 when the last checkpoint is not below it. */
int converged_from(const Results *results, float tolerance);

void report_print(FILE *out, const RunInfo *run, const Sample *sample, const Results *results);
/* Writes the histogram and the convergence curve to `out`, a file opened
   for binary writing, and closes it; returns 0 on failure. */
int svg_write(FILE *out, const RunInfo *run, const Sample *sample, const Results *results);

#endif
