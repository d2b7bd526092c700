/* Prints the first deviates of a seed: first_deviates [SEED [COUNT]].
   Built against the public header and linked with the library. */
#include <stdio.h>
#include <stdlib.h>

#include "vraxdll.h"

int main(int argc, char **argv) {
  int32_t seed = argc > 1 ? (int32_t)atol(argv[1]) : 1;
  int count = argc > 2 ? atoi(argv[2]) : 5;
  float zero = 0.0f, one = 1.0f, half = 0.5f;
  int i;
  VRAXSETSEED(&seed);
  printf("seed %ld\n", (long)VRAXGETSEED());
  for (i = 1; i <= count; ++i) {
    float u = VRAXUNIFORM(&zero, &one);
    printf("uniform %2d: %.8f  (state %ld)\n", i, (double)u, (long)VRAXGETSEED());
  }
  printf("triangular(0, 0.5, 1): %.8f\n", (double)VRAXTRIANG(&zero, &half, &one));
  return 0;
}
