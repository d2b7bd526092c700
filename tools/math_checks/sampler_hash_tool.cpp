// Prints the hashes of every sampler's deviates, its export's and its
// fill's (tests/math/sampler_hash.h), 5 10^8 deviates per sampler by
// default.  Run natively in each variant, natively with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA, and as the win32 and win64
// builds under wine: the hashes must be the same in all, and each fill's
// the same as its export's.  vrax_sampler_hash runs the library's objects
// linked in, so that --variant selects the elementary functions' variant;
// vrax_sampler_hash_dll calls the shared library or the DLL itself, in the
// variant it chooses.
//
// Usage: vrax_sampler_hash [--variant separate|fused] [--count N] [SAMPLER...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "math/sampler_hash.h"
#if !defined(VRAX_SAMPLER_HASH_DLL)
#include "math/variant.h"
#endif

int main(int argc, char** argv) {
  unsigned long long count = 500000000ULL;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--count" && i + 1 < argc) {
      count = std::strtoull(argv[++i], nullptr, 10);
#if !defined(VRAX_SAMPLER_HASH_DLL)
    } else if (a == "--variant" && i + 1 < argc) {
      const std::string v = argv[++i];
      if (v != "separate" && v != "fused") return 2;
      if (!vrax::math::select_variant(v == "fused" ? vrax::math::Variant::fused : vrax::math::Variant::separate)) {
        std::fprintf(stderr, "the fused variant cannot run on this CPU\n");
        return 2;
      }
#endif
    } else if (a == "--list") {
      for (const auto& s : vrax::math::checks::samplers()) std::printf("%s\n", s.name);
      return 0;
    } else {
      names.push_back(a);
    }
  }
#if defined(VRAX_SAMPLER_HASH_DLL)
  const char* variant = "the library's choice";
#else
  const char* variant = vrax::math::current_variant() == vrax::math::Variant::fused ? "fused" : "separate";
#endif
  std::printf("%llu deviates per sampler, elementary functions: %s\n", count, variant);
  bool failed = false;
  for (const auto& s : vrax::math::checks::samplers()) {
    bool wanted = names.empty();
    for (const std::string& n : names) wanted |= n == s.name;
    if (!wanted) continue;
    const auto h = vrax::math::checks::hash_sampler(s, count);
    const bool same = h.fills == h.exports;
    failed |= !same;
    std::printf("%-20s %016llx  fill %s\n", h.name.c_str(), static_cast<unsigned long long>(h.exports),
                same ? "same" : "DIFFERS");
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
