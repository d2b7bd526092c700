// One-way frequency table of a REAL sample in K classes (OWFRQ).
#pragma once

#include <cstdint>

namespace vrax {

// TALLY(J) counts the observations X(1..NOBS) in class J (as REAL values).
// IOPT 0: K equal classes over the sample's range, DIV receives the class
//         marks;
// IOPT 1: x <= XLO, K - 2 equal classes between XLO and XHI (open on the
//         left), x > XHI; DIV receives the class marks;
// IOPT 2: cut points DIV(1..K-1), strictly increasing;
// IOPT 3: class marks DIV(1..K), strictly increasing, each class holding
//         the observations within HALFW of its mark (the first such class).
// Arguments the option does not use are neither read nor written.
void OWFRQ(std::int32_t nobs, const float* x, std::int32_t k, std::int32_t iopt, float xlo,
           float xhi, float halfw, float* div, float* tally);

}  // namespace vrax
