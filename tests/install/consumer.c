/* A host built against the installed package: seeds the stream and prints
   a few deviates, through both interfaces. */
#include <stdio.h>

#include "vrax.h"
#include "vraxdll.h"

int main(void) {
  const int32_t seed = 1;
  const float low = 0.0f, mode = 0.5f, high = 1.0f;
  int i;
  VRAXSETSEED(&seed);
  for (i = 0; i < 3; ++i) printf("uniform %.7e\n", (double)VRAXUNIFORM(&low, &high));
  printf("triangular %.7e\n", (double)VRAXTRIANG(&low, &mode, &high));
  printf("seed %ld\n", (long)VRAXGETSEED());
  {
    vrax_stream s;
    float u[3];
    vrax_stream_init(&s, 1);
    vrax_uniform(&s, 3, 0.0f, 1.0f, u);
    printf("vrax_uniform %.7e %.7e %.7e, %s\n", (double)u[0], (double)u[1], (double)u[2], vrax_version());
  }
  return 0;
}
