// One-way frequency tables of arbitrary data under every option, with
// arbitrary limits, half widths and class boundaries.  After a normal
// return every class count is a whole number and, except with class marks
// and half widths or a NaN cut point (which leave observations out), they
// add up to NOBS.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "stats/frequency_table.h"

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  const std::int32_t iopt = in.in(-1, 4);
  // Mostly few classes: every misplaced boundary of a long table is a report.
  const std::int32_t k = in.byte() < 240 ? in.in(-2, 40) : in.count();
  const float xlo = in.real(), xhi = in.real(), halfw = in.real();
  const std::size_t nk = k > 0 ? static_cast<std::size_t>(k) : 0;
  std::vector<float> boundaries = in.reals(nk, 8);
  if (in.byte() & 1) std::sort(boundaries.begin(), boundaries.end());
  const std::uint8_t mode = in.byte();
  const std::int32_t nobs = mode & 1 ? in.count() : static_cast<std::int32_t>(in.left() / 2);
  const std::size_t n = nobs > 0 ? static_cast<std::size_t>(nobs) : 0;
  const std::vector<float> values = in.reals(n);
  auto x = std::make_unique<float[]>(n), div = std::make_unique<float[]>(nk),
       tally = std::make_unique<float[]>(nk);
  std::copy(values.begin(), values.end(), x.get());
  std::copy(boundaries.begin(), boundaries.end(), div.get());
  if (session.run([&] { vrax::OWFRQ(nobs, x.get(), k, iopt, xlo, xhi, halfw, div.get(), tally.get()); }))
    return 0;
  check(vrax::fuzz::same(x.get(), values), "X was changed");
  double total = 0.0;
  for (std::size_t j = 0; j < nk; ++j) {
    check(tally[j] >= 0.0f && tally[j] == std::floor(tally[j]), "a class count that is no count");
    total += tally[j];
  }
  // A NaN cut point is no boundary: the classes beside it hold nothing.
  const bool nan_cut = iopt == 2 && std::any_of(boundaries.begin(), boundaries.begin() + (nk > 0 ? nk - 1 : 0),
                                                [](float d) { return std::isnan(d); });
  if (iopt >= 0 && iopt <= 2 && !nan_cut)
    check(total == nobs, "the class counts do not add up to NOBS");
  else
    check(total <= nobs, "more counted than observed");
  return 0;
}
