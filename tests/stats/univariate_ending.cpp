// Process-ending reports of the univariate statistics and of the
// convergence measure, run as real processes.
#include <cstdint>

#include "stats/univariate_statistics.h"
#include "support/ending_case.h"
#include "vraxdll.h"

// No rows in a single call: TERMINAL in the worker, with its traceback.
VRAX_ENDING_CASE(vraxstat_no_rows) {
  const std::int16_t nrow = 0, nvar = 1, ldx = 1;
  const float x[1] = {1};
  float stat[15];
  VRAXSTAT(&nrow, &nvar, x, &ldx, stat);
}

// A negative frequency: FATAL, printed when UVSTA returns to the user level.
VRAX_ENDING_CASE(uvsta_negative_frequency) {
  const float x[] = {1, 2, 3, 1, -2, 1};  // values, then frequencies
  float stat[15];
  std::int32_t nmrows = 0;
  vrax::UVSTA(0, 3, 1, x, 3, 2, 0, 0, 95.0f, 95.0f, 0, stat, 15, nmrows);
}

// An intermediate call with no sequence open.
VRAX_ENDING_CASE(uvsta_sequence_not_open) {
  const float x[] = {1, 2};
  float stat[15];
  std::int32_t nmrows = 0;
  vrax::UVSTA(2, 2, 1, x, 2, 0, 0, 0, 95.0f, 95.0f, 0, stat, 15, nmrows);
}

VRAX_ENDING_CASE(cnverr_negative_m) {
  const std::int16_t m = -3, n = 10;
  VRAXCNVERR(&m, &n, nullptr);
}

// N - M = -32769 saturates at -32768 instead of wrapping round to 32767.
VRAX_ENDING_CASE(cnverr_partial_count_saturates) {
  const std::int16_t m = 1, n = -32768;
  VRAXCNVERR(&m, &n, nullptr);
}

// A warning of one call, then an error of the next: the user level's row of
// the traceback still shows the warning.
VRAX_ENDING_CASE(cnverr_after_a_warning) {
  const std::int16_t one = 1;
  const float x[] = {4, 4, 4};
  float stat[15];
  VRAXSTAT(&one, &one, x, &one, stat);
  const std::int16_t m = 3, n = 3;
  VRAXCNVERR(&m, &n, x);
}
