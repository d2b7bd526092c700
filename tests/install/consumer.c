/* A host built against the installed package: seeds the stream and prints
   a few deviates. */
#include <stdio.h>

#include "vraxdll.h"

int main(void) {
  const int32_t seed = 1;
  const float low = 0.0f, mode = 0.5f, high = 1.0f;
  int i;
  VRAXSETSEED(&seed);
  for (i = 0; i < 3; ++i) printf("uniform %.7e\n", (double)VRAXUNIFORM(&low, &high));
  printf("triangular %.7e\n", (double)VRAXTRIANG(&low, &mode, &high));
  printf("seed %ld\n", (long)VRAXGETSEED());
  return 0;
}
