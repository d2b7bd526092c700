// The keyed generator's samplers, jumps and children with arbitrary
// arguments: any seed, stream, reserved word and position (mostly next to
// 0 and to 2^64 - 1), counts of any int64 value, NaN, infinite and extreme
// parameters, null outputs.  The output array has exactly the elements a
// call is given (a count beyond kLongest gets a null pointer), so that the
// sanitizer sees any access outside it.  Every call must return a status
// code; an error writes nothing and leaves the generator as it was; a
// success advances the position by n, and its values match those of the
// same positions drawn as two fills.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "vrax.h"

namespace {

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

constexpr std::int64_t kLongest = 4096;
constexpr std::uint64_t kTop = ~std::uint64_t{0};
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr unsigned char kUnwritten = 0xA7;

// Eight bytes of the input as a 64-bit word, the first the lowest.
std::uint64_t word64(Bytes& in) {
  std::uint64_t v = 0;
  for (int b = 0; b < 64; b += 8) v |= std::uint64_t{in.byte()} << b;
  return v;
}

std::int64_t count64(Bytes& in) {
  static constexpr std::int64_t kLimits[] = {INT64_MIN, -1, 0, 1, 2, 3, 4, 5, 4095, 4096, 4097,
                                             INT64_C(1) << 62, (INT64_C(1) << 62) + 1, INT64_MAX};
  const std::uint8_t selector = in.byte();
  if (selector < 192) return selector % 40 - 2;
  if (selector < 248) return kLimits[selector % std::size(kLimits)];
  return static_cast<std::int64_t>(word64(in));
}

std::uint64_t position64(Bytes& in) {
  const std::uint8_t selector = in.byte();
  if (selector < 96) return selector % 16;
  if (selector < 208) return kTop - selector % 16;
  if (selector < 224) return (std::uint64_t{1} << 32) * 4 - selector % 8;
  return word64(in);
}

const double kHostile[] = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 5e-324, -5e-324, DBL_MIN, DBL_MAX, -DBL_MAX,
                           1.0, -1.0, 0.5, 2.0, 1 - 0x1p-53, 1 + 0x1p-52, 1e-300, 1e300, 710.0, -745.0, 0x1p-60};

double real64(Bytes& in) {
  const std::uint8_t selector = in.byte();
  if (selector < 160) return kHostile[selector % std::size(kHostile)];
  if (selector < 232) return in.real();
  return std::bit_cast<double>(word64(in));
}

std::int64_t integer64(Bytes& in) {
  static constexpr std::int64_t kIntegers[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, 2, 6, INT64_MAX - 1, INT64_MAX};
  const std::uint8_t selector = in.byte();
  if (selector < 200) return kIntegers[selector % std::size(kIntegers)];
  return static_cast<std::int64_t>(word64(in));
}

struct Sampler {
  std::size_t size;
  std::int32_t (*call)(vrax_gen*, std::int64_t, const double*, const std::int64_t*, void*);
};

