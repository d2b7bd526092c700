// Each fill against as many calls of its export from the same seed: the
// same bits, and the stream left where the export leaves the seed.
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "modern_test.h"
#include "random/beta_kernel.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

using Bits = std::vector<std::uint32_t>;

// Both functions append to their vector and never clear it. Values are kept as bit patterns, so -0
// differs from +0 and a NaN equals one with the same bits, which a float comparison would get
// wrong.
struct FillCase {
  const char* name;
  // n draws by the fill, as bits (two values per draw for the pair).
  std::function<std::int32_t(vrax_stream*, std::int64_t, Bits&)> fill;
  // One call of the export, appended as bits.
  std::function<void(Bits&)> export_call;
};

// Turns a fill that writes a float array into one that appends bits. Because it appends, calls in
// a row build one sequence, which the test of fills in pieces relies on. The status is passed on
// for the caller to check.
template <class Fill>
auto float_fill(Fill fill) {
  return [fill](vrax_stream* s, std::int64_t n, Bits& out) {
    std::vector<float> values(static_cast<std::size_t>(n));
    const std::int32_t status = fill(s, n, values.data());
    for (float v : values) out.push_back(bits(v));
    return status;
  };
}

// As float_fill, for fills with integer results. The cast to unsigned maps different integers to
// different words, so equal words mean equal draws.
template <class Fill>
auto int_fill(Fill fill) {
  return [fill](vrax_stream* s, std::int64_t n, Bits& out) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(n));
    const std::int32_t status = fill(s, n, values.data());
    for (std::int32_t v : values) out.push_back(static_cast<std::uint32_t>(v));
    return status;
  };
}

// The parameters are captured by value because both lambdas outlive this call. The export takes
// its arguments by address, and gets those of the lambda's own copies.
FillCase uniform(float a, float b) {
  return {"uniform", float_fill([=](vrax_stream* s, std::int64_t n, float* o) { return vrax_uniform(s, n, a, b, o); }),
          [=](Bits& out) { out.push_back(bits(VRAXUNIFORM(&a, &b))); }};
}
// The mode c stands between the limits a and b, in the fill and in the export alike.
FillCase triangular(float a, float c, float b) {
  return {"triangular",
          float_fill([=](vrax_stream* s, std::int64_t n, float* o) { return vrax_triangular(s, n, a, c, b, o); }),
          [=](Bits& out) { out.push_back(bits(VRAXTRIANG(&a, &c, &b))); }};
}
FillCase normal(float mean, float sd) {
  return {"normal",
          float_fill([=](vrax_stream* s, std::int64_t n, float* o) { return vrax_normal(s, n, mean, sd, o); }),
          [=](Bits& out) { out.push_back(bits(VRAXNORMAL(&mean, &sd))); }};
}
FillCase lognormal(float mean, float sd) {
  return {"lognormal",
          float_fill([=](vrax_stream* s, std::int64_t n, float* o) { return vrax_lognormal(s, n, mean, sd, o); }),
          [=](Bits& out) { out.push_back(bits(VRAXLOGNORMAL(&mean, &sd))); }};
}
FillCase beta(float p, float q) {
  return {"beta", float_fill([=](vrax_stream* s, std::int64_t n, float* o) { return vrax_beta(s, n, p, q, o); }),
          [=](Bits& out) { out.push_back(bits(VRAXBETA(&p, &q))); }};
}
FillCase geometric(float p) {
  return {"geometric", int_fill([=](vrax_stream* s, std::int64_t n, std::int32_t* o) { return vrax_geometric(s, n, p, o); }),
          [=](Bits& out) { out.push_back(static_cast<std::uint32_t>(VRAXGEOMETRIC(&p))); }};
}
FillCase yes_no(float p) {
  return {"yes_no", int_fill([=](vrax_stream* s, std::int64_t n, std::int32_t* o) { return vrax_yes_no(s, n, p, o); }),
          [=](Bits& out) { out.push_back(static_cast<std::uint32_t>(VRAXYESNO(&p))); }};
}
// One draw gives two values. The fill writes them to two arrays, the export to two variables, so
// both sides are put in the order z1, z2 of draw 0, z1, z2 of draw 1, and so on; otherwise equal
// draws would compare as different.
FillCase correlated(float m1, float s1, float m2, float s2, float corr) {
  return {"correlated_normals",
          [=](vrax_stream* s, std::int64_t n, Bits& out) {
            std::vector<float> z1(static_cast<std::size_t>(n)), z2(static_cast<std::size_t>(n));
            const std::int32_t status = vrax_correlated_normals(s, n, m1, s1, m2, s2, corr, z1.data(), z2.data());
            for (std::size_t i = 0; i < z1.size(); ++i) {
              out.push_back(bits(z1[i]));
              out.push_back(bits(z2[i]));
            }
            return status;
          },
          [=](Bits& out) {
            float z1, z2;
            VRAXCRNORMAL(&m1, &s1, &m2, &s2, &corr, &z1, &z2);
            out.push_back(bits(z1));
            out.push_back(bits(z2));
          }};
}

