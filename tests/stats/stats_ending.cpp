// Process-ending reports of the sort, quantile and frequency-table routines,
// reached through their exports.
#include <cstdint>
#include <limits>

#include "support/ending_case.h"
#include "vraxdll.h"

// A proportion outside (0, 1): reported by the worker with a traceback.
VRAX_ENDING_CASE(e2til_proportion_traceback) {
  const std::int16_t nobs = 3, nqprop = 2;
  const float x[] = {3, 1, 2}, qprop[] = {0.5f, 1.5f};
  float q[2];
  VRAXQTIL(&nobs, x, &nqprop, qprop, q);
}

// Every failed check of one call is reported before the process ends.
VRAX_ENDING_CASE(owfrq_several_checks) {
  const std::int16_t nobs = 2, k = 2;
  const float x[] = {1, std::numeric_limits<float>::quiet_NaN()}, bound = 5;
  float div[2], tally[2];
  VRAXHIST(&nobs, x, &bound, &bound, &k, div, tally);
}

VRAX_ENDING_CASE(svrbp_length) {
  const std::int16_t n = -1;
  const float ra[1] = {1};
  float rb[1];
  std::int16_t iperm[1];
  VRAXSORT(&n, ra, rb, iperm);
}
