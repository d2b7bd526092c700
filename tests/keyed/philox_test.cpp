// Philox4x32-10's published known answers, and the block layout.
#include <cstdint>

#include <gtest/gtest.h>

#include "keyed/blocks.h"
#include "keyed/philox.h"

namespace {

struct KnownAnswer {
  std::uint32_t counter[4];
  std::uint32_t key[2];
  std::uint32_t out[4];
};

constexpr KnownAnswer kKnownAnswers[] = {
    {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
    {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
     {0xffffffff, 0xffffffff},
     {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
    {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
     {0xa4093822, 0x299f31d0},
     {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
};

TEST(Philox, PublishedKnownAnswers) {
  for (const KnownAnswer& k : kKnownAnswers) {
    const vrax::keyed::Words4 w = vrax::keyed::philox4x32_10(k.counter, k.key);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.w[i], k.out[i]) << "word " << i;
  }
}

// Block (j, kind, a) puts j, the stream and kind 2^24 + a in the counter and
// the seed in the key, low halves first: the third known answer, addressed
// as a block.
TEST(Philox, BlockLayout) {
  const vrax::keyed::Key key{0x299f31d0a4093822ull, 0x13198a2eu};
  const std::uint64_t j = 0x85a308d3243f6a88ull;
  const auto kind = static_cast<vrax::keyed::Kind>(0x03);
  const vrax::keyed::Words4 w = vrax::keyed::block(key, j, kind, 0x707344);
  EXPECT_EQ(w.w[0], 0xd16cfe09u);
  EXPECT_EQ(w.w[3], 0x24126ea1u);
}

TEST(Philox, DrawsTakeTheFirstWordsThenTheFurtherBlocks) {
  const vrax::keyed::Key key{12345, 7};
  const std::uint32_t first[2] = {11, 22};
  vrax::keyed::Draws draws(key, vrax::keyed::Kind::kGamma, 99, first, 2);
  EXPECT_EQ(draws.word(), 11u);
  EXPECT_EQ(draws.word(), 22u);
  for (std::uint32_t a = 1; a <= 3; ++a) {
    const vrax::keyed::Words4 w = vrax::keyed::block(key, 99, vrax::keyed::Kind::kGamma, a);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(draws.word(), w.w[i]) << "block " << a << " word " << i;
  }
}

}  // namespace
