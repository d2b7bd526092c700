#include "interface/library_state.h"

#include "errors/errors.h"
#include "random/beta.h"
#include "random/binomial.h"
#include "random/geometric.h"
#include "random/normal.h"
#include "random/uniform.h"
#include "special/error_functions.h"
#include "special/gamma.h"
#include "special/inverse_distributions.h"
#include "special/normal_distribution.h"
#include "stats/univariate_statistics.h"

namespace vrax::detail {

void reset_library_state() {
  reset_error_state();
  reset_uniform_state();
  reset_error_function_state();
  reset_inverse_erfc_state();
  reset_normal_distribution_state();
  reset_gamma_state();
  reset_inverse_t_state();
  reset_univariate_state();
  reset_beta_state();
  reset_binomial_state();
  reset_geometric_state();
}

}  // namespace vrax::detail
