// Correlated normal vectors: the deviates of RNNOA fill R column by column,
// then each row z is replaced by z * RSIG.
#include "random/multivariate_normal.h"

#include <bit>

#include "errors/errors.h"
#include "random/normal.h"

namespace vrax {
namespace {

struct BivariateState {
  bool kept = false;
  std::uint32_t bits[3] = {};  // SD1, SD2, CORR
  detail::CheckedFactor checked{};
};

BivariateState state;

// The first J with RSIG(I,J) != 0 after a zero diagonal element RSIG(I,I),
// as the pair (I, J) 1-based, or I = 0 when the factor is acceptable.
struct FactorFault {
  std::int32_t i = 0, j = 0;
};

FactorFault factor_fault(std::int32_t k, const float* rsig, std::int32_t ldrsig) {
  auto at = [&](std::int32_t i, std::int32_t j) {
    return rsig[static_cast<std::int64_t>(j - 1) * ldrsig + (i - 1)];
  };
  for (std::int32_t i = 1; i <= k; ++i) {
    if (at(i, i) != 0.0f) continue;
    for (std::int32_t j = i + 1; j <= k; ++j)
      if (at(i, j) != 0.0f) return {i, j};
  }
  return {};
}

}  // namespace

namespace detail {

bool factor_acceptable(std::int32_t k, const float* rsig, std::int32_t ldrsig) {
  return factor_fault(k, rsig, ldrsig).i == 0;
}

const CheckedFactor& kept_bivariate_factor(float sd1, float sd2, float corr) {
  const std::uint32_t bits[3] = {std::bit_cast<std::uint32_t>(sd1), std::bit_cast<std::uint32_t>(sd2),
                                 std::bit_cast<std::uint32_t>(corr)};
  if (!(state.kept && bits[0] == state.bits[0] && bits[1] == state.bits[1] && bits[2] == state.bits[2])) {
    state.checked.factor = bivariate_factor(sd1, sd2, corr);
    state.checked.acceptable = factor_acceptable(2, state.checked.factor.rsig, 2);
    for (int i = 0; i < 3; ++i) state.bits[i] = bits[i];
    state.kept = true;
  }
  return state.checked;
}

void reset_bivariate_state() { state = BivariateState{}; }

[[gnu::noinline, gnu::cold]] void report_multivariate_normal_arguments(std::int32_t nr, std::int32_t k, const float* rsig,
                                         std::int32_t ldrsig, std::int32_t ldr) {
  RoutineScope scope("RNMVN");
  std::int32_t code = 1;
  E1DIMC(1, nr, "NR", ldr, "LDR", code);
  E1DIMC(1, k, "K", ldrsig, "LDRSIG", code);
  // The factor is read only when its dimensions are valid: otherwise the
  // check would read outside the caller's array.
  if (k >= 1 && ldrsig >= k) {
    const FactorFault fault = factor_fault(k, rsig, ldrsig);
    if (fault.i != 0) {
      const std::int64_t diagonal = static_cast<std::int64_t>(fault.i - 1) * ldrsig + (fault.i - 1);
      const std::int64_t other = static_cast<std::int64_t>(fault.j - 1) * ldrsig + (fault.i - 1);
      E1VALI(1, fault.i);
      E1VALI(2, fault.j);
      E1VALR(1, rsig[diagonal]);
      E1VALR(2, rsig[other]);
      E1MES(kTerminal, 7,
            "R(%(I1),%(I1)) = %(R1).  Remaining elements for the row must also be zero, but "
            "R(%(I1),%(I2)) = %(R2) is not.");
    }
  }
}

}  // namespace detail

void RNMVN(std::int32_t nr, std::int32_t k, const float* rsig, std::int32_t ldrsig, float* r,
           std::int32_t ldr) {
  // The checks do no error-stack work when every argument is valid.
  if (!(nr >= 1 && ldr >= nr && k >= 1 && ldrsig >= k) || !detail::factor_acceptable(k, rsig, ldrsig)) {
    detail::report_multivariate_normal_arguments(nr, k, rsig, ldrsig, ldr);
    return;
  }

  const std::int64_t total = static_cast<std::int64_t>(nr) * k;
  if (ldr == nr && total <= 2147483647) {
    RNNOA(static_cast<std::int32_t>(total), r);
  } else {
    for (std::int32_t j = 0; j < k; ++j) RNNOA(nr, r + static_cast<std::int64_t>(j) * ldr);
  }

  for (std::int32_t i = 0; i < nr; ++i) detail::multiply_row_by_factor(r + i, k, rsig, ldrsig, ldr);
}

}  // namespace vrax
