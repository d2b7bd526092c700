/* The text report of a vraxsim run: seed, inputs, the statistics and
   quantiles of the cost, a histogram drawn with bars of '#', the inputs
   ranked by rank correlation, and the convergence table. */
#include "report.h"

#include <math.h>

/* Prints the finished results of a run as fixed-width text, section by section. report_print calls
   one static printer per section, and these read Results without changing it; the shared helpers
   pick a statistics column, size number columns and draw bars. converged_from is also used by the
   SVG picture, so both mark the same checkpoint. The results must be fully reduced before
   printing. BAR_WIDTH is the length in characters of the bar for the fullest histogram class or
   for a correlation of 1. */
enum { BAR_WIDTH = 50 };

int converged_from(const Results *results, float tolerance) {
  /* Scans backwards, so an early dip does not count: with tolerance 0.02 and changes 0.03, 0.01,
     0.03, 0.01, 0.015 it stops at index 3, not 1. A change equal to the tolerance is not below it. */
  int i = results->checkpoints;
  while (i > 0 && results->change[i - 1] < tolerance) --i;
  /* An i still at the count means the last checkpoint failed, or there were none. */
  return i < results->checkpoints ? i : -1;
}

/* Statistics are stored column after column, 15 rows each, so the cost in column 8 starts at
   element 120. */
static const double *column_stat(const Results *results, int column) {
  return results->stat + (size_t)column * STAT_ROWS;
}

static void bar(FILE *out, char mark, double length) {
  /* Adding 0.5 before the cast rounds to the nearest whole mark; a length under 0.5 draws nothing. */
  int i, n = (int)(length + 0.5);
  for (i = 0; i < n; ++i) fputc(mark, out);
}

/* The width of a column of whole numbers up to `largest`, at least 6. */
static int column_width(int64_t largest) {
  int width = 1;
  /* One digit per division by ten: 1234567 gives 7, while 500 gives 3 and is raised to 6. */
  for (; largest >= 10; largest /= 10) ++width;
  return width > 6 ? width : 6;
}

static void print_inputs(FILE *out, const Results *results) {
  int i;
  /* The word "Inputs" and 28 blanks fill the 34 characters that the indent and name take in the
     rows below. */
  fprintf(out, "Inputs%-28s%-32s%12s%12s\n", "", "distribution", "mean", "sd");
  for (i = 0; i < INPUT_COUNT; ++i) {
    const double *s = column_stat(results, i);
    fprintf(out, "  %-32s%-32s%12.4f%12.4f\n", study_inputs[i].name, study_inputs[i].law,
            (double)s[STAT_MEAN], (double)s[STAT_SD]);
  }
}

static void print_statistics(FILE *out, const Results *results) {
  const double *s = column_stat(results, COST_COLUMN);
  fprintf(out, "Project cost (thousands)\n");
  fprintf(out, "  %-34s%12.3f\n", "mean", (double)s[STAT_MEAN]);
  fprintf(out, "  %-34s%12.3f\n", "standard deviation", (double)s[STAT_SD]);
  fprintf(out, "  %-34s%12.4f\n", "skewness", (double)s[STAT_SKEWNESS]);
  fprintf(out, "  %-34s%12.4f\n", "excess kurtosis", (double)s[STAT_KURTOSIS]);
  fprintf(out, "  %-34s%12.3f\n", "minimum", (double)s[STAT_MIN]);
  fprintf(out, "  %-34s%12.3f\n", "maximum", (double)s[STAT_MAX]);
  fprintf(out, "  %-34s%12.5f\n", "coefficient of variation", (double)s[STAT_CV]);
  fprintf(out, "  %-34s%12.0f\n", "iterations used", (double)s[STAT_COUNT]);
  fprintf(out, "  %-34s%12.3f to %.3f\n", "95 % confidence limits, mean", (double)s[STAT_MEAN_LOW],
          (double)s[STAT_MEAN_HIGH]);
  /* The library gives limits for the variance; their square roots are the limits for the standard
     deviation. */
  fprintf(out, "  %-34s%12.3f to %.3f\n", "95 % confidence limits, sd",
          sqrt((double)s[STAT_VAR_LOW]), sqrt((double)s[STAT_VAR_HIGH]));
}

