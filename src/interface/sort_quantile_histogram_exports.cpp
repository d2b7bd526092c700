// The sort, quantile and histogram exports: each widens the host's 16-bit
// counts, fixes the options the host cannot choose and holds its work
// arrays for the one call of its routine.
#include "errors/storage_failure.h"
#include "math/fp_environment.h"
#include "platform/work_array.h"
#include "stats/frequency_table.h"
#include "stats/quantiles.h"
#include "stats/sort_permutation.h"
#include "vraxdll.h"

namespace {

// OWFRQ's option for x <= XLO, K - 2 equal classes, x > XHI.
constexpr std::int32_t kOpenEndedClasses = 1;
// The workspace code of the routines named in a storage failure.
constexpr std::int32_t kEqtilStorageCode = 2;
constexpr std::int32_t kSvrbpStorageCode = 2;

}  // namespace

extern "C" {

VRAX_API void VRAX_CALL VRAXHIST(const int16_t* NOBS, const float* X, const float* XLO,
                                 const float* XHI, const int16_t* K, float* DIV, float* TALLY) {
  vrax::math::DefaultFloatingPointScope::run([=] {
    const float unused_halfw = 0.0f;
    vrax::OWFRQ(*NOBS, X, *K, kOpenEndedClasses, *XLO, *XHI, unused_halfw, DIV, TALLY);
  });
}

VRAX_API void VRAX_CALL VRAXQTIL(const int16_t* NOBS, const float* X, const int16_t* NQPROP,
                                 const float* QPROP, float* Q) {
  vrax::math::DefaultFloatingPointScope::run([=] {
    const std::int32_t nqprop = *NQPROP;
    // XLO, XHI and the missing-value count are not returned to the host.
    vrax::platform::WorkArray<float> xlo(nqprop);
    if (!xlo.obtained()) {
      vrax::detail::report_refused_storage("EQTIL ", kEqtilStorageCode, "NQPROP", nqprop);
      return;
    }
    vrax::platform::WorkArray<float> xhi(nqprop);
    if (!xhi.obtained()) {
      vrax::detail::report_refused_storage("EQTIL ", kEqtilStorageCode, "NQPROP", nqprop);
      return;
    }
    std::int32_t miscnt = 0;
    vrax::EQTIL(*NOBS, X, nqprop, QPROP, Q, xlo.data(), xhi.data(), miscnt);
  });
}

VRAX_API void VRAX_CALL VRAXSORT(const int16_t* N, const float* RA, float* RB, int16_t* IPERM) {
  vrax::math::DefaultFloatingPointScope::run([=] {
    const std::int32_t n = *N;
    vrax::platform::WorkArray<std::int32_t> permutation(n);
    if (!permutation.obtained()) {
      vrax::detail::report_refused_storage("SVRBP ", kSvrbpStorageCode, "N", n);
      return;
    }
    std::int32_t* p = permutation.data();
    for (std::int32_t i = 0; i < n; ++i) p[i] = i + 1;
    vrax::SVRBP(n, RA, RB, p);
    // Every value fits 16 bits, N being at most 32767.
    for (std::int32_t i = 0; i < n; ++i) IPERM[i] = static_cast<int16_t>(p[i]);
  });
}

}  // extern "C"
