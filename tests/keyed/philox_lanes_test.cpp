// The lane form of Philox4x32-10 gives every block the bits of the scalar
// form, at each width, for group starts that carry into the counter's
// second word or wrap past 2^64 - 1, and counts that leave part groups.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "keyed/blocks.h"
#include "keyed/philox_lanes.h"

namespace {

using vrax::keyed::Kind;
using vrax::keyed::Words4;

TEST(PhiloxLanes, EveryLaneHasTheScalarBits) {
  const vrax::keyed::Key keys[] = {{0, 0}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu}, {0x243F6A8885A308D3ull, 12}};
  const std::uint64_t starts[] = {0, 1, 0xFFFFFFFCull, 0xFFFFFFFFull, 0x1234567890ull, ~std::uint64_t{0} - 9};
  const std::size_t counts[] = {0, 1, 3, 4, 5, 8, 13, 17, 31, 32, 33, 48, 64, 100, 127};
  for (const int width : {1, 4, 8}) {
    if (width > vrax::keyed::widest_philox_lanes()) continue;
    for (const auto& key : keys)
      for (const std::uint64_t j0 : starts)
        for (const std::size_t count : counts) {
          std::vector<std::uint32_t> lanes(4 * count);
          vrax::keyed::first_blocks(key, j0, Kind::kNormal, count, lanes.data(), width);
          for (std::size_t t = 0; t < count; ++t) {
            const Words4 scalar = vrax::keyed::block(key, j0 + t, Kind::kNormal, 0);
            for (int w = 0; w < 4; ++w)
              ASSERT_EQ(lanes[4 * t + w], scalar.w[w])
                  << "width " << width << " start " << j0 << " block " << t << " word " << w;
          }
        }
  }
}

}  // namespace
