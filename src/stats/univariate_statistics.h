// Univariate statistics of the columns of a data matrix, over one call or a
// sequence of calls that add and remove rows, with frequency and weight
// columns and missing values.  Column J of STAT receives the fifteen rows of
// stats/statistics_rows.h, from the mean to the sum of weights.
#pragma once

#include <cstdint>
#include <string_view>

#include "errors/errors.h"
#include "stats/statistics_rows.h"

namespace vrax {

// IDO 0: all rows in this call.  IDO 1, 2, 3: first, intermediate and last
// call of a sequence; between them STAT holds the running values and must be
// passed back unchanged with NMROWS.  A negative NROW (IDO 2 or 3) removes
// rows added earlier.  IFRQ and IWT name the frequency and weight columns (0
// for none); MISOPT <= 0 leaves a row with a missing value out as a whole,
// MISOPT > 0 only its missing elements.  CONPRM and CONPRV are the confidence
// levels in percent (0 or less: no limits).  IPRINT 1 prints the statistics,
// 2 also the running values after IDO 1 and 2 calls.
void UVSTA(std::int32_t IDO, std::int32_t NROW, std::int32_t NVAR, const float* X, std::int32_t LDX,
           std::int32_t IFRQ, std::int32_t IWT, std::int32_t MISOPT, float CONPRM, float CONPRV,
           std::int32_t IPRINT, float* STAT, std::int32_t LDSTAT, std::int32_t& NMROWS);

// The worker of UVSTA, with the workspace of the sequence: 2*NVAR values
// (first valid value, then a variation flag, per variable), 7*NVAR when the
// sequence was opened for intermediate printing.
void U2STA(std::int32_t IDO, std::int32_t NROW, std::int32_t NVAR, const float* X, std::int32_t LDX,
           std::int32_t IFRQ, std::int32_t IWT, std::int32_t MISOPT, float CONPRM, float CONPRV,
           std::int32_t IPRINT, float* STAT, std::int32_t LDSTAT, std::int32_t& NMROWS,
           float* workspace);

// Frequency and weight of row I.  SIGN is +1 when rows are added, -1 when
// they are removed (FREQ is then returned negated).  STATUS: 0 use the row,
// 1 skip it (zero frequency), 2 skip it (missing frequency or weight, counted
// in NMROWS), 3 a negative frequency or weight was reported.
void C1WFR(std::int32_t IDO, std::int32_t invocation, const float* X, std::int32_t LDX, std::int32_t I,
           std::int32_t SIGN, std::int32_t IFRQ, std::int32_t IWT, std::int32_t& NMROWS, float& FREQ,
           float& WEIGHT, std::int32_t& STATUS);

namespace detail {
// The names under which UVSTA and its worker report.
inline constexpr std::string_view kUvstaName = "UVSTA";
inline constexpr std::string_view kU2staName = "U2STA";

// Runs `body` where U2STA's checks and final stage run: in U2STA, called by
// UVSTA from the user level, so that what it raises is reported with the
// traceback of the export's reports.
template <class Body>
void as_u2sta(Body&& body) {
  RoutineScope uvsta(kUvstaName);
  RoutineScope u2sta(kU2staName);
  body();
}

// U2STA's TERMINAL errors 7 (LDX < 1) and 8 (LDX < ROWS, the number of rows
// of the call).
void raise_row_dimension_errors(std::int32_t rows, std::int32_t ldx);

// Gives back a sequence's workspace and forgets the sequence.
void reset_univariate_state();
// True while a sequence opened by IDO 1 has not been closed by IDO 3.
bool univariate_sequence_open();
}  // namespace detail

}  // namespace vrax
