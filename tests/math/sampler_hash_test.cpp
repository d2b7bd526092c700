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
#include <string>

#include "math/sampler_hash.h"
#include "math/variant.h"

namespace vrax::math::checks {
namespace {

TEST(SamplerHash, SameBitsOnEveryBuildInEveryVariant) {
  const std::map<std::string, std::uint64_t> expected = {
      {"uniform", 0x6e0803e818c66229ULL},   {"triangular", 0x2a8897f6cc20c1cdULL},
      {"normal", 0x1e6546b494612758ULL},    {"lognormal", 0xf027212daef6a542ULL},
      {"beta", 0x28bf087edb97d2a3ULL},      {"geometric", 0xa35ba024331b2bedULL},
      {"yes_no", 0xcbad5c3ed4d4a816ULL},    {"correlated_normals", 0x0bc5df77aafbd232ULL},
  };
  const Variant saved = current_variant();
  for (const Variant v : {Variant::separate, Variant::fused}) {
    const char* name = v == Variant::fused ? "fused" : "separate";
    if (!select_variant(v)) {
      std::printf("the %s variant cannot run on this CPU\n", name);
      continue;
    }
    for (const Sampler& s : samplers()) {
      const SamplerHash h = hash_sampler(s, 1000000);
      ASSERT_TRUE(expected.count(h.name)) << h.name;
      EXPECT_EQ(h.exports, expected.at(h.name)) << name << " " << h.name << ": 0x" << std::hex << h.exports;
      EXPECT_EQ(h.fills, h.exports) << name << " " << h.name << ": the fill's 0x" << std::hex << h.fills;
    }
  }
  select_variant(saved);
}

}  // namespace
}  // namespace vrax::math::checks
