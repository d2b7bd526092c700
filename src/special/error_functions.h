// The complementary error function, its scaled form and its inverse.
#pragma once

namespace vrax {

// erfc(X).
float ERFC(float X);
// exp(X^2) erfc(X).
float ERFCE(float X);
// The y with erfc(y) = X, for 0 < X < 2.
float ERFCI(float X);

}  // namespace vrax