class FillsTest : public LibraryTest {};

TEST_F(FillsTest, EveryFillEqualsCallsOfItsExport) {
  // Besides ordinary parameters the list takes edges: equal limits, a mode at either limit, a zero
  // or negative standard deviation, a correlation of -1, beta parameters on both sides of 1 and
  // one subnormal, and probabilities close to 0 and 1.
  const FillCase cases[] = {
      uniform(0.0f, 1.0f),           uniform(-3.0f, 7.5f),       uniform(5.0f, 5.0f),
      triangular(1.0f, 2.0f, 5.0f),  triangular(0.0f, 0.0f, 1.0f), triangular(-1.0f, 1.0f, 1.0f),
      normal(0.0f, 1.0f),            normal(10.0f, -2.5f),        lognormal(1.0f, 1.0f),
      lognormal(100.0f, 0.5f),       lognormal(1e-3f, 30.0f),     geometric(0.5f),
      beta(2.0f, 3.0f),              beta(1.5f, 40.0f),           beta(0.3f, 0.3f),
      beta(0.05f, 0.05f),            beta(1.0f, 0.5f),            beta(3.0f, 1.0f),
      beta(0.5f, 2.5f),              beta(7.0f, 0.25f),           beta(1e-39f, 0.2f),
      geometric(1e-6f),              geometric(0.999f),           geometric(1e-9f),
      yes_no(0.3f),                  yes_no(0.7f),                yes_no(0.5f),
      yes_no(8.9e-8f),               correlated(0.0f, 1.0f, 5.0f, 2.0f, 0.6f),
      correlated(1.0f, 0.0f, 2.0f, 3.0f, 0.0f), correlated(1.0f, 2.0f, 3.0f, -4.0f, -1.0f),
  };
  constexpr std::int64_t kDraws = 20000;
  for (const FillCase& c : cases) {
    // 1 and 2147483646 are the smallest and the largest valid state.
    for (std::int32_t seed : {1, 123457, 2147483646}) {
      Bits by_fill, by_export;
      vrax_stream s = stream_at(seed);
      ASSERT_EQ(c.fill(&s, kDraws, by_fill), VRAX_OK) << c.name << " " << error_text();
      // The exports take no stream but draw from the library's own seed, so it must be set to the
      // fill's starting state before their calls.
      VRAXSETSEED(&seed);
      for (std::int64_t i = 0; i < kDraws; ++i) c.export_call(by_export);
      // The search below indexes both vectors up to the size of the first, so unequal sizes have
      // to end the test here.
      ASSERT_EQ(by_fill.size(), by_export.size());
      // Finds the index of the first unequal word, or the size if there is none, so a failure
      // prints one position instead of 20000 values. For the pair two words make a draw: index 7
      // is z2 of draw 3.
      std::size_t first_difference = 0;
      while (first_difference < by_fill.size() && by_fill[first_difference] == by_export[first_difference])
        ++first_difference;
      EXPECT_EQ(first_difference, by_fill.size()) << c.name << " from seed " << seed;
      // Equal values are not enough: a fill that drew numbers ahead and did not give them back
      // would leave another state here.
      EXPECT_EQ(s.state, VRAXGETSEED()) << c.name << " from seed " << seed;
    }
  }
}

