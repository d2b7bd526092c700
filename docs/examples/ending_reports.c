/* Makes one call with arguments that the library refuses and prints
   "returned" if the call comes back: ending_reports CASE.  Its output is
   the report a host sees on standard output. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "vraxdll.h"

/* Keeps one small function per refused call and a table that maps case names to them; main runs
   the single case named by its argument. Most cases spoil one argument and leave the others
   ordinary, so that the report can be traced to that argument. The constants are named objects
   because the exports take their arguments by address, and the output arrays are shared, which is
   harmless as one case runs per process. */
static const float zero = 0.0f, one = 1.0f, two = 2.0f, five = 5.0f, minus = -1.0f, half = 0.5f;
static const int16_t n0 = 0, n1 = 1, n2 = 2, n3 = 3, n4 = 4;
/* The histogram cases split out into two halves of 8, one for each output array, which leaves room
   for their 2 or 3 classes. */
static float data[4] = {1.0f, 2.0f, 3.0f, 4.0f}, out[16], stat[15 * 4];
static int16_t perm[4];

static void lognormal_zero_sd(void) { VRAXLOGNORMAL(&five, &zero); }
static void beta_zero_p(void) { VRAXBETA(&zero, &two); }
static void beta_negative_q(void) { VRAXBETA(&two, &minus); }
static void geometric_p_one(void) { VRAXGEOMETRIC(&one); }
static void yesno_p_zero(void) { VRAXYESNO(&zero); }
static void crnormal_zero_sd1(void) { VRAXCRNORMAL(&zero, &zero, &zero, &one, &half, out, out + 1); }
static void stat_no_rows(void) { VRAXSTAT(&n0, &n1, data, &n1, stat); }
static void stat_no_variables(void) { VRAXSTAT(&n4, &n0, data, &n4, stat); }
/* Four rows do not fit a leading dimension of 2: the second column would begin inside the first. */
static void stat_short_ldx(void) { VRAXSTAT(&n4, &n1, data, &n2, stat); }
static void stat_one_row(void) { VRAXSTAT(&n1, &n1, data, &n1, stat); }
/* Equal values have zero variance, which leaves skewness and kurtosis as 0 / 0. */
static void stat_constant(void) {
  static const float same[3] = {7.0f, 7.0f, 7.0f};
  VRAXSTAT(&n3, &n1, same, &n3, stat);
}
static void hist_no_observations(void) { VRAXHIST(&n0, data, &zero, &one, &n3, out, out + 8); }
static void hist_limits_reversed(void) { VRAXHIST(&n4, data, &five, &one, &n3, out, out + 8); }
/* Two classes are used up by the values outside the limits, so K = 2 leaves 2 - 2 = 0 classes
   between them. */
static void hist_two_classes(void) { VRAXHIST(&n4, data, &zero, &five, &n2, out, out + 8); }
static void hist_nan(void) {
  float x[3] = {1.0f, NAN, 2.0f};
  VRAXHIST(&n3, x, &zero, &five, &n3, out, out + 8);
}
static void qtil_no_observations(void) { VRAXQTIL(&n0, data, &n1, &half, out); }
static void qtil_no_proportions(void) { VRAXQTIL(&n4, data, &n0, &half, out); }
static void qtil_proportion_one(void) { VRAXQTIL(&n4, data, &n1, &one, out); }
static void sort_empty(void) { VRAXSORT(&n0, data, out, perm); }
/* The first argument is the number of values left out: 4 of 4 leaves none to work on. */
static void cnverr_all_left_out(void) { VRAXCNVERR(&n4, &n4, data); }
static void cnverr_negative_m(void) {
  static const int16_t minus_one = -1;
  VRAXCNVERR(&minus_one, &n4, data);
}
/* NaN makes every ordered comparison false, so a test such as p <= 0 does not catch it; the NaN
   cases exercise that separately from zero and negative values. */
static void beta_nan_p(void) {
  const float nan = NAN;
  VRAXBETA(&nan, &two);
}
static void geometric_p_nan(void) {
  const float nan = NAN;
  VRAXGEOMETRIC(&nan);
}
static void yesno_p_nan(void) {
  const float nan = NAN;
  VRAXYESNO(&nan);
}
static void lognormal_nan_sd(void) {
  const float nan = NAN;
  VRAXLOGNORMAL(&five, &nan);
}
static void hist_nan_limit(void) {
  const float nan = NAN;
  VRAXHIST(&n4, data, &zero, &nan, &n3, out, out + 8);
}
static void qtil_nan_proportion(void) {
  const float nan = NAN;
  VRAXQTIL(&n4, data, &n1, &nan, out);
}

/* A new case needs an entry here as well as its function, since main finds cases only through this
   table. */
static const struct {
  const char *name;
  void (*call)(void);
} cases[] = {
    {"lognormal_zero_sd", lognormal_zero_sd},
    {"beta_zero_p", beta_zero_p},
    {"beta_negative_q", beta_negative_q},
    {"geometric_p_one", geometric_p_one},
    {"yesno_p_zero", yesno_p_zero},
    {"crnormal_zero_sd1", crnormal_zero_sd1},
    {"stat_no_rows", stat_no_rows},
    {"stat_no_variables", stat_no_variables},
    {"stat_short_ldx", stat_short_ldx},
    {"stat_one_row", stat_one_row},
    {"stat_constant", stat_constant},
    {"hist_no_observations", hist_no_observations},
    {"hist_limits_reversed", hist_limits_reversed},
    {"hist_two_classes", hist_two_classes},
    {"hist_nan", hist_nan},
    {"qtil_no_observations", qtil_no_observations},
    {"qtil_no_proportions", qtil_no_proportions},
    {"qtil_proportion_one", qtil_proportion_one},
    {"sort_empty", sort_empty},
    {"cnverr_all_left_out", cnverr_all_left_out},
    {"cnverr_negative_m", cnverr_negative_m},
    {"beta_nan_p", beta_nan_p},
    {"geometric_p_nan", geometric_p_nan},
    {"yesno_p_nan", yesno_p_nan},
    {"lognormal_nan_sd", lognormal_nan_sd},
    {"hist_nan_limit", hist_nan_limit},
    {"qtil_nan_proportion", qtil_nan_proportion},
};

int main(int argc, char **argv) {
  size_t i;
  /* Testing argc in the loop condition keeps argv[1] from being read when no case is given;
     control then falls through to the usage message. */
  for (i = 0; argc > 1 && i < sizeof cases / sizeof cases[0]; ++i) {
    if (strcmp(argv[1], cases[i].name) == 0) {
      cases[i].call();
      /* Reached only if the library hands control back, so its absence from the output shows that
         the call ended the process. */
      printf("returned\n");
      return 0;
    }
  }
  fprintf(stderr, "usage: ending_reports CASE\n");
  return 2;
}
