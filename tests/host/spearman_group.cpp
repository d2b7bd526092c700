// Spearman's rank correlation through the export: small samples with and
// without ties, degenerate counts, and a long stream of samples of many
// sizes.
#include <cmath>
#include <vector>

#include "host/host.h"

namespace {

// A linear congruential generator that needs no library call. The unsigned state wraps modulo
// 2^32, and its top 24 bits fit a float exactly, so the scaled result lies in [0, 1) without
// rounding up to 1.
struct Lcg {
  std::uint32_t state;
  float uniform() { return static_cast<float>((state = state * 1664525u + 1013904223u) >> 8) * 0x1.0p-24f; }
};

}  // namespace

VRAX_HOST_GROUP(spearman) {
  // The count comes from x alone, so y must be at least as long.
  auto rho = [&](const std::vector<float>& x, const std::vector<float>& y) {
    const std::int16_t n = static_cast<std::int16_t>(x.size());
    return api.VRAXSPEAR(&n, x.data(), y.data());
  };
  out.real("same order", rho({1, 2, 3, 4, 5}, {5, 6, 7, 8, 9}));
  out.real("reverse order", rho({1, 2, 3, 4, 5}, {9, 8, 7, 6, 5}));
  out.real("ties", rho({3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5}, {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4}));
  // Tied ranks have zero variance, so the usual quotient for the coefficient would be 0/0.
  out.real("one sample constant", rho({1, 1, 1}, {1, 2, 3}));
  out.real("two pairs", rho({1, 2}, {2, 1}));
  out.real("one pair", rho({4}, {5}));

  Lcg lcg{20261222u};
  out.begin_stream();
  // Integer division gives the sizes 3, 5, 8, 13, 20 and so on up to 2774.
  for (int size = 3; size <= 4000; size = size * 3 / 2 + 1) {
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<float> x(size), y(size);
      for (int i = 0; i < size; ++i) {
        const float u = lcg.uniform();
        // Kind 0 pairs independent uniforms, kind 1 gives ties to y only, and kind 2 to both, with
        // x in 0 to 6 and y in 0 to 9.
        x[i] = kind == 2 ? std::floor(u * 7.0f) : u;
        y[i] = kind == 0 ? lcg.uniform() : std::floor((u + lcg.uniform()) * 5.0f);
      }
      out.add(rho(x, y));
    }
  }
  out.end_stream("coefficients of samples of 3 to 4000 pairs");

  // The generator runs on from the loop above, so changing the sizes there changes this sample
  // too.
  std::vector<float> x(32767), y(32767);
  for (int i = 0; i < 32767; ++i) {
    x[i] = lcg.uniform();
    y[i] = x[i] * x[i] + 0.5f * lcg.uniform();
  }
  out.real("32767 pairs", rho(x, y));
}
