// Every sampler over a fixed list of parameter sets and seeds, with the bits
// of its deviates hashed: each export called once per deviate, and its fill
// of vrax.h from the same seed, in blocks.  The same hash on every build
// (native, 32-bit and 64-bit DLL under wine), CPU and variant of the
// elementary functions shows that the samplers draw the same bits
// everywhere; the fill's hash equals its export's, as vrax.h promises.
// Used by sampler_hash_test.cpp (a short run) and by
// tools/math_checks/sampler_hash_tool.cpp (5 10^8 deviates per sampler).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vrax.h"
#include "vraxdll.h"

namespace vrax::math::checks {

// FNV-1a on 32-bit words, with the number of words mixed: a hash over no
// deviates is the offset basis, which a count of zero shows.
struct Fnv1a32 {
  std::uint64_t value = 0xCBF29CE484222325ULL;
  std::uint64_t words = 0;
};

struct SamplerHash {
  std::string name;
  std::uint64_t exports = Fnv1a32{}.value, fills = Fnv1a32{}.value;
  // The words mixed into each hash: one per deviate, two per pair of
  // correlated normals.
  std::uint64_t exported = 0, filled = 0;
};

inline void mix_word(Fnv1a32& h, std::uint32_t w) {
  h.value = (h.value ^ w) * 0x100000001B3ULL;
  ++h.words;
}
inline void mix_value(Fnv1a32& h, float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  mix_word(h, b);
}
inline void mix_value(Fnv1a32& h, std::int32_t v) { mix_word(h, static_cast<std::uint32_t>(v)); }

// The parameters of one run: up to five floats, as the export takes them.
struct Parameters {
  float v[5];
};

struct Sampler {
  const char* name;
  std::vector<Parameters> sets;  // each from its own seed, in turn
  // One deviate (two for the correlated normals) of the export, hashed.
  std::function<void(const Parameters&, Fnv1a32&)> draw;
  // n deviates of the fill from *s, hashed in order; false on a failed status.
  std::function<bool(vrax_stream*, const Parameters&, std::int64_t, Fnv1a32&)> fill;
};

// Fills run in blocks of this many deviates.
inline constexpr std::int64_t kFillBlock = 1 << 14;

// A fill's hash step: `call` fills n values of type V into a scratch array,
// a block at a time, each mixed into the hash.
template <class V, class Call>
auto fill_in_blocks(Call call) {
  return [call](vrax_stream* s, const Parameters& p, std::int64_t n, Fnv1a32& h) {
    std::vector<V> out(static_cast<std::size_t>(std::min<std::int64_t>(n, kFillBlock)));
    for (std::int64_t done = 0; done < n;) {
      const std::int64_t m = std::min<std::int64_t>(n - done, kFillBlock);
      if (call(s, p, m, out.data()) != VRAX_OK) return false;
      for (std::int64_t i = 0; i < m; ++i) mix_value(h, out[static_cast<std::size_t>(i)]);
      done += m;
    }
    return true;
  };
}

inline std::vector<Sampler> samplers() {
  using P = Parameters;
  std::vector<Sampler> all;
  all.push_back({"uniform",
                 {P{{0.0f, 1.0f}}, P{{-5.0f, 15.0f}}, P{{1e-30f, 3e-30f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXUNIFORM(&p.v[0], &p.v[1])); },
                 fill_in_blocks<float>([](vrax_stream* s, const P& p, std::int64_t n, float* o) {
                   return vrax_uniform(s, n, p.v[0], p.v[1], o);
                 })});
  all.push_back({"triangular",
                 {P{{0.0f, 0.3f, 1.0f}}, P{{40.0f, 55.0f, 90.0f}}, P{{-1.0f, -1.0f, 2.0f}}, P{{0.0f, 1.0f, 1.0f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXTRIANG(&p.v[0], &p.v[1], &p.v[2])); },
                 fill_in_blocks<float>([](vrax_stream* s, const P& p, std::int64_t n, float* o) {
                   return vrax_triangular(s, n, p.v[0], p.v[1], p.v[2], o);
                 })});
  all.push_back({"normal",
                 {P{{0.0f, 1.0f}}, P{{100000.0f, 2.0f}}, P{{-3.5f, 1e-3f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXNORMAL(&p.v[0], &p.v[1])); },
                 fill_in_blocks<float>([](vrax_stream* s, const P& p, std::int64_t n, float* o) {
                   return vrax_normal(s, n, p.v[0], p.v[1], o);
                 })});
  all.push_back({"lognormal",
                 {P{{1.0f, 0.5f}}, P{{100.0f, 30.0f}}, P{{1e-3f, 1e-2f}}, P{{5e4f, 1e3f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXLOGNORMAL(&p.v[0], &p.v[1])); },
                 fill_in_blocks<float>([](vrax_stream* s, const P& p, std::int64_t n, float* o) {
                   return vrax_lognormal(s, n, p.v[0], p.v[1], o);
                 })});
  // Cheng's BB (both above 1), Johnk's method (both below 1), inversion (one
  // of them 1), the switching method (one below 1, the other above).
  all.push_back({"beta",
                 {P{{2.0f, 3.0f}}, P{{1.5f, 1.2f}}, P{{300.0f, 200.0f}}, P{{0.5f, 0.7f}}, P{{0.1f, 0.2f}},
                  P{{1.0f, 3.0f}}, P{{2.5f, 1.0f}}, P{{0.5f, 3.0f}}, P{{4.0f, 0.3f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXBETA(&p.v[0], &p.v[1])); },
                 fill_in_blocks<float>([](vrax_stream* s, const P& p, std::int64_t n, float* o) {
                   return vrax_beta(s, n, p.v[0], p.v[1], o);
                 })});
  all.push_back({"geometric",
                 {P{{0.5f}}, P{{0.01f}}, P{{1e-6f}}, P{{0.9f}}, P{{1e-9f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXGEOMETRIC(&p.v[0])); },
                 fill_in_blocks<std::int32_t>([](vrax_stream* s, const P& p, std::int64_t n, std::int32_t* o) {
                   return vrax_geometric(s, n, p.v[0], o);
                 })});
  all.push_back({"yes_no",
                 {P{{0.3f}}, P{{0.5f}}, P{{1e-4f}}},
                 [](const P& p, Fnv1a32& h) { mix_value(h, VRAXYESNO(&p.v[0])); },
                 fill_in_blocks<std::int32_t>([](vrax_stream* s, const P& p, std::int64_t n, std::int32_t* o) {
                   return vrax_yes_no(s, n, p.v[0], o);
                 })});
  all.push_back({"correlated_normals",
                 {P{{0.0f, 1.0f, 0.0f, 1.0f, 0.5f}}, P{{10.0f, 2.0f, -3.0f, 0.5f, -0.9f}},
                  P{{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}}},
                 [](const P& p, Fnv1a32& h) {
                   float z1, z2;
                   VRAXCRNORMAL(&p.v[0], &p.v[1], &p.v[2], &p.v[3], &p.v[4], &z1, &z2);
                   mix_value(h, z1);
                   mix_value(h, z2);
                 },
                 [](vrax_stream* s, const P& p, std::int64_t n, Fnv1a32& h) {
                   std::vector<float> z1(static_cast<std::size_t>(std::min<std::int64_t>(n, kFillBlock))), z2(z1.size());
                   for (std::int64_t done = 0; done < n;) {
                     const std::int64_t m = std::min<std::int64_t>(n - done, kFillBlock);
                     if (vrax_correlated_normals(s, m, p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], z1.data(),
                                                 z2.data()) != VRAX_OK)
                       return false;
                     for (std::size_t i = 0; i < static_cast<std::size_t>(m); ++i) {
                       mix_value(h, z1[i]);
                       mix_value(h, z2[i]);
                     }
                     done += m;
                   }
                   return true;
                 }});
  return all;
}

// The seed of parameter set j of a sampler.
inline std::int32_t seed_of_set(std::size_t j) { return static_cast<std::int32_t>(12345 + 1000003 * j); }

// The hashes of one sampler over `draws` deviates (pairs for the correlated
// normals) in all, split evenly over its parameter sets; the fill's hash and
// count are zero if a fill fails.
inline SamplerHash hash_sampler(const Sampler& sampler, std::uint64_t draws) {
  SamplerHash out;
  out.name = sampler.name;
  Fnv1a32 exports, fills;
  const std::uint64_t per_set = draws / sampler.sets.size();
  for (std::size_t j = 0; j < sampler.sets.size(); ++j) {
    const Parameters& p = sampler.sets[j];
    const std::int32_t seed = seed_of_set(j);
    VRAXSETSEED(&seed);
    for (std::uint64_t i = 0; i < per_set; ++i) sampler.draw(p, exports);
    vrax_stream s;
    if (vrax_stream_init(&s, seed) != VRAX_OK ||
        !sampler.fill(&s, p, static_cast<std::int64_t>(per_set), fills)) {
      fills = Fnv1a32{0, 0};
      break;
    }
  }
  out.exports = exports.value;
  out.exported = exports.words;
  out.fills = fills.value;
  out.filled = fills.words;
  return out;
}

}  // namespace vrax::math::checks
