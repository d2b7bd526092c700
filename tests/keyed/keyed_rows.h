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
