/* The keyed generator (vrax.h): a value is a function of its position, so
   a study split into parts that each jump to their own range of positions
   draws exactly what one call draws, in any order, on any number of
   threads; spawned children give independent generators for replications.
   Prints the mean of 10^6 normal costs drawn in one call and in four parts
   taken in reverse order, whether the two agree bit for bit, and the mean
   of an exponential sample for each of three children. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrax.h"

static void check(int32_t status) {
  if (status != VRAX_OK) {
    char report[1024];
    vrax_error_text(report, sizeof report);
    fprintf(stderr, "status %d:%s\n", (int)status, report);
    exit(1);
  }
}

static double mean(const double *x, int64_t n) {
  double sum = 0.0;
  int64_t i;
  for (i = 0; i < n; ++i) sum += x[i];
  return sum / (double)n;
}

int main(void) {
  enum { N = 1000000, PARTS = 4 };
  static double whole[N], parts[N];
  vrax_gen g, child;
  int part;
  uint64_t k;

  check(vrax_gen_init(&g, 20270104u, 0));
  check(vrax_gen_normal(&g, N, 100.0, 15.0, whole));

  /* Part p draws positions p N/4 .. (p + 1) N/4 - 1: a jump, then a fill. */
  for (part = PARTS - 1; part >= 0; --part) {
    vrax_gen worker;
    check(vrax_gen_init(&worker, 20270104u, 0));
    check(vrax_gen_jump(&worker, (int64_t)part * (N / PARTS)));
    check(vrax_gen_normal(&worker, N / PARTS, 100.0, 15.0, parts + part * (N / PARTS)));
  }
  printf("normal costs: mean %.4f in one call, %.4f in %d parts; %s\n", mean(whole, N), mean(parts, N), PARTS,
         memcmp(whole, parts, sizeof whole) == 0 ? "the same bits" : "DIFFERENT");

  for (k = 0; k < 3; ++k) {
    check(vrax_gen_spawn(&g, k, &child));
    check(vrax_gen_exponential(&child, N, 2.0, whole));
    printf("child %u: exponential mean %.4f\n", (unsigned)k, mean(whole, N));
  }

  /* A bad argument is a status code and a report; g is unchanged. */
  if (vrax_gen_normal(&g, 10, 0.0, -1.0, whole) == VRAX_EARG) printf("sd = -1 refused, position %llu\n",
                                                                  (unsigned long long)g.position);
  return 0;
}
