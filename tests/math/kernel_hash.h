// The elementary functions over a fixed stream of arguments, with the bits
// of their results hashed.  The same hashes on every build (native, 32-bit
// and 64-bit DLL under wine) and every CPU show that the functions compute
// the same bits everywhere.  Used by kernel_hash_test.cpp (a short run) and
// by tools/math_checks/kernel_hash_tool.cpp (10^8 arguments per kernel).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "math/quick_log_exp.h"
#include "math/sin_cos.h"
#include "support/splitmix64.h"

namespace vrax::math::checks {

// The arguments' stream: SplitMix64 with draws of any bit pattern.
class ArgumentStream : public vrax::testing::SplitMix64 {
 public:
  explicit ArgumentStream(std::uint64_t seed) : SplitMix64{seed} {}
  // A double whose bits are uniform in [lo, hi]; signalling NaNs are made
  // quiet, since a 32-bit build may quiet them in passing through x87.
  double bits_in(std::uint64_t lo, std::uint64_t hi) {
    std::uint64_t b = lo + next() % (hi - lo + 1);
    if ((b & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (b & 0x000FFFFFFFFFFFFFULL) != 0)
      b |= 0x0008000000000000ULL;
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
  }
  // The same with a random sign (the two draws in a fixed order).
  double signed_bits_in(std::uint64_t lo, std::uint64_t hi) {
    const double x = bits_in(lo, hi);
    return next() & 1 ? -x : x;
  }
};

struct KernelHash {
  std::string name;
  std::uint64_t hash;
  std::uint64_t words;  // results mixed into the hash
};

// FNV-1a on 64-bit words, with the number of words mixed: a hash over no
// results is the offset basis, which a count of zero shows.
struct Fnv1a64 {
  std::uint64_t value = 0xCBF29CE484222325ULL;
  std::uint64_t words = 0;
};

inline void mix(Fnv1a64& h, double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  h.value = (h.value ^ b) * 0x100000001B3ULL;
  ++h.words;
}

// Arguments in the library's domains and beyond, in turn.
inline double log_argument(ArgumentStream& s, std::uint64_t i) {
  switch (i % 4) {
    case 0: return s.unit_float();
    case 1: { const double u = s.unit_float(); return u / (1.0 - u); }
    case 2: return 1.0 + s.in(-0x1p-6, 0x1p-6);
    default: return s.signed_bits_in(0, 0x7FF8000000000000ULL);  // zeros, subnormals, Inf, NaN included
  }
}
inline double exp_argument(ArgumentStream& s, std::uint64_t i) {
  switch (i % 4) {
    case 0: return s.in(-20.0, 20.0);
    case 1: return s.in(-746.0, 710.0);
    case 2: { const double t = static_cast<float>(s.in(0.0, 2.2160358)); return -t * t / 2.0; }
    default: return s.signed_bits_in(0, 0x4090000000000000ULL);  // |x| <= 1024
  }
}
inline double angle_argument(ArgumentStream& s, std::uint64_t i) {
  switch (i % 4) {
    case 0: return s.unit_float() * static_cast<double>(1.57079637f);
    case 1: return static_cast<double>(3.1415927f) * static_cast<float>(s.in(10.0, 42.0));
    case 2: return s.in(-256.0, 256.0);
    default: return s.signed_bits_in(0, 0x7FF8000000000000ULL);
  }
}
inline double log1p_argument(ArgumentStream& s, std::uint64_t i) {
  switch (i % 4) {
    case 0: return -s.unit_float();
    case 1: {  // b/(a + 5.5), a >= b floats
      const double a = static_cast<float>(s.in(0.0, 1000.0)), b = static_cast<float>(s.in(0.0, a));
      return b / (a + 5.5);
    }
    case 2: return s.in(-0x1p-8, 0x1p-8);
    default: return s.signed_bits_in(0, 0x7FF8000000000000ULL);  // below -1, zeros, Inf, NaN included
  }
}
inline void pow_arguments(ArgumentStream& s, std::uint64_t i, double& x, double& y) {
  switch (i % 4) {
    case 0: x = s.unit_float(); y = s.in(0.05, 20.0); break;
    case 1: x = s.unit_float(); y = static_cast<double>(1 + s.next() % 1000); break;
    case 2: x = s.in(0.0, 10.0); y = s.in(-10.0, 10.0); break;
    default:  // any bits, special cases included, and integer powers
      x = s.signed_bits_in(0, 0x7FF8000000000000ULL);
      y = s.signed_bits_in(0, 0x7FF8000000000000ULL);
      if (s.next() & 1) y = static_cast<double>(static_cast<std::int64_t>(s.next() % 2001) - 1000);
  }
}

// One hash per kernel over `count` arguments each.
inline std::vector<KernelHash> hash_kernels(std::uint64_t count) {
  std::vector<KernelHash> out;
  auto run = [&](const char* name, std::uint64_t seed, auto&& body) {
    ArgumentStream s(seed);
    Fnv1a64 h;
    for (std::uint64_t i = 0; i < count; ++i) body(s, i, h);
    out.push_back({name, h.value, h.words});
  };
  run("log", 1, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, log(log_argument(s, i))); });
  run("quick_log", 1, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, quick_log(log_argument(s, i))); });
  run("exp", 2, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, exp(exp_argument(s, i))); });
  run("quick_exp", 2, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, quick_exp(exp_argument(s, i))); });
  run("pow", 3, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) {
    double x, y;
    pow_arguments(s, i, x, y);
    mix(h, pow(x, y));
  });
  run("log1p", 5, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, log1p(log1p_argument(s, i))); });
  run("sin", 4, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, sin(angle_argument(s, i))); });
  run("cos", 4, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) { mix(h, cos(angle_argument(s, i))); });
  run("sincos", 4, [](ArgumentStream& s, std::uint64_t i, Fnv1a64& h) {
    double sn, cs;
    sincos(angle_argument(s, i), sn, cs);
    mix(h, sn);
    mix(h, cs);
  });
  return out;
}

}  // namespace vrax::math::checks