// The beta fill makes Cheng's attempts from quick evaluations in lanes and
// takes the exact steps in a lane whose rounding or test they leave open
// (about one attempt in 10^5): a fill through the first such attempt from
// a seed is the exports' sequence.
TEST_F(FillsTest, BetaFillThroughAnAttemptTheQuickStepsLeaveOpen) {
  const float p = 2.0f, q = 3.0f;
  const vrax::detail::ChengMethod cheng(p, q);
  constexpr std::int64_t kAttempts = 1000000;
  const std::int32_t seed = 1;
  // Attempt j takes the two uniforms u[2j] and u[2j + 1]. They are drawn from the seed the fill
  // starts from below, so the attempts tried here are those the fill makes.
  std::vector<float> u(2 * kAttempts);
  vrax_stream s = stream_at(seed);
  ASSERT_EQ(vrax_uniform(&s, 2 * kAttempts, 0.0f, 1.0f, u.data()), VRAX_OK);  // 0 + 1 U is U
  std::int64_t deviates = 0, open = -1;
  // Stops after the first attempt the quick steps are not sure of. The exact steps decide each
  // attempt, that one included, so deviates counts the values accepted up to and including it.
  for (std::int64_t j = 0; j < kAttempts && open < 0; ++j) {
    if (!cheng.quick_attempt(u[2 * j], u[2 * j + 1]).sure) open = j;
    deviates += cheng.exact_attempt(u[2 * j], u[2 * j + 1]).accepted;
  }
  // Without an open attempt the comparison below would pass without testing the exact steps in the
  // fill.
  ASSERT_GE(open, 0) << "no open attempt in the first " << kAttempts;
  const FillCase c = beta(p, q);
  Bits by_fill, by_export;
  vrax_stream t = stream_at(seed);
  // The 8 extra deviates carry the fill past the open attempt. If that attempt is rejected, it
  // adds nothing to the count: with 7 values accepted before it, a fill of 7 could end without
  // reaching it, while one of 15 cannot.
  ASSERT_EQ(c.fill(&t, deviates + 8, by_fill), VRAX_OK);
  VRAXSETSEED(&seed);
  for (std::int64_t i = 0; i < deviates + 8; ++i) c.export_call(by_export);
  EXPECT_EQ(by_fill, by_export) << "open attempt " << open;
  EXPECT_EQ(t.state, VRAXGETSEED());
}

