// The keyed samplers over a small grid of parameters, one row a sampler and
// parameter set, for the tests that treat every sampler alike: the
// cross-build hashes, the positions (split fills, jumps) and the widths of
// the Philox lanes.  A new sampler adds its rows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vrax.h"

namespace vrax::testing {

struct KeyedRow {
  const char* name;    // sampler and parameters, e.g. "normal(1, 2)"
  std::size_t size;    // bytes of one value
  std::int32_t (*fill)(vrax_gen* g, std::int64_t n, void* out);
};

// The array parameters of the rows, and the rows of the multivariate normal
// as values.
inline constexpr double kChoiceWeights[4] = {1, 2, 0, 4};
inline constexpr double kMeanTwo[2] = {1, -1}, kSingularTwo[4] = {1, 2, 2, 4};
inline constexpr double kMeanThree[3] = {0, 5, -2};
inline constexpr double kCovarianceThree[9] = {2, 0.6, -0.3, 0.6, 1, 0.2, -0.3, 0.2, 0.5};
struct TwoValues { double x[2]; };
struct ThreeValues { double x[3]; };

#define VRAX_KEYED_ROW(label, type, call) \
  KeyedRow { label, sizeof(type), [](vrax_gen* g, std::int64_t n, void* out) { \
    type* o = static_cast<type*>(out); (void)o; return call; } }

inline const std::vector<KeyedRow>& keyed_rows() {
  static const std::vector<KeyedRow> rows = {
      VRAX_KEYED_ROW("bits", std::uint32_t, vrax_gen_bits(g, n, o)),
      VRAX_KEYED_ROW("uniform(0, 1)", double, vrax_gen_uniform(g, n, 0.0, 1.0, o)),
      VRAX_KEYED_ROW("uniform(-3, 5e10)", double, vrax_gen_uniform(g, n, -3.0, 5e10, o)),
      VRAX_KEYED_ROW("uniform_f32(0, 1)", float, vrax_gen_uniform_f32(g, n, 0.0f, 1.0f, o)),
      VRAX_KEYED_ROW("uniform_f32(-2, 7)", float, vrax_gen_uniform_f32(g, n, -2.0f, 7.0f, o)),
      VRAX_KEYED_ROW("integers(0, 6)", std::int64_t, vrax_gen_integers(g, n, 0, 6, o)),
      VRAX_KEYED_ROW("integers(-2^63, 2^63 - 1)", std::int64_t,
                     vrax_gen_integers(g, n, INT64_MIN, INT64_MAX, o)),
      VRAX_KEYED_ROW("integers(-5, 2^62 + 3)", std::int64_t,
                     vrax_gen_integers(g, n, -5, (std::int64_t{1} << 62) + 3, o)),
      VRAX_KEYED_ROW("normal(0, 1)", double, vrax_gen_normal(g, n, 0.0, 1.0, o)),
      VRAX_KEYED_ROW("normal(10, 0.25)", double, vrax_gen_normal(g, n, 10.0, 0.25, o)),
      VRAX_KEYED_ROW("normal_f32(0, 1)", float, vrax_gen_normal_f32(g, n, 0.0f, 1.0f, o)),
      VRAX_KEYED_ROW("normal_f32(-1, 3)", float, vrax_gen_normal_f32(g, n, -1.0f, 3.0f, o)),
      VRAX_KEYED_ROW("lognormal(0, 1)", double, vrax_gen_lognormal(g, n, 0.0, 1.0, o)),
      VRAX_KEYED_ROW("lognormal(2, 0.3)", double, vrax_gen_lognormal(g, n, 2.0, 0.3, o)),
      VRAX_KEYED_ROW("exponential(1)", double, vrax_gen_exponential(g, n, 1.0, o)),
      VRAX_KEYED_ROW("exponential(3.5)", double, vrax_gen_exponential(g, n, 3.5, o)),
      VRAX_KEYED_ROW("weibull(0.5, 1)", double, vrax_gen_weibull(g, n, 0.5, 1.0, o)),
      VRAX_KEYED_ROW("weibull(3, 2)", double, vrax_gen_weibull(g, n, 3.0, 2.0, o)),
      VRAX_KEYED_ROW("triangular(0, 0.3, 1)", double, vrax_gen_triangular(g, n, 0.0, 0.3, 1.0, o)),
      VRAX_KEYED_ROW("triangular(-1, -1, 4)", double, vrax_gen_triangular(g, n, -1.0, -1.0, 4.0, o)),
      VRAX_KEYED_ROW("triangular(2, 5, 5)", double, vrax_gen_triangular(g, n, 2.0, 5.0, 5.0, o)),
      VRAX_KEYED_ROW("geometric(0.5)", std::int64_t, vrax_gen_geometric(g, n, 0.5, o)),
      VRAX_KEYED_ROW("geometric(0.003)", std::int64_t, vrax_gen_geometric(g, n, 0.003, o)),
      VRAX_KEYED_ROW("geometric(1e-300)", std::int64_t, vrax_gen_geometric(g, n, 1e-300, o)),
      VRAX_KEYED_ROW("bernoulli(0.3)", std::int32_t, vrax_gen_bernoulli(g, n, 0.3, o)),
      VRAX_KEYED_ROW("bernoulli(1)", std::int32_t, vrax_gen_bernoulli(g, n, 1.0, o)),
      VRAX_KEYED_ROW("gamma(2.5, 1)", double, vrax_gen_gamma(g, n, 2.5, 1.0, o)),
      VRAX_KEYED_ROW("gamma(1e-3, 1)", double, vrax_gen_gamma(g, n, 1e-3, 1.0, o)),
      VRAX_KEYED_ROW("gamma(0.4, 1e300)", double, vrax_gen_gamma(g, n, 0.4, 1e300, o)),
      VRAX_KEYED_ROW("gamma(1e6, 2)", double, vrax_gen_gamma(g, n, 1e6, 2.0, o)),
      VRAX_KEYED_ROW("beta(2, 3)", double, vrax_gen_beta(g, n, 2.0, 3.0, o)),
      VRAX_KEYED_ROW("beta(0.01, 0.5)", double, vrax_gen_beta(g, n, 0.01, 0.5, o)),
      VRAX_KEYED_ROW("chisquare(3)", double, vrax_gen_chisquare(g, n, 3.0, o)),
      VRAX_KEYED_ROW("chisquare(0.5)", double, vrax_gen_chisquare(g, n, 0.5, o)),
      VRAX_KEYED_ROW("student_t(4)", double, vrax_gen_student_t(g, n, 4.0, o)),
      VRAX_KEYED_ROW("student_t(0.7)", double, vrax_gen_student_t(g, n, 0.7, o)),
      VRAX_KEYED_ROW("pert(0, 2, 10, 4)", double, vrax_gen_pert(g, n, 0.0, 2.0, 10.0, 4.0, o)),
      VRAX_KEYED_ROW("poisson(3)", std::int64_t, vrax_gen_poisson(g, n, 3.0, o)),
      VRAX_KEYED_ROW("poisson(25)", std::int64_t, vrax_gen_poisson(g, n, 25.0, o)),
      VRAX_KEYED_ROW("poisson(1e12)", std::int64_t, vrax_gen_poisson(g, n, 1e12, o)),
      VRAX_KEYED_ROW("binomial(20, 0.3)", std::int64_t, vrax_gen_binomial(g, n, 20, 0.3, o)),
      VRAX_KEYED_ROW("binomial(1000, 0.8)", std::int64_t, vrax_gen_binomial(g, n, 1000, 0.8, o)),
      VRAX_KEYED_ROW("binomial(2^54 + 7, 0.3)", std::int64_t,
                     vrax_gen_binomial(g, n, (std::int64_t{1} << 54) + 7, 0.3, o)),
      VRAX_KEYED_ROW("choice(1, 2, 0, 4)", std::int64_t, vrax_gen_choice(g, n, 4, kChoiceWeights, o)),
      VRAX_KEYED_ROW("multivariate_normal(2, singular)", TwoValues,
                     vrax_gen_multivariate_normal(g, n, 2, kMeanTwo, kSingularTwo, o->x)),
      VRAX_KEYED_ROW("multivariate_normal(3)", ThreeValues,
                     vrax_gen_multivariate_normal(g, n, 3, kMeanThree, kCovarianceThree, o->x)),
  };
  return rows;
}

#undef VRAX_KEYED_ROW

// FNV-1a (64 bits) of the bytes of n values.
inline std::uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

// n values of a row from generator g (which advances), as bytes.
inline std::vector<unsigned char> row_values(const KeyedRow& row, vrax_gen* g, std::int64_t n,
                                             std::int32_t* status = nullptr) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(n) * row.size + 1);
  const std::int32_t s = row.fill(g, n, bytes.data());
  if (status != nullptr) *status = s;
  bytes.pop_back();
  return bytes;
}

}  // namespace vrax::testing