static void print_quantiles(FILE *out, const Results *results) {
  int i;
  fprintf(out, "Quantiles of the cost\n ");
  for (i = 0; i < QUANTILE_COUNT; ++i) {
    char label[8];
    /* Rounds before the cast, since a product such as 0.99 * 100 may fall just under the whole
       number and would lose one. */
    snprintf(label, sizeof label, "P%d", (int)(study_quantile_levels[i] * 100.0 + 0.5));
    fprintf(out, "%11s", label);
  }
  fprintf(out, "\n ");
  for (i = 0; i < QUANTILE_COUNT; ++i) fprintf(out, "%11.2f", (double)results->quantiles[i]);
  fprintf(out, "\n");
}

static void print_histogram(FILE *out, const Results *results) {
  /* Two of the classes are open-ended and have no width, so the limits span classes - 2 inner
     ones. */
  const double width = ((double)results->hist_high - results->hist_low) / (results->classes - 2);
  int64_t largest = 0;
  int i, count_width;
  for (i = 0; i < results->classes; ++i) {
    if (results->tally[i] > largest) largest = results->tally[i];
  }
  count_width = column_width(largest);
  fprintf(out, "Histogram of the cost (class width %g)\n", width);
  for (i = 0; i < results->classes; ++i) {
    char label[48];
    if (i == 0) {
      snprintf(label, sizeof label, "<= %.1f", (double)results->hist_low);
    } else if (i == results->classes - 1) {
      snprintf(label, sizeof label, "> %.1f", (double)results->hist_high);
    } else {
      /* Class 1 starts at hist_low, hence i - 1: with low 400 and width 20, class 3 is labelled
         440.0 - 460.0. */
      snprintf(label, sizeof label, "%.1f - %.1f", results->hist_low + (i - 1) * width,
               results->hist_low + i * width);
    }
    fprintf(out, "  %17s %*.0f |", label, count_width, (double)results->tally[i]);
    /* Bars are relative to the fullest class: 200 against a largest of 800 gives 12.5, drawn as 13
       marks. The test avoids dividing by zero when the classes are empty. */
    bar(out, '#', largest > 0 ? BAR_WIDTH * (double)results->tally[i] / (double)largest : 0.0);
    fprintf(out, "\n");
  }
}

static void print_ranking(FILE *out, const Results *results) {
  int rank;
  fprintf(out, "Inputs ranked by rank correlation with the cost (Spearman)\n");
  for (rank = 1; rank <= INPUT_COUNT; ++rank) {
    /* Rank 1 therefore reads the last element, k = 7, and rho_order[k] leads back to the input's
       name. */
    const int k = INPUT_COUNT - rank; /* sorted by increasing size */
    const double rho = results->rho_by_size[k];
    fprintf(out, "  %d. %-32s%+8.4f ", rank, study_inputs[results->rho_order[k]].name, rho);
    /* The bar shows strength and its mark the sign: -0.42 draws 21 minus signs. */
    bar(out, rho < 0.0 ? '-' : '+', BAR_WIDTH * fabs(rho));
    fprintf(out, "\n");
  }
}

static void print_convergence(FILE *out, const RunInfo *run, const Results *results) {
  const int from = converged_from(results, run->tolerance);
  /* Needs at least one checkpoint, or the index would be -1; the minimum of 100 iterations gives
     three. The last one has the largest count, so its width fits the others. */
  const int at_width = column_width(results->checkpoint_at[results->checkpoints - 1]);
  int i;
  fprintf(out,
          "Convergence: largest change of the sd, mean and P10/P25/P75/P90 of the cost\n"
          "since the previous checkpoint, in standard deviations (* above tolerance)\n");
  for (i = 0; i < results->checkpoints; ++i) {
    /* Uses the same strict comparison as converged_from, so the unmarked lines at the end begin at
       the checkpoint named below the table. */
    fprintf(out, "  %*d %10.5f%s\n", at_width, (int)results->checkpoint_at[i], results->change[i],
            results->change[i] < run->tolerance ? "" : "  *");
  }
  if (from >= 0) {
    fprintf(out, "  below the tolerance %g from %d iterations on\n", (double)run->tolerance,
            (int)results->checkpoint_at[from]);
  } else {
    fprintf(out, "  not below the tolerance %g at %d iterations: run more iterations\n",
            (double)run->tolerance, (int)results->checkpoint_at[results->checkpoints - 1]);
  }
}

/* The rank-based measures of vrax_sensitivity beside the Spearman ranking,
   in the ranking's order. */
