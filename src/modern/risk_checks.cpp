#include "modern/risk_checks.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "errors/message_format.h"
#include "modern/status.h"
#include "risk/nearest_correlation.h"

namespace vrax::modern {
namespace {

std::string element(std::string_view name, int i, int j) {
  return std::string(name) + "[" + std::to_string(i) + " + " + std::to_string(j) + " d]";
}

std::string number_text(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

}  // namespace

std::int32_t check_correlation_matrix(std::string_view routine, std::string_view name, std::int32_t d,
                                      const double* c, risk::Square& out) {
  if (const std::int32_t status = check_array(routine, name, c, static_cast<std::int64_t>(d) * d)) return status;
  out = risk::Square(d);
  for (std::size_t k = 0; k < out.a.size(); ++k) out.a[k] = c[k];
  int i = 0, j = 0;
  const risk::MatrixFault fault = risk::matrix_fault(out, i, j);
  if (fault == risk::MatrixFault::kNone) return VRAX_OK;
  const std::string at = element(name, i, j);
  std::string text;
  switch (fault) {
    case risk::MatrixFault::kNaN: text = at + " = NaN.  A correlation matrix holds numbers."; break;
    case risk::MatrixFault::kNotSymmetric:
      text = at + " = " + number_text(out(i, j)) + " and " + element(name, j, i) + " = " +
             number_text(out(j, i)) + ".  A correlation matrix is symmetric.";
      break;
    case risk::MatrixFault::kDiagonal:
      text = at + " = " + number_text(out(i, j)) + ".  A correlation matrix has a unit diagonal.";
      break;
    default:
      text = at + " = " + number_text(out(i, j)) + ".  A correlation lies in -1 to 1.";
      break;
  }
  return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG, text));
}

std::int32_t check_leading_dimension(std::string_view routine, std::int64_t n, std::int32_t d,
                                     std::int64_t ldx) {
  if (d > 1 && ldx < n)
    return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG,
                                           "ldx = " + std::to_string(ldx) +
                                               ".  ldx must be greater than or equal to n = " +
                                               std::to_string(n) + "."));
  return VRAX_OK;
}

std::int32_t check_finite_panel(std::string_view routine, std::string_view name, std::int64_t n,
                                std::int32_t d, const double* x, std::int64_t ldx) {
  for (std::int32_t j = 0; j < d; ++j)
    for (std::int64_t i = 0; i < n; ++i)
      if (!std::isfinite(x[i + j * ldx]))
        return fail(VRAX_EARG, terminal_report(routine, VRAX_EARG,
                                               std::string(name) + "[" + std::to_string(i) + " + " +
                                                   std::to_string(j) + " ldx] = " +
                                                   number_text(x[i + j * ldx]) +
                                                   ".  The data must be finite."));
  return VRAX_OK;
}

void warn(std::string_view routine, std::string_view text) {
  const auto records = message::report_records("WARNING", 1, routine, ".  " + std::string(text));
  std::string report;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (k != 0) report += '\n';
    report += records[k];
  }
  append_error_text(report);
}

std::string repair_text(std::string_view what, double change) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6e", change);
  return std::string(what) +
         " is not positive semidefinite; the nearest correlation matrix replaces it, a change of " +
         buffer + " in the Frobenius norm.";
}

}  // namespace vrax::modern
