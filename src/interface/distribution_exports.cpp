// The sampling exports: one deviate each from the normal, lognormal, beta,
// geometric and yes/no samplers, and a correlated pair of normal deviates.
// Each converts the host's parameters and asks its sampler for one deviate.
#include "core/real.h"
#include "math/fp_environment.h"
#include "random/beta.h"
#include "random/binomial.h"
#include "random/geometric.h"
#include "random/lognormal.h"
#include "random/multivariate_normal.h"
#include "random/normal.h"
#include "vraxdll.h"

using vrax::detail::held;

extern "C" {

[[gnu::flatten]] VRAX_API float VRAX_CALL VRAXBETA(const float* PIN, const float* QIN) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    float y;
    vrax::RNBET(1, *PIN, *QIN, &y);
    return y;
  });
}

[[gnu::flatten]] VRAX_API int32_t VRAX_CALL VRAXCRNORMAL(const float* XMEAN1, const float* SD1, const float* XMEAN2,
                                        const float* SD2, const float* CORR, float* Z1, float* Z2) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> int32_t {
    const vrax::detail::CheckedFactor& factor = vrax::detail::kept_bivariate_factor(*SD1, *SD2, *CORR);
    float w[2];
    if (factor.acceptable) {
      // RNMVN(1, 2, ...) without its checks, which the kept factor has passed.
      vrax::RNNOA(2, w);
      vrax::detail::multiply_row_by_factor(w, 2, factor.factor.rsig, 2, 1);
    } else {
      vrax::RNMVN(1, 2, factor.factor.rsig, 2, w, 1);  // reports the factor
    }
    *Z1 = held(static_cast<double>(*XMEAN1) + w[0]);
    *Z2 = held(static_cast<double>(*XMEAN2) + w[1]);
    return 1;
  });
}

[[gnu::flatten]] VRAX_API int32_t VRAX_CALL VRAXGEOMETRIC(const float* P) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> int32_t {
    std::int32_t iy;
    vrax::RNGEO(1, *P, &iy);
    return iy;
  });
}

// XMEAN and SD are the mean and standard deviation of the lognormal quantity
// itself: MU = ln(XMEAN) - ln(1 + CV^2)/2 and SIGMA = sqrt(ln(1 + CV^2)).
[[gnu::flatten]] VRAX_API float VRAX_CALL VRAXLOGNORMAL(const float* XMEAN, const float* SD) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    const vrax::detail::LognormalParameters& normal = vrax::detail::kept_lognormal_parameters(*XMEAN, *SD);
    float y;
    vrax::RNLNL(1, normal.mu, normal.sigma, &y);
    return y;
  });
}

[[gnu::flatten]] VRAX_API float VRAX_CALL VRAXNORMAL(const float* XMEAN, const float* SD) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> float {
    float z;
    vrax::RNNOA(1, &z);
    return held(static_cast<double>(*XMEAN) + static_cast<double>(*SD) * z);
  });
}

[[gnu::flatten]] VRAX_API int32_t VRAX_CALL VRAXYESNO(const float* P) {
  return vrax::math::DefaultFloatingPointScope::run([=]() -> int32_t {
    std::int32_t iy;
    vrax::RNBIN(1, 1, *P, &iy);
    return iy;
  });
}

}  // extern "C"
