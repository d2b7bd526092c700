// The complementary error function, its scaled form and its inverse.
#pragma once

namespace vrax {

// erfc(X).
float ERFC(float X);
// exp(X^2) erfc(X).
float ERFCE(float X);
// The y with erfc(y) = X, for 0 < X < 2.
float ERFCI(float X);

namespace detail {
void reset_error_function_state();
void reset_inverse_erfc_state();
}  // namespace detail

}  // namespace vrax
