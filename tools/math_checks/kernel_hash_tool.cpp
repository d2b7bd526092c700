// Prints the hashes of the elementary functions' results over a fixed
// stream of arguments (tests/math/kernel_hash.h), 10^8 arguments per kernel
// by default.  Run natively, natively with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA, and as the win32 and win64
// builds under wine: the hashes must be the same in all four.
//
// Usage: vrax_math_hash [COUNT]
#include <cstdio>
#include <cstdlib>

#include "math/kernel_hash.h"

int main(int argc, char** argv) {
  const unsigned long long count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000ULL;
  std::printf("%llu arguments per kernel\n", count);
  for (const auto& k : vrax::math::checks::hash_kernels(count))
    std::printf("%-10s %016llx\n", k.name.c_str(), static_cast<unsigned long long>(k.hash));
  return 0;
}
