// The exports of the uniform stream: seed, query, uniform and triangular
// deviates.
#include <cmath>

#include "core/real.h"
#include "random/uniform.h"
#include "vraxdll.h"

using vrax::detail::held;

extern "C" {

VRAX_API void VRAX_CALL VRAXSETSEED(const int32_t* ISEED) { vrax::R1SEED(*ISEED); }

VRAX_API int32_t VRAX_CALL VRAXGETSEED(void) {
  std::int32_t seed = 0;
  vrax::R1SEDQ(seed);
  return seed;
}

VRAX_API float VRAX_CALL VRAXUNIFORM(const float* A, const float* B) {
  const double a = *A, b = *B;
  return held(a + (b - a) * vrax::R1UNIF());
}

// Inversion of the triangular distribution function with lower limit A,
// mode C and upper limit B.
VRAX_API float VRAX_CALL VRAXTRIANG(const float* A, const float* C, const float* B) {
  const double a = *A, c = *C, b = *B;
  const float f = held((c - a) / (b - a));
  const double u = vrax::R1UNIF();
  const double x = u < f ? a + std::sqrt((b - a) * (c - a) * u)
                         : b - std::sqrt((b - c) * (b - a) * (1.0 - u));
  return held(x);
}

}  // extern "C"
