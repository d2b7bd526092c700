// Empirical quantiles of arbitrary data (NaN, infinities, denormals, ties)
// for arbitrary proportions.  X must come back unchanged, MISCNT must count
// its NaN values, and every quantile must lie between the two order
// statistics it was interpolated from.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "stats/quantiles.h"

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  const std::int32_t nqprop = in.count();
  const std::size_t nq = nqprop > 0 ? static_cast<std::size_t>(nqprop) : 0;
  const std::vector<float> proportions = in.reals(nq, 16);
  const std::uint8_t mode = in.byte();
  const std::int32_t nobs = mode & 1 ? in.count() : static_cast<std::int32_t>(in.left() / 2);
  const std::size_t n = nobs > 0 ? static_cast<std::size_t>(nobs) : 0;
  std::vector<float> values = in.reals(n);
  // A sample in order with its NaN values at the end is used in place.
  if (mode & 2) {
    std::sort(values.begin(), values.end(), [](float a, float b) {
      return std::isnan(b) ? !std::isnan(a) : !std::isnan(a) && a < b;
    });
  }
  auto x = std::make_unique<float[]>(n), qprop = std::make_unique<float[]>(nq);
  auto q = std::make_unique<float[]>(nq), xlo = std::make_unique<float[]>(nq),
       xhi = std::make_unique<float[]>(nq);
  std::copy(values.begin(), values.end(), x.get());
  std::copy(proportions.begin(), proportions.end(), qprop.get());
  std::int32_t miscnt = -1;
  if (session.run([&] { vrax::EQTIL(nobs, x.get(), nqprop, qprop.get(), q.get(), xlo.get(), xhi.get(), miscnt); }))
    return 0;
  check(vrax::fuzz::same(x.get(), values), "X was changed");
  std::int32_t nans = 0;
  for (float v : values) nans += std::isnan(v);
  check(miscnt == nans, "MISCNT is not the number of NaN values");
  for (std::size_t j = 0; j < nq; ++j)
    if (!std::isnan(q[j])) check(!(q[j] < xlo[j]) && !(q[j] > xhi[j]), "a quantile outside XLO..XHI");
  return 0;
}