// Shape parameters at and past the edge where P + Q overflows REAL, and an
// infinite shape with every kind of partner.  Up to the edge the deviates
// and the uniforms they draw are those the library gave before the limit
// form existed (Cheng's BB with a finite sum, the switching method or the
// inversion); past it (both above 1) every deviate is the limit point and
// draws one uniform.  Each case: the uniforms that three export calls from
// seed 1 draw, then fills of 1000 from three seeds against as many export
// calls, every deviate the one value, in [2^-24, 1 - 2^-23].
TEST_F(FillsTest, BetaAtAndPastTheOverflowOfTheShapeSum) {
  constexpr float kMax = std::numeric_limits<float>::max(), kInf = std::numeric_limits<float>::infinity();
  constexpr float kMin = std::numeric_limits<float>::denorm_min();
  constexpr float kLow = vrax::detail::kBetaLowest, kHigh = vrax::detail::kBetaHighest;
  const struct {
    float p, q;
    float deviate;          // every deviate
    std::int64_t uniforms;  // drawn by the first three from seed 1
  } cases[] = {
      // The largest sums that stay finite: Cheng's BB, unchanged.
      {0x1.fffffep126f, 0x1.fffffep126f, 0.5f, 6},
      {kMax, 0x1.fffffep102f, kHigh, 10},
      {0x1.fffffep102f, kMax, kLow, 10},
      {2.0f, kMax, kLow, 6},
      // One shape of 1 or below: the switching method or the inversion,
      // unchanged.
      {kMin, kMax, kLow, 6},
      {kMax, kMin, kHigh, 6},
      {kInf, 0.5f, kHigh, 6},
      {0.5f, kInf, kLow, 6},
      {kMin, kInf, kLow, 6},
      {kInf, kMin, kHigh, 6},
      {kInf, 1.0f, kHigh, 3},
      {1.0f, kInf, kLow, 3},
      // Past the edge: P/(P + Q) held as REAL and clamped.
      {kMax, 0x1p103f, kHigh, 3},  // the first sum that rounds to infinity
      {0x1p127f, 0x1p127f, 0.5f, 3},
      {1.8e38f, 1.8e38f, 0.5f, 3},
      {kMax, kMax, 0.5f, 3},
      {0x1.8p126f, 0x1.8p127f, 1.0f / 3.0f, 3},
      {0x1.8p127f, 0x1.8p126f, 2.0f / 3.0f, 3},
      {kInf, 2.0f, kHigh, 3},
      {2.0f, kInf, kLow, 3},
      {kInf, kMax, kHigh, 3},
      {kMax, kInf, kLow, 3},
      {kInf, kInf, 0.5f, 3},  // no limit: 0.5, as along P = Q
  };
  for (const auto& c : cases) {
    const FillCase beta_case = beta(c.p, c.q);
    Bits first;
    const std::int32_t one = 1;
    VRAXSETSEED(&one);
    for (int i = 0; i < 3; ++i) beta_case.export_call(first);
    vrax_stream after = stream_at(1);
    vrax_stream_jump(&after, c.uniforms);
    EXPECT_EQ(VRAXGETSEED(), after.state) << c.p << ", " << c.q;
    for (int seed : {1, 123457, 2147483646}) {
      Bits by_fill, by_export;
      vrax_stream s = stream_at(seed);
      ASSERT_EQ(beta_case.fill(&s, 1000, by_fill), VRAX_OK) << c.p << ", " << c.q;
      VRAXSETSEED(&seed);
      for (int i = 0; i < 1000; ++i) beta_case.export_call(by_export);
      EXPECT_EQ(by_fill, by_export) << c.p << ", " << c.q << " from seed " << seed;
      EXPECT_EQ(s.state, VRAXGETSEED()) << c.p << ", " << c.q << " from seed " << seed;
      for (std::uint32_t b : by_fill) {
        const float x = std::bit_cast<float>(b);
        ASSERT_TRUE(x >= kLow && x <= kHigh) << c.p << ", " << c.q << ": " << x;
        ASSERT_EQ(x, c.deviate) << c.p << ", " << c.q << " from seed " << seed;
      }
    }
  }
}

// Fills in pieces continue the same sequence as one fill of the whole.
TEST_F(FillsTest, FillsInPiecesContinueOneSequence) {
  const FillCase c = normal(0.0f, 1.0f);
  Bits whole, pieces;
  vrax_stream s = stream_at(99), t = stream_at(99);
  ASSERT_EQ(c.fill(&s, 1000, whole), VRAX_OK);
  // The pieces add up to 1000, with an empty one and odd lengths among them. Only the stream links
  // one call to the next, so anything a fill kept back at the end of a piece would be lost and
  // shift the values after it.
  for (std::int64_t n : {1, 0, 2, 3, 494, 500}) ASSERT_EQ(c.fill(&t, n, pieces), VRAX_OK);
  EXPECT_EQ(whole, pieces);
  EXPECT_EQ(s.state, t.state);
}

}  // namespace
}  // namespace vrax::testing
