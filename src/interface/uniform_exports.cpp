// The exports of the uniform stream: seed, query, uniform and triangular
// deviates.
#include "math/fp_environment.h"
#include "random/triangular.h"
#include "random/uniform.h"
#include "vraxdll.h"

extern "C" {

// The seed's two exports do integer work only (a clock seed from the hour,
// minute and second included) and report nothing, so no floating-point
// setting can change their results: they skip the settings' check, whose
// read of the SSE control register costs more than the rest of the call.
VRAX_API void VRAX_CALL VRAXSETSEED(const int32_t* ISEED) { vrax::R1SEED(*ISEED); }

VRAX_API int32_t VRAX_CALL VRAXGETSEED(void) {
  std::int32_t seed = 0;
  vrax::R1SEDQ(seed);
  return seed;
}

VRAX_API float VRAX_CALL VRAXUNIFORM(const float* A, const float* B) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    return vrax::detail::scaled_uniform(*A, *B, vrax::R1UNIF());
  });
}

VRAX_API float VRAX_CALL VRAXTRIANG(const float* A, const float* C, const float* B) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    const vrax::detail::TriangularInversion inversion(*A, *C, *B);
    return inversion.of_uniform(vrax::R1UNIF());
  });
}

}  // extern "C"
