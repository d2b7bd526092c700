// The values of every keyed sampler depend on their positions alone: a fill
// split at random points, and jumps followed by fills, give the bits of one
// call, from position 0, from a position that starts mid-block, and from
// the last positions below 2^64 - 1.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "keyed/keyed_rows.h"
#include "vrax.h"

namespace {

using vrax::testing::keyed_rows;
using vrax::testing::KeyedRow;
using vrax::testing::row_values;

constexpr std::int64_t kValues = 700;
constexpr std::uint64_t kTop = ~std::uint64_t{0};

vrax_gen at(std::uint64_t position) {
  vrax_gen g;
  vrax_gen_init(&g, 0xFEEDFACE12345ull, 41);
  g.position = position;
  return g;
}

TEST(KeyedPositions, SplitFillsAndJumpsGiveTheOneCallBits) {
  std::mt19937_64 random(2027);
  for (const std::uint64_t start : {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{0xFFFFFFFFull * 4 - 2},
                                    kTop - kValues}) {
    for (const KeyedRow& row : keyed_rows()) {
      vrax_gen one = at(start);
      std::int32_t status = -1;
      const std::vector<unsigned char> whole = row_values(row, &one, kValues, &status);
      ASSERT_EQ(status, VRAX_OK) << row.name;
      ASSERT_EQ(one.position, start + kValues) << row.name;

      // Consecutive fills of random lengths (0 included).
      vrax_gen split = at(start);
      std::vector<unsigned char> pieces;
      while (pieces.size() < whole.size()) {
        const std::int64_t left = kValues - static_cast<std::int64_t>(pieces.size() / row.size);
        const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(random() % 9) * (random() % 2 ? 1 : 17));
        const auto piece = row_values(row, &split, n, &status);
        ASSERT_EQ(status, VRAX_OK) << row.name;
        pieces.insert(pieces.end(), piece.begin(), piece.end());
      }
      EXPECT_EQ(pieces, whole) << row.name << " split, from " << start;
      EXPECT_EQ(split.position, one.position) << row.name;

      // A jump to a random point of the run and a fill to its end: the tail.
      const std::int64_t skip = static_cast<std::int64_t>(random() % kValues);
      vrax_gen jumped = at(start);
      ASSERT_EQ(vrax_gen_jump(&jumped, skip), VRAX_OK);
      const auto tail = row_values(row, &jumped, kValues - skip, &status);
      ASSERT_EQ(status, VRAX_OK) << row.name;
      EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.begin() + skip * static_cast<std::int64_t>(row.size)))
          << row.name << " after a jump of " << skip << ", from " << start;
      // Jumping back and forth to the same position changes nothing.
      ASSERT_EQ(vrax_gen_jump(&jumped, -(kValues - skip)), VRAX_OK);
      ASSERT_EQ(vrax_gen_jump(&jumped, -skip), VRAX_OK);
      EXPECT_EQ(row_values(row, &jumped, kValues, &status), whole) << row.name;
    }
  }
}

// The last value of the position space: position 2^64 - 2 is the last that
// a fill can draw (the position after it must not pass 2^64 - 1).
TEST(KeyedPositions, TheLastPositionIsDrawnAndNothingPastIt) {
  for (const KeyedRow& row : keyed_rows()) {
    vrax_gen g = at(kTop - 1);
    std::int32_t status = -1;
    row_values(row, &g, 1, &status);
    EXPECT_EQ(status, VRAX_OK) << row.name;
    EXPECT_EQ(g.position, kTop) << row.name;
    row_values(row, &g, 1, &status);
    EXPECT_EQ(status, VRAX_ECOUNT) << row.name;
    EXPECT_EQ(g.position, kTop) << row.name;
    row_values(row, &g, 0, &status);
    EXPECT_EQ(status, VRAX_OK) << row.name << ": an empty fill at the top";
  }
}

}  // namespace
