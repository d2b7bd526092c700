// Univariate statistics and the convergence measure through the exports:
// the worked examples with their warnings, then samples of the largest size
// whose statistics depend on every rounding of the one-pass updates.
#include <cmath>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

// Prefill for the statistics, so an element the export leaves unwritten prints as -777.
constexpr float kGuard = -777.0f;

// Prints all 15 rows of each variable, including any that still hold the guard. Results are stored
// variable after variable, so STAT(3,2) is stat[15 * 1 + 3 - 1] = stat[17].
std::vector<float> print_stat(const vrax_host::Api& api, vrax_host::Printer& out, const std::string& label,
                              std::int16_t nrow, std::int16_t nvar, const std::vector<float>& x,
                              std::int16_t ldx) {
  std::vector<float> stat(15 * nvar, kGuard);
  api.VRAXSTAT(&nrow, &nvar, x.data(), &ldx, stat.data());
  for (int j = 0; j < nvar; ++j)
    for (int row = 1; row <= 15; ++row)
      out.real(label + " STAT(" + std::to_string(row) + "," + std::to_string(j + 1) + ")", stat[15 * j + row - 1]);
  return stat;
}

}  // namespace

VRAX_HOST_GROUP(univariate) {
  print_stat(api, out, "1 3", 2, 1, {1, 3}, 2);
  // Each column occupies four floats with three rows in use; the 99s are padding past the third
  // row and must not affect the result.
  print_stat(api, out, "two variables, a missing value", 3, 2, {1, NAN, 3, 99, 10, 20, 30, 99}, 4);
  print_stat(api, out, "one row", 1, 1, {7.5f}, 1);
  print_stat(api, out, "4 4 4", 3, 1, {4, 4, 4}, 3);

  // Eight variables of 32767 rows from the uniform stream: uniform, shifted
  // far from zero, squared, exponential, and their opposites.
  const std::int16_t n = 32767, nvar = 8;
  const std::int32_t seed = 777;
  api.VRAXSETSEED(&seed);
  const float zero = 0.0f, one = 1.0f;
  std::vector<float> x(static_cast<std::size_t>(n) * nvar);
  for (int i = 0; i < n; ++i) {
    const float u = api.VRAXUNIFORM(&zero, &one);
    // The logarithm is taken in double and rounded once to float.
    const float v[4] = {u, 1000.0f + u, u * u, static_cast<float>(-std::log(static_cast<double>(u)))};
    for (int k = 0; k < 4; ++k) {
      x[static_cast<std::size_t>(k) * n + i] = v[k];
      x[static_cast<std::size_t>(k + 4) * n + i] = -v[k];
    }
  }
  std::vector<float> stat(15 * nvar, kGuard);
  // n is passed twice, as row count and as leading dimension, since the columns are packed without
  // padding.
  api.VRAXSTAT(&n, &nvar, x.data(), &n, stat.data());
  for (int j = 0; j < nvar; ++j)
    for (int row = 1; row <= 14; ++row)
      out.real("32767 x 8 STAT(" + std::to_string(row) + "," + std::to_string(j + 1) + ")", stat[15 * j + row - 1]);

  struct Measure {
    const char* label;
    std::int16_t m, n;
    const float* x;
  };
  const std::vector<float> constant_start = {3, 3, 3, 3, 9};
  // M is the number of observations dropped from the end: constant_start with M = 1 leaves 3 3 3
  // 3, which has no spread, and with M = 4 a single 3. Adding n or 3 * n to x.data() selects the
  // second or fourth column.
  const Measure measures[] = {
      {"M = 0", 0, n, x.data()},
      {"M = 1", 1, n, x.data()},
      {"M = 100", 100, n, x.data()},
      {"M = 16383", 16383, n, x.data()},
      {"M = 1000 of the shifted variable", 1000, n, x.data() + n},
      {"M = 1000 of the exponential variable", 1000, n, x.data() + 3 * n},
      {"constant partial sample", 1, 5, constant_start.data()},
      {"one partial sample", 4, 5, constant_start.data()},
  };
  for (const Measure& m : measures) out.real(std::string("VRAXCNVERR ") + m.label, api.VRAXCNVERR(&m.m, &m.n, m.x));
}
