// Test support: returns every subsystem's static state to its load-time
// condition, as if the library had just been loaded.  Shared by the unit
// tests, the leak test and the fuzz targets; not part of the library.
#pragma once

#include "errors/errors.h"
#include "random/beta.h"
#include "random/binomial.h"
#include "random/geometric.h"
#include "random/lognormal.h"
#include "random/multivariate_normal.h"
#include "random/normal.h"
#include "random/uniform.h"
#include "stats/univariate_statistics.h"

namespace vrax::detail {

inline void reset_library_state() {
  reset_error_state();
  reset_uniform_state();
  reset_univariate_state();
  reset_beta_state();
  reset_binomial_state();
  reset_geometric_state();
  reset_lognormal_state();
  reset_bivariate_state();
}

}  // namespace vrax::detail
