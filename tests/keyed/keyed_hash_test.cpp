// Every keyed sampler gives the same bits on every build and CPU: the hash
// of 10^4 values of each row of keyed_rows.h, from a position past 2^32
// blocks (so the counter's second word is in use), is the committed one,
// natively, in both DLL builds under wine and with the C library's AVX2 and
// FMA variants switched off; and the fills give the same bits at every
// width of the Philox lanes, the scalar form included.  A row whose hash
// differs prints the hash it got (docs/testing.md).
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "keyed/keyed_rows.h"
#include "keyed/philox_lanes.h"
#include "vrax.h"

namespace {

using vrax::testing::fnv1a;
using vrax::testing::keyed_rows;
using vrax::testing::KeyedRow;
using vrax::testing::row_values;

constexpr std::int64_t kValues = 10000;
constexpr std::uint64_t kSeed = 0x0123456789ABCDEFull;
constexpr std::uint32_t kStream = 7;
constexpr std::int64_t kStart = (std::int64_t{1} << 34) + 3;  // beyond 2^32 blocks of four

std::uint64_t row_hash(const KeyedRow& row) {
  vrax_gen g;
  vrax_gen_init(&g, kSeed, kStream);
  vrax_gen_jump(&g, kStart);
  std::int32_t status = -1;
  const auto bytes = row_values(row, &g, kValues, &status);
  EXPECT_EQ(status, VRAX_OK) << row.name;
  return fnv1a(bytes);
}

const std::map<std::string, std::uint64_t> kExpected = {
    {"bits", 0x4b599617938711b0ull},
    {"uniform(0, 1)", 0x004e80cddd455a4cull},
    {"uniform(-3, 5e10)", 0x91d9a3d3974b474aull},
    {"uniform_f32(0, 1)", 0x1300262fcb0feeb7ull},
    {"uniform_f32(-2, 7)", 0x305b49a114079965ull},
    {"integers(0, 6)", 0xe14177007197d521ull},
    {"integers(-2^63, 2^63 - 1)", 0xdaea17d3427cf629ull},
    {"integers(-5, 2^62 + 3)", 0x757bc5df8e5ae986ull},
    {"normal(0, 1)", 0x150ce12043b94940ull},
    {"normal(10, 0.25)", 0x9e11432e12d9f0beull},
    {"normal_f32(0, 1)", 0xd453b2df51a45964ull},
    {"normal_f32(-1, 3)", 0xad034d660b3c087aull},
    {"lognormal(0, 1)", 0x0a866dc9941c71a5ull},
    {"lognormal(2, 0.3)", 0x7b86c9a6c823d7d0ull},
    {"exponential(1)", 0xee4ba933a893a031ull},
    {"exponential(3.5)", 0x369b968f4462c76dull},
    {"weibull(0.5, 1)", 0x540784ed4c813f71ull},
    {"weibull(3, 2)", 0x11c9cb89be9eae37ull},
    {"triangular(0, 0.3, 1)", 0x2a9070edd35ec2c2ull},
    {"triangular(-1, -1, 4)", 0x56e4df4a3c839841ull},
    {"triangular(2, 5, 5)", 0x8918c8ddd676e616ull},
    {"geometric(0.5)", 0xf14eaa94c29744f2ull},
    {"geometric(0.003)", 0xcae38b6317a92656ull},
    {"geometric(1e-300)", 0x039fa261db7127a5ull},
    {"bernoulli(0.3)", 0xc836a3c4b735eae4ull},
    {"bernoulli(1)", 0xf84d5c589352dba5ull},
    {"gamma(2.5, 1)", 0xe80b986c26288a0eull},
    {"gamma(1e-3, 1)", 0xd9f0be2a22ed0a00ull},
    {"gamma(0.4, 1e300)", 0xa586e693fdb2a48aull},
    {"gamma(1e6, 2)", 0x8b24778a1dfd5683ull},
    {"beta(2, 3)", 0xc5e8038c9b018f1bull},
    {"beta(0.01, 0.5)", 0xed9e1b4f78f21d80ull},
    {"chisquare(3)", 0x0c7ccea8f908e745ull},
    {"chisquare(0.5)", 0x5e03283f5d9b31c3ull},
    {"student_t(4)", 0x848cc31b94a10f59ull},
    {"student_t(0.7)", 0x365fc919dc1c7e10ull},
    {"pert(0, 2, 10, 4)", 0x420a26cfc77b9a7eull},
    {"poisson(3)", 0x50837bf0570a8306ull},
    {"poisson(25)", 0x47875e6d33f82d5bull},
    {"poisson(1e12)", 0x6666ee06c2255c4eull},
    {"binomial(20, 0.3)", 0xc5f75d458b37c6afull},
    {"binomial(1000, 0.8)", 0x281aad1d8fa66f20ull},
    {"binomial(2^54 + 7, 0.3)", 0x7b80b91829d29632ull},
    {"choice(1, 2, 0, 4)", 0x242c24a005c6b924ull},
    {"multivariate_normal(2, singular)", 0x92bb36e5f2c1ce13ull},
    {"multivariate_normal(3)", 0xe3032fceadda8b78ull},
};

TEST(KeyedHash, CommittedHashOfEverySampler) {
  for (const KeyedRow& row : keyed_rows()) {
    const std::uint64_t h = row_hash(row);
    const auto it = kExpected.find(row.name);
    if (it == kExpected.end() || it->second != h) std::printf("    {\"%s\", 0x%016llxull},\n", row.name,
                                                            static_cast<unsigned long long>(h));
    EXPECT_TRUE(it != kExpected.end() && it->second == h) << row.name;
  }
}

TEST(KeyedHash, EveryLaneWidthGivesTheScalarBits) {
  std::map<std::string, std::uint64_t> scalar;
  vrax::keyed::set_philox_lanes(1);
  for (const KeyedRow& row : keyed_rows()) scalar[row.name] = row_hash(row);
  for (const int width : {4, 8}) {
    if (width > vrax::keyed::widest_philox_lanes()) {
      std::printf("%d lanes cannot run here\n", width);
      continue;
    }
    vrax::keyed::set_philox_lanes(width);
    for (const KeyedRow& row : keyed_rows()) EXPECT_EQ(row_hash(row), scalar[row.name]) << row.name << " at " << width;
  }
  vrax::keyed::set_philox_lanes(0);
}

}  // namespace
