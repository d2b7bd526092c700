// Prints the hashes of the elementary functions' results over a fixed
// stream of arguments (tests/math/kernel_hash.h), 10^8 arguments per kernel
// by default, in the variant this CPU runs or the one given.  Run natively
// in each variant, natively with GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,
// and as the win32 and win64 builds under wine (each variant): the hashes
// must be the same in all.
//
// Usage: vrax_math_hash [--variant separate|fused] [COUNT]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "math/kernel_hash.h"
#include "math/variant.h"

int main(int argc, char** argv) {
  unsigned long long count = 100000000ULL;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--variant" && i + 1 < argc) {
      const std::string v = argv[++i];
      if (v != "separate" && v != "fused") return 2;
      if (!vrax::math::select_variant(v == "fused" ? vrax::math::Variant::fused : vrax::math::Variant::separate)) {
        std::fprintf(stderr, "the fused variant cannot run on this CPU\n");
        return 2;
      }
    } else {
      count = std::strtoull(a.c_str(), nullptr, 10);
    }
  }
  const bool fused = vrax::math::current_variant() == vrax::math::Variant::fused;
  std::printf("%llu arguments per kernel, %s variant\n", count, fused ? "fused" : "separate");
  for (const auto& k : vrax::math::checks::hash_kernels(count))
    std::printf("%-10s %016llx\n", k.name.c_str(), static_cast<unsigned long long>(k.hash));
  return 0;
}