static void print_sensitivity(FILE *out, const Results *results, const KeyedResults *extra) {
  int rank;
  fprintf(out, "Sensitivity of the cost (ranks): Spearman, standardised rank regression,\n"
               "partial rank correlation and share of the regression's variance\n");
  fprintf(out, "  %-35s%8s%8s%8s%8s\n", "", "rho", "SRRC", "PRCC", "share");
  for (rank = 1; rank <= INPUT_COUNT; ++rank) {
    const int64_t j = results->rho_order[INPUT_COUNT - rank];
    const double *t = extra->sensitivity + 4 * j;
    fprintf(out, "  %d. %-32s%+8.4f%+8.4f%+8.4f%+8.4f\n", rank, study_inputs[j].name, t[0], t[1],
            t[2], t[3]);
  }
  fprintf(out, "  R^2 of the rank regression %.4f", extra->sensitivity[4 * INPUT_COUNT]);
  if (extra->sensitivity_step > 1) {
    fprintf(out, ", from every %ldth of the iterations (%ld rows)", (long)extra->sensitivity_step,
            (long)extra->sensitivity_rows);
  }
  fprintf(out, "\n");
}

/* The listed pairs' target and achieved rank correlations, one line a
   pair: "  NAME | NAME  target X  achieved Y". */
static void print_correlations(FILE *out, const KeyedPlan *plan, const KeyedResults *extra) {
  int j, k;
  fprintf(out, "Rank correlations among the inputs (Iman-Conover), pairs of the file\n");
  for (j = 0; j < INPUT_COUNT; ++j) {
    for (k = j + 1; k < INPUT_COUNT; ++k) {
      if (!plan->listed[j + k * INPUT_COUNT]) continue;
      fprintf(out, "  %s | %s  target %+.4f  achieved %+.4f\n", study_inputs[j].name,
              study_inputs[k].name, plan->target[j + k * INPUT_COUNT],
              extra->achieved[j + k * INPUT_COUNT]);
    }
  }
  if (extra->warning[0] != '\0') {
    const char *text = extra->warning;
    while (*text == '\n') ++text;
    fprintf(out, "  the target was repaired, the library's warning:\n%s\n", text);
  }
}

/* The spread of the estimates over the Latin hypercube replicates. */
static void print_replicates(FILE *out, int32_t iterations, const KeyedPlan *plan,
                             const KeyedResults *extra) {
  static const char *names[LHS_STATS] = {"mean", "P10", "P50", "P90"};
  int s;
  fprintf(out,
          "Convergence: the cost's estimates over %d Latin hypercube replicates of %d\n"
          "iterations (mean of the replicates, their sd, standard error, 95 %% limits)\n",
          (int)plan->replicates, (int)(iterations / plan->replicates));
  for (s = 0; s < LHS_STATS; ++s) {
    const double *r = extra->lhs + 5 * s;
    fprintf(out, "  %-6s%12.3f%10.4f%10.4f%12.3f to %.3f\n", names[s], r[0], r[1], r[2], r[3],
            r[4]);
  }
}

void report_print(FILE *out, const RunInfo *run, const Sample *sample, const Results *results) {
  fprintf(out, "vraxsim: project cost study, %d iterations\n", (int)sample->iterations);
  fprintf(out, "seed %ld%s (repeat the run with --seed %ld)\n", (long)run->seed,
          run->clock_seed ? ", from the clock" : "", (long)run->seed);
  if (run->plan != NULL) {
    if (run->plan->sampling == SAMPLING_LHS) {
      fprintf(out, "keyed generator, Latin hypercube sampling: %d designs from stream 0\n",
              (int)run->plan->replicates);
    } else {
      fprintf(out, "keyed generator, random sampling: input k on stream k of the seed\n");
    }
  }
  fprintf(out, "\n");
  print_inputs(out, results);
  fprintf(out, "\n");
  print_statistics(out, results);
  fprintf(out, "\n");
  print_quantiles(out, results);
  fprintf(out, "\n");
  print_histogram(out, results);
  fprintf(out, "\n");
  print_ranking(out, results);
  fprintf(out, "\n");
  if (run->plan == NULL) {
    print_convergence(out, run, results);
    fprintf(out, "\nstream seed after the run: %ld\n", (long)run->final_state);
    return;
  }
  print_sensitivity(out, results, run->extra);
  fprintf(out, "\n");
  if (run->plan->correlated) {
    print_correlations(out, run->plan, run->extra);
    fprintf(out, "\n");
  }
  if (run->plan->sampling == SAMPLING_LHS) {
    print_replicates(out, sample->iterations, run->plan, run->extra);
  } else {
    print_convergence(out, run, results);
  }
  fprintf(out, "\nkeyed generator after the run: seed %ld, %s at position %.0f\n",
          (long)run->seed, run->plan->sampling == SAMPLING_LHS ? "stream 0" : "each stream",
          (double)run->extra->position);
}
