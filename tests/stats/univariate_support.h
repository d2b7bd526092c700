// Test support for the univariate statistics: data matrices written row by
// row, UVSTA calls with the options of a test case, and the traceback that
// the reports of U2STA carry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "stats/univariate_statistics.h"

namespace vrax::testing {

// A matrix given by rows, stored by columns with leading dimension = rows.
struct Matrix {
  std::int32_t rows = 0, columns = 0;
  std::vector<float> x;

  Matrix() = default;
  Matrix(std::initializer_list<std::initializer_list<float>> by_rows) {
    rows = static_cast<std::int32_t>(by_rows.size());
    columns = rows ? static_cast<std::int32_t>(by_rows.begin()->size()) : 0;
    x.assign(static_cast<std::size_t>(rows) * columns, 0.0f);
    std::int32_t i = 0;
    for (const auto& row : by_rows) {
      std::int32_t c = 0;
      for (float v : row) x[static_cast<std::size_t>(c++) * rows + i] = v;
      ++i;
    }
  }
  static Matrix column(const std::vector<float>& values) {
    Matrix m;
    m.rows = static_cast<std::int32_t>(values.size());
    m.columns = 1;
    m.x = values;
    return m;
  }
};

struct Options {
  std::int32_t ifrq = 0, iwt = 0, misopt = 0;
  float conprm = 95.0f, conprv = 95.0f;
  std::int32_t iprint = 0;
};

// STAT starts filled with a marker, so that rows a call leaves alone show.
constexpr float kUntouched = -777.0f;

// Calls UVSTA with all rows of `m` (removes them with `remove`).  STAT and
// NMROWS are the caller's, as a sequence needs.
inline void call_uvsta(std::int32_t ido, const Matrix& m, std::int32_t nvar, std::vector<float>& stat,
                       std::int32_t& nmrows, const Options& o = {}, bool remove = false) {
  if (stat.empty()) stat.assign(static_cast<std::size_t>(15) * nvar, kUntouched);
  UVSTA(ido, remove ? -m.rows : m.rows, nvar, m.x.data(), m.rows > 0 ? m.rows : 1, o.ifrq, o.iwt,
        o.misopt, o.conprm, o.conprv, o.iprint, stat.data(), 15, nmrows);
}

// The last call of a sequence with no rows: only the final stage runs.
inline void finish_uvsta(std::int32_t nvar, std::vector<float>& stat, std::int32_t& nmrows,
                         const Options& o = {}) {
  UVSTA(3, 0, nvar, nullptr, 1, o.ifrq, o.iwt, o.misopt, o.conprm, o.conprv, o.iprint, stat.data(), 15,
        nmrows);
}

// STAT(row, j), 1-based.
inline float& at(std::vector<float>& stat, int row, int j = 1) {
  return stat[static_cast<std::size_t>(j - 1) * 15 + (row - 1)];
}

// The traceback under a report raised in U2STA, called by UVSTA from the
// user level, with the type and code left at the user level.
inline std::string u2sta_traceback(int type, int code, int user_type = 0, int user_code = 0) {
  char rows[3][96];
  std::snprintf(rows[0], sizeof rows[0], "     U2STA                           %6d      %6d    (Called internally)",
                type, code);
  std::snprintf(rows[1], sizeof rows[1], "     UVSTA                           %6d      %6d", 0, 0);
  std::snprintf(rows[2], sizeof rows[2], "     USER                            %6d      %6d", user_type, user_code);
  std::string text =
      "     Here is a traceback of subprogram calls in reverse order:\n"
      "     Routine name                    Error type  Error code\n"
      "     ------------                    ----------  ----------\n";
  for (const char* row : rows) text += std::string(row) + "\n";
  return text;
}

}  // namespace vrax::testing
