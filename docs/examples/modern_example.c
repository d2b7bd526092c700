/* The modern interface (vrax.h): each replication of a small cost model on
   its own keyed stream, whole arrays drawn in one call, statistics of
   200000 values in double precision, and an error returned with its report
   instead of ending the process. */
#include <stdio.h>
#include <stdlib.h>

#include "vrax.h"

/* Stops the example with the library's report if a call failed. */
static void check(int32_t status) {
  if (status != VRAX_OK) {
    char report[1024];
    vrax_error_text(report, sizeof report);
    fprintf(stderr, "status %d:%s\n", (int)status, report);
    exit(1);
  }
}

int main(void) {
  enum { N = 200000, REPLICATIONS = 3 };
  static float days[N], rate[N], cost[N];
  const double levels[3] = {0.1, 0.5, 0.9};
  double stat[15], q[3];
  char report[512];
  vrax_stream s;
  int r, i;

  for (r = 1; r <= REPLICATIONS; ++r) {
    check(vrax_stream_from_key(&s, (uint64_t)r)); /* one stream per replication */
    check(vrax_triangular(&s, N, 40.0f, 55.0f, 90.0f, days));
    check(vrax_lognormal(&s, N, 800.0f, 120.0f, rate));
    for (i = 0; i < N; ++i) cost[i] = days[i] * rate[i] / 1000.0f;
    check(vrax_statistics(N, 1, cost, N, 95.0, stat));
    check(vrax_quantiles(N, cost, 3, levels, q));
    printf("replication %d: mean %.3f (95 %% limits %.3f to %.3f), sd %.3f\n", r, stat[0],
           stat[10], stat[11], stat[2]);
    printf("  10, 50, 90 %% quantiles %.3f %.3f %.3f\n", q[0], q[1], q[2]);
  }

  /* A bad argument is a status code and a report; the program goes on. */
  if (vrax_beta(&s, N, 2.0f, -1.0f, cost) == VRAX_EARG) {
    vrax_error_text(report, sizeof report);
    printf("vrax_beta refused q = -1:%s\n", report);
  }
  return 0;
}
