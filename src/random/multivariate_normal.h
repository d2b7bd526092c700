// Vectors of correlated normal deviates with mean 0 from the upper
// triangular (Cholesky) factor of their covariance matrix.
#pragma once

#include <cstdint>

namespace vrax {

// Row I of R (NR x K, leading dimension LDR) receives the I-th vector:
// a row of K standard normal deviates times RSIG (K x K upper triangular,
// leading dimension LDRSIG; the part below the diagonal is not read).
void RNMVN(std::int32_t nr, std::int32_t k, const float* rsig, std::int32_t ldrsig, float* r,
           std::int32_t ldr);

}  // namespace vrax
