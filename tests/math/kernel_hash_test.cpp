// The elementary functions compute the same bits on every build and CPU:
// the hashes of their results over a fixed stream of arguments
// (kernel_hash.h) are the committed ones, natively and in both DLL builds
// under wine, in each variant this CPU can run (the separate one always,
// the fused one where the CPU has FMA).  tools/math_checks/kernel_hash_tool.cpp
// runs the same kernels over 10^8 arguments each; its hashes are in
// tools/math_checks/README.md.  The expected hashes were printed by
// `vrax_math_hash 1000000` (docs/testing.md).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "math/kernel_hash.h"
#include "math/variant.h"

namespace vrax::math::checks {
namespace {

// Restores the variant in use when it leaves.
class VariantScope {
 public:
  VariantScope() : saved_(current_variant()) {}
  ~VariantScope() { select_variant(saved_); }

 private:
  Variant saved_;
};

TEST(ElementaryKernelHash, SameBitsOnEveryBuildInEveryVariant) {
  // The hash of each kernel and the results it covers: one per argument,
  // two for sincos.
  struct Expected {
    std::uint64_t hash, words;
  };
  const std::map<std::string, Expected> expected = {
      {"log", {0x574fabff3f49b087ULL, 1000000}},    {"quick_log", {0x5d90c2e892d18133ULL, 1000000}},
      {"exp", {0xb1fa2d9d3c3c3a7fULL, 1000000}},    {"quick_exp", {0x6a575413f69adec6ULL, 1000000}},
      {"pow", {0xab06ea7305e51947ULL, 1000000}},    {"sin", {0x8b98848e317124b5ULL, 1000000}},
      {"cos", {0x60dfda055d93c4fbULL, 1000000}},    {"sincos", {0x6edde0f3201bc7cdULL, 2000000}},
      {"log1p", {0x591c200b40157859ULL, 1000000}},
  };
  const VariantScope scope;
  for (const Variant v : {Variant::separate, Variant::fused}) {
    const char* name = v == Variant::fused ? "fused" : "separate";
    if (!select_variant(v)) {
      std::printf("the %s variant cannot run on this CPU\n", name);
      continue;
    }
    std::set<std::string> seen;
    for (const KernelHash& k : hash_kernels(1000000)) {
      ASSERT_TRUE(expected.count(k.name)) << k.name;
      EXPECT_TRUE(seen.insert(k.name).second) << k.name << " hashed twice";
      EXPECT_EQ(k.words, expected.at(k.name).words) << name << " " << k.name;
      EXPECT_EQ(k.hash, expected.at(k.name).hash) << name << " " << k.name << ": 0x" << std::hex << k.hash;
    }
    EXPECT_EQ(seen.size(), expected.size()) << name << ": a kernel was not hashed";
  }
}

}  // namespace
}  // namespace vrax::math::checks