const Sampler kSamplers[] = {
    {4, [](vrax_gen* g, std::int64_t n, const double*, const std::int64_t*, void* o) {
       return vrax_gen_bits(g, n, static_cast<std::uint32_t*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_uniform(g, n, p[0], p[1], static_cast<double*>(o)); }},
    {4, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_uniform_f32(g, n, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double*, const std::int64_t* k, void* o) {
       return vrax_gen_integers(g, n, k[0], k[1], static_cast<std::int64_t*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_normal(g, n, p[0], p[1], static_cast<double*>(o)); }},
    {4, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_normal_f32(g, n, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_lognormal(g, n, p[0], p[1], static_cast<double*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_exponential(g, n, p[0], static_cast<double*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_weibull(g, n, p[0], p[1], static_cast<double*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_triangular(g, n, p[0], p[1], p[2], static_cast<double*>(o)); }},
    {8, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_geometric(g, n, p[0], static_cast<std::int64_t*>(o)); }},
    {4, [](vrax_gen* g, std::int64_t n, const double* p, const std::int64_t*, void* o) {
       return vrax_gen_bernoulli(g, n, p[0], static_cast<std::int32_t*>(o)); }},
};

// Any key, the reserved word mostly 0 (below `ordinary` of 256), a position.
vrax_gen generator(Bytes& in, int ordinary) {
  const std::uint64_t seed = word64(in);
  const std::uint64_t words = word64(in);
  const std::uint32_t stream = static_cast<std::uint32_t>(words);
  const std::uint32_t reserved = in.byte() < ordinary ? 0u : static_cast<std::uint32_t>(words >> 32) | 1u;
  const std::uint64_t position = position64(in);
  return vrax_gen{seed, stream, reserved, position};
}

bool same_generator(const vrax_gen& a, const vrax_gen& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void one_fill(Bytes& in) {
  const Sampler& s = kSamplers[in.byte() % std::size(kSamplers)];
  vrax_gen g = generator(in, 240);
  const std::int64_t n = count64(in);
  const double p[3] = {real64(in), real64(in), real64(in)};
  const std::int64_t k[2] = {integer64(in), integer64(in)};
  const bool null_output = in.byte() >= 240 || n > kLongest;
  const std::size_t elements = n > 0 && n <= kLongest ? static_cast<std::size_t>(n) : 0;
  std::unique_ptr<unsigned char[]> out(new unsigned char[elements * s.size + 1]);
  std::memset(out.get(), kUnwritten, elements * s.size);
  const vrax_gen before = g;
  const std::int32_t status = s.call(&g, n, p, k, null_output ? nullptr : out.get());
  check(status >= VRAX_OK && status <= VRAX_EFAIL, "a status outside the table");
  if (status != VRAX_OK) {
    check(same_generator(g, before), "an error changed the generator");
    for (std::size_t b = 0; b < elements * s.size; ++b) check(out[b] == kUnwritten, "an error wrote");
    return;
  }
  check(before.reserved == 0 && n >= 0 && n <= (INT64_C(1) << 62) && static_cast<std::uint64_t>(n) <= kTop - before.position,
        "a fill accepted a generator, count or position it must refuse");
  check(g.position == before.position + static_cast<std::uint64_t>(n), "the position did not advance by n");
  check(g.seed == before.seed && g.stream == before.stream && g.reserved == 0, "the key changed");
  if (elements < 2) return;
  // The same positions as two fills, split where the input says.
  const std::size_t split = in.byte() % elements;
  std::unique_ptr<unsigned char[]> again(new unsigned char[elements * s.size]);
  vrax_gen h = before;
  check(s.call(&h, static_cast<std::int64_t>(split), p, k, again.get()) == VRAX_OK, "the first part failed");
  check(s.call(&h, static_cast<std::int64_t>(elements - split), p, k, again.get() + split * s.size) == VRAX_OK,
        "the second part failed");
  check(std::memcmp(again.get(), out.get(), elements * s.size) == 0, "a split fill gave other values");
}

void jump_and_spawn(Bytes& in) {
  vrax_gen g = generator(in, 224);
  const std::int64_t k = count64(in);
  const vrax_gen before = g;
  const std::int32_t status = vrax_gen_jump(&g, k);
  check(status == VRAX_OK || status == VRAX_ECOUNT || status == VRAX_ESTATE, "a jump status outside its set");
  if (status != VRAX_OK) check(same_generator(g, before), "a refused jump moved");
  if (status == VRAX_OK) check(g.position - before.position == static_cast<std::uint64_t>(k), "a jump by another step");
  vrax_gen child{1, 1, 1, 1}, twin{2, 2, 2, 2};
  const std::int32_t spawned = vrax_gen_spawn(&before, static_cast<std::uint64_t>(k), &child);
  check(spawned == (before.reserved ? VRAX_ESTATE : VRAX_OK), "a spawn status");
  if (spawned == VRAX_OK) {
    vrax_gen_spawn(&before, static_cast<std::uint64_t>(k), &twin);
    check(same_generator(child, twin) && child.stream == 0 && child.position == 0 && child.reserved == 0,
          "a child not determined by its parent and number");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  for (int calls = 0; calls < 16 && !in.empty(); ++calls) {
    const std::uint8_t op = in.byte();
    session.run([&] {
      if (op % 8 == 7)
        jump_and_spawn(in);
      else
        one_fill(in);
    });
  }
  return 0;
}
