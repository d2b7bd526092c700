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

namespace detail {

// OWFRQ's argument checks, each raising its TERMINAL error; `missing` tells
// whether X(1..NOBS) holds a NaN.  OWFRQ must be on top of the error stack.
void raise_frequency_table_errors(std::int32_t nobs, std::int32_t k, std::int32_t iopt, float xlo,
                                  float xhi, const float* div, bool missing);
// The same checks under OWFRQ's name, as a call of OWFRQ reports them; a
// failed one ends the process.
void report_frequency_table_arguments(std::int32_t nobs, std::int32_t k, std::int32_t iopt, float xlo,
                                      float xhi, const float* div, bool missing);

}  // namespace detail

}  // namespace vrax
