// The keyed geometric count where the quotient log(u) / log1p(-p) falls on
// or next to an integer: the count is decided by comparing u with
// (1 - p)^n itself, so u = (1 - p)^n exactly gives n and the grid point
// below it n + 1.
#include <cstdint>

#include <gtest/gtest.h>

#include "keyed/blocks.h"
#include "keyed/geometric.h"

namespace {

// The count for u in (0, 1], given as its draw: open_unit() = 1 - m 2^-53.
std::int64_t count_at(double p, double u) {
  const std::uint64_t m = static_cast<std::uint64_t>((1.0 - u) * 0x1p53);
  const std::uint64_t bits = m << 11;
  const std::uint32_t words[2] = {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  vrax::keyed::Draws draws({1, 2}, vrax::keyed::Kind::kGeometric, 0, words, 2);
  return vrax::keyed::Geometric(p)(draws);
}

TEST(KeyedGeometric, CountsNextToIntegers) {
  struct Case {
    double p, u;
    std::int64_t count;
  };
  const Case cases[] = {
      {0.5, 1.0, 1},           {0.5, 0.5, 1},           {0.5, 0.5 - 0x1p-53, 2},
      {0.5, 0.25, 2},          {0.5, 0.25 - 0x1p-53, 3}, {0.5, 0x1p-40, 40},
      {0.5, 0x1p-40 - 0x1p-53, 41},
      {0.75, 0.0625, 2},       {0.75, 0.0625 - 0x1p-53, 3},
      {0.875, 0x1p-30, 10},    {0.875, 0x1p-30 + 0x1p-53, 10},
      {1.0, 0x1p-53, 1},       {0.25, 0.75, 1},         {0.25, 0.75 - 0x1p-53, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(count_at(c.p, c.u), c.count) << "p = " << c.p << ", u = " << c.u;
}

}  // namespace
