// Process-ending reports of the special functions written for real.
#include "special/error_functions.h"
#include "special/inverse_distributions.h"
#include "support/ending_case.h"

namespace {

// A TERMINAL argument error at the user level.
VRAX_ENDING_CASE(inverse_erfc_of_zero) { vrax::ERFCI(0.0f); }

// Both argument errors are reported before the process ends.
VRAX_ENDING_CASE(inverse_chi_square_with_two_bad_arguments) { vrax::CHIIN(0.0f, 0.2f); }

// A FATAL error, reported when the routine returns.
VRAX_ENDING_CASE(inverse_t_overflow) { vrax::TIN(1e-44f, 1.5f); }

}  // namespace
