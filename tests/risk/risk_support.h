// Samples and matrices shared by the risk toolkit's tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "vrax.h"

namespace risk_test {

// n uniforms in [0, 1) of the keyed generator (seed, stream).
inline std::vector<double> uniforms(std::int64_t n, std::uint64_t seed, std::uint32_t stream = 0) {
  vrax_gen g;
  vrax_gen_init(&g, seed, stream);
  std::vector<double> u(static_cast<std::size_t>(n));
  vrax_gen_uniform(&g, n, 0.0, 1.0, u.data());
  return u;
}

// A random correlation matrix: the normalised Gram matrix of d vectors of
// k uniform(-1, 1) entries (column-major, d x d).
inline std::vector<double> random_correlation(int d, int k, std::uint64_t seed) {
  std::vector<double> u = uniforms(static_cast<std::int64_t>(d) * k, seed, 7);
  for (double& v : u) v = 2.0 * v - 1.0;
  std::vector<double> c(static_cast<std::size_t>(d) * d);
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j) {
      double s = 0.0, si = 0.0, sj = 0.0;
      for (int m = 0; m < k; ++m) {
        s += u[i * k + m] * u[j * k + m];
        si += u[i * k + m] * u[i * k + m];
        sj += u[j * k + m] * u[j * k + m];
      }
      c[i + j * d] = i == j ? 1.0 : s / std::sqrt(si * sj);
    }
  for (int i = 0; i < d; ++i)
    for (int j = i + 1; j < d; ++j) c[j + i * d] = c[i + j * d];
  return c;
}

inline std::vector<double> equicorrelation(int d, double rho) {
  std::vector<double> c(static_cast<std::size_t>(d) * d, rho);
  for (int i = 0; i < d; ++i) c[i + i * d] = 1.0;
  return c;
}

}  // namespace risk_test
