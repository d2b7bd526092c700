// Spearman's rank correlation of arbitrary paired samples, and the
// incomplete beta function at arbitrary arguments.  The samples must come
// back unchanged; a finite coefficient lies in [-1, 1], and a finite
// significance or incomplete beta value in [0, 1].
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "special/incomplete_beta.h"
#include "stats/spearman.h"

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

namespace {

constexpr float kLargestShape = 16384.0f;

constexpr float kRounding = 1e-6f;

void check_probability(float p, const char* what) {
  if (std::isfinite(p)) check(p >= -kRounding && p <= 1.0f + kRounding, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  const std::uint8_t mode = in.byte();
  if (mode & 8) {
    // Its callers pass 0.5 <= a, b <= 16384 (half the degrees of freedom of
    // a 16-bit count, and 1/2) and 0 <= x <= 1; elsewhere it only has to
    // return.  1 - I(b, a, 1 - x) may round a little below 0.
    const float a = in.real(), b = in.real(), x = in.real();
    session.run([&] {
      const float i = vrax::betai(a, b, x);
      if (a >= 0.5f && a <= kLargestShape && b >= 0.5f && b <= kLargestShape && x >= 0.0f && x <= 1.0f)
        check_probability(i, "betai outside [0, 1]");
    });
    return 0;
  }
  const std::int32_t n = mode & 1 ? in.count() : static_cast<std::int32_t>(in.left() / 4);
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::vector<float> xv = in.reals(count), yv = in.reals(count);
  auto x = std::make_unique<float[]>(count), y = std::make_unique<float[]>(count);
  auto wx = std::make_unique<float[]>(count), wy = std::make_unique<float[]>(count);
  std::copy(xv.begin(), xv.end(), x.get());
  std::copy(yv.begin(), yv.end(), y.get());
  float dsq = 0, zdsq = 0, pdsq = 0, rho = 0, prho = 0;
  if (session.run([&] { vrax::spear(x.get(), y.get(), n, wx.get(), wy.get(), dsq, zdsq, pdsq, rho, prho); }))
    return 0;
  check(vrax::fuzz::same(x.get(), xv) && vrax::fuzz::same(y.get(), yv), "X or Y was changed");
  if (std::isfinite(rho)) check(std::fabs(rho) <= 1.000001f, "a rank correlation outside [-1, 1]");
  check_probability(pdsq, "PDSQ outside [0, 1]");
  check_probability(prho, "PRHO outside [0, 1]");
  return 0;
}
