/* Draws 2000 task durations and prints their mean, standard deviation and
   90 % quantile. */
#include <stdio.h>

#include "vraxdll.h"

int main(void) {
  enum { N = 2000 };
  static float days[N];
  float stat[15], q90;
  const int32_t seed = 12345;
  const float low = 40.0f, mode = 55.0f, high = 90.0f, p90 = 0.9f;
  const int16_t n = N, one = 1;
  int i;

  VRAXSETSEED(&seed);
  for (i = 0; i < N; ++i) days[i] = VRAXTRIANG(&low, &mode, &high);
  VRAXSTAT(&n, &one, days, &n, stat); /* n rows, 1 variable, leading dimension n */
  VRAXQTIL(&n, days, &one, &p90, &q90);
  printf("mean %.2f days, sd %.2f, 90 %% quantile %.2f\n", stat[0], stat[2], q90);
  return 0;
}
