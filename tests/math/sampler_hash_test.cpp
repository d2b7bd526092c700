// The samplers draw the same bits on every build, CPU and variant of the
// elementary functions: the hashes of a short run of every export and fill
// (sampler_hash.h) are the committed ones, natively and in both DLL builds
// under wine, in each variant this CPU can run; each fill's hash is its
// export's.  tools/math_checks/sampler_hash_tool.cpp runs 5 10^8 deviates
// per sampler; its hashes are in tools/math_checks/README.md.  The expected
// hashes were printed by `vrax_sampler_hash --count 1000000` (docs/testing.md).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "math/sampler_hash.h"
#include "math/variant.h"

namespace vrax::math::checks {
namespace {

TEST(SamplerHash, SameBitsOnEveryBuildInEveryVariant) {
  // The hash of each sampler and the words it covers: 10^6 draws, less the
  // remainder of their split over the parameter sets (3, 4, 3, 4, 9, 5, 3,
  // 3 sets), two words per pair of correlated normals.
  struct Expected {
    std::uint64_t hash, words;
  };
  const std::map<std::string, Expected> expected = {
      {"uniform", {0x6e0803e818c66229ULL, 999999}},
      {"triangular", {0x2a8897f6cc20c1cdULL, 1000000}},
      {"normal", {0x1e6546b494612758ULL, 999999}},
      {"lognormal", {0xf027212daef6a542ULL, 1000000}},
      {"beta", {0x28bf087edb97d2a3ULL, 999999}},
      {"geometric", {0xa35ba024331b2bedULL, 1000000}},
      {"yes_no", {0xcbad5c3ed4d4a816ULL, 999999}},
      {"correlated_normals", {0x0bc5df77aafbd232ULL, 1999998}},
  };
  const Variant saved = current_variant();
  for (const Variant v : {Variant::separate, Variant::fused}) {
    const char* name = v == Variant::fused ? "fused" : "separate";
    if (!select_variant(v)) {
      std::printf("the %s variant cannot run on this CPU\n", name);
      continue;
    }
    std::set<std::string> seen;
    for (const Sampler& s : samplers()) {
      const SamplerHash h = hash_sampler(s, 1000000);
      ASSERT_TRUE(expected.count(h.name)) << h.name;
      EXPECT_TRUE(seen.insert(h.name).second) << h.name << " hashed twice";
      EXPECT_EQ(h.exported, expected.at(h.name).words) << name << " " << h.name;
      EXPECT_EQ(h.filled, expected.at(h.name).words) << name << " " << h.name << ": the fill";
      EXPECT_EQ(h.exports, expected.at(h.name).hash) << name << " " << h.name << ": 0x" << std::hex << h.exports;
      EXPECT_EQ(h.fills, h.exports) << name << " " << h.name << ": the fill's 0x" << std::hex << h.fills;
    }
    EXPECT_EQ(seen.size(), expected.size()) << name << ": a sampler was not hashed";
  }
  select_variant(saved);
}

}  // namespace
}  // namespace vrax::math::checks
