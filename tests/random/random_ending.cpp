// Samplers whose errors end the process, run for real.
#include "random/binomial.h"
#include "random/uniform.h"
#include "support/ending_case.h"

VRAX_ENDING_CASE(binomial_counts_and_probability) {
  std::int32_t ir[1];
  vrax::RNBIN(0, 0, 2.0f, ir);
}
