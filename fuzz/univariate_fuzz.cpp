// Univariate statistics on arbitrary data: one call, or a sequence of calls
// that add and remove rows, with frequency and weight columns, both
// missing-value options, any confidence levels and printing.  X must come
// back unchanged, STAT rows beyond 15 untouched, and the workspace given
// back when a sequence is finished.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "stats/univariate_statistics.h"

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

namespace {

constexpr float kUntouched = -7777.0f;
constexpr std::size_t kLargestX = std::size_t{1} << 18;
constexpr std::int32_t kMostVariables = 300;

// One UVSTA call with arguments from the input; X and STAT are allocated
// with exactly the elements the arguments name.
void one_call(Bytes& in, std::int32_t ido, std::vector<float>& stat, std::int32_t nvar,
              std::int32_t ldstat, std::int32_t& nmrows, std::int32_t iprint) {
  const std::int32_t nrow = in.byte() < 200 ? in.in(-6, 24) : in.count();
  std::int32_t ldx = in.byte() < 200 ? std::abs(nrow) + in.in(-1, 2) : in.count();
  const std::int32_t ifrq = in.in(-1, std::max(nvar, 0) + 2), iwt = in.in(-1, std::max(nvar, 0) + 2);
  const std::int32_t misopt = in.in(-1, 1);
  const float conprm = in.byte() & 1 ? 95.0f : in.real(), conprv = in.byte() & 1 ? 95.0f : in.real();
  // NVAR columns, one more for each of IFRQ and IWT, and as many as the
  // highest of them names.
  std::int32_t columns = std::max(nvar, 0) + (ifrq > 0) + (iwt > 0 && iwt != ifrq);
  columns = std::max({columns, ifrq, iwt});
  std::size_t cells = static_cast<std::size_t>(std::max(ldx, 0)) * static_cast<std::size_t>(columns);
  if (cells > kLargestX) {
    ldx = 1;
    cells = static_cast<std::size_t>(columns);
  }
  const std::vector<float> values = in.reals(cells, 256);
  auto x = std::make_unique<float[]>(cells);
  std::copy(values.begin(), values.end(), x.get());
  vrax::UVSTA(ido, nrow, nvar, x.get(), ldx, ifrq, iwt, misopt, conprm, conprv, iprint, stat.data(),
              ldstat, nmrows);
  check(vrax::fuzz::same(x.get(), values), "X was changed");
  for (std::int32_t j = 0; j < nvar; ++j)
    for (std::int32_t i = 15; i < ldstat; ++i)
      check(stat[static_cast<std::size_t>(j) * ldstat + i] == kUntouched, "STAT beyond row 15 was written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  const std::uint8_t mode = in.byte();
  if (mode >= 240) session.refuse_storage_from(0);
  // Each variable costs two inverse distributions; the largest counts are
  // the bad-input sweep's business.
  const std::int32_t nvar = in.byte() < 240 ? in.in(-1, 6) : in.in(-32768, kMostVariables);
  const std::int32_t ldstat = in.byte() < 240 ? 15 + in.in(0, 2) : in.in(-1, 16);
  const std::int32_t iprint = in.byte() < 200 ? 0 : in.in(-1, 3);
  const std::size_t cells =
      static_cast<std::size_t>(std::max(nvar, 0)) * static_cast<std::size_t>(std::max(ldstat, 0));
  if (cells > kLargestX) return 0;
  std::vector<float> stat(cells, kUntouched);
  std::int32_t nmrows = 0;
  session.run([&] {
    if (mode & 1) {
      const std::int32_t ido = in.byte() < 230 ? 0 : in.in(-1, 4);
      one_call(in, ido, stat, nvar, ldstat, nmrows, iprint);
      if (ido == 0) check(session.blocks_outstanding() == 0, "a single call kept its workspace");
      return;
    }
    one_call(in, 1, stat, nvar, ldstat, nmrows, iprint);
    // A host may change IPRINT between the calls of a sequence.
    auto printing = [&] { return in.byte() < 240 ? iprint : in.in(0, 2); };
    for (int calls = in.byte() % 6; calls > 0; --calls) one_call(in, 2, stat, nvar, ldstat, nmrows, printing());
    if (in.byte() < 230) {
      one_call(in, 3, stat, nvar, ldstat, nmrows, printing());
      check(session.blocks_outstanding() == 0, "a finished sequence kept its workspace");
    }
  });
  return 0;
}
