// Sampling exports whose arguments end the host process, run for real.
#include "support/ending_case.h"
#include "vraxdll.h"

VRAX_ENDING_CASE(yesno_certain) {
  const float p = 1.0f;
  VRAXYESNO(&p);
}

VRAX_ENDING_CASE(lognormal_without_spread) {
  const float mean = 5.0f, sd = 0.0f;
  VRAXLOGNORMAL(&mean, &sd);
}

VRAX_ENDING_CASE(crnormal_zero_first_spread) {
  const float m1 = 1.0f, s1 = 0.0f, m2 = 2.0f, s2 = 3.0f, corr = 0.5f;
  float z1, z2;
  VRAXCRNORMAL(&m1, &s1, &m2, &s2, &corr, &z1, &z2);
}
