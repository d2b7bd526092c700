// The exports of the uniform stream: seed, query, uniform and triangular
// deviates.
#include "math/fp_environment.h"
#include "random/triangular.h"
#include "random/uniform.h"
#include "vraxdll.h"

extern "C" {

VRAX_API void VRAX_CALL VRAXSETSEED(const int32_t* ISEED) {
  vrax::math::DefaultFloatingPointScope::run([=] {
    vrax::R1SEED(*ISEED);
  });
}

VRAX_API int32_t VRAX_CALL VRAXGETSEED(void) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> int32_t {
    std::int32_t seed = 0;
    vrax::R1SEDQ(seed);
    return seed;
  });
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
