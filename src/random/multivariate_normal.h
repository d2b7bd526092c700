// Vectors of correlated normal deviates with mean 0 from the upper
// triangular (Cholesky) factor of their covariance matrix.
#pragma once

#include <cmath>
#include "core/real.h"
#include <cstdint>

namespace vrax {

// Row I of R (NR x K, leading dimension LDR) receives the I-th vector:
// a row of K standard normal deviates times RSIG (K x K upper triangular,
// leading dimension LDRSIG; the part below the diagonal is not read).
void RNMVN(std::int32_t nr, std::int32_t k, const float* rsig, std::int32_t ldrsig, float* r,
           std::int32_t ldr);

namespace detail {

// Replaces the row z (elements z[0], z[ldr], ...) by z * RSIG, the columns
// in descending order so that every deviate is still as drawn when it is
// used; each sum is held as REAL.
[[gnu::always_inline]] inline void multiply_row_by_factor(float* row, std::int32_t k, const float* rsig, std::int32_t ldrsig,
                                   std::int32_t ldr) {
  for (std::int32_t j = k; j >= 1; --j) {
    const float* column = rsig + static_cast<std::int64_t>(j - 1) * ldrsig;
    auto term = [&](std::int32_t l) {  // l 1-based
      return static_cast<double>(row[static_cast<std::int64_t>(l - 1) * ldr]) * column[l - 1];
    };
    float sum = 0.0f;
    std::int32_t l = 1;
    if (ldr == 1 && j >= 5) {
      // Terms after the first J mod 5 are added in groups of five.
      for (; l <= j % 5; ++l) sum = held(sum + term(l));
      for (; l <= j; l += 5)
        sum = held(sum + (term(l) + term(l + 1) + term(l + 2) + term(l + 3) + term(l + 4)));
    } else {
      for (; l <= j; ++l) sum = held(sum + term(l));
    }
    row[static_cast<std::int64_t>(j - 1) * ldr] = sum;
  }
}

// The factor of the covariance matrix of a pair with standard deviations
// SD1, SD2 and correlation CORR, column by column:
// RSIG = [SD1, CORR SD2; 0, sqrt(1 - CORR^2) |SD2|].
struct BivariateFactor {
  float rsig[4];
};
inline BivariateFactor bivariate_factor(float sd1, float sd2_in, float corr_in) {
  const double corr = corr_in, sd2 = sd2_in;
  return {{sd1, 0.0f, held(corr * sd2),
           held(std::sqrt((1.0 - corr * corr) * sd2 * sd2))}};
}

// RNMVN's check of the factor: a zero diagonal element RSIG(I,I) must have
// only zeros to its right.  Only for 1 <= K <= LDRSIG.
bool factor_acceptable(std::int32_t k, const float* rsig, std::int32_t ldrsig);

// bivariate_factor(SD1, SD2, CORR) and its check, kept for the last SD1,
// SD2 and CORR (compared by their bits): a host asks for one pair per call,
// mostly with the same parameters.
struct CheckedFactor {
  BivariateFactor factor;
  bool acceptable;
};
const CheckedFactor& kept_bivariate_factor(float sd1, float sd2, float corr);

void reset_bivariate_state();

// Reports RNMVN's argument errors; ends the process.
void report_multivariate_normal_arguments(std::int32_t nr, std::int32_t k, const float* rsig,
                                          std::int32_t ldrsig, std::int32_t ldr);

}  // namespace detail
}  // namespace vrax
