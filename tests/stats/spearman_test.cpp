#include "stats/spearman.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "support/library_test.h"

namespace vrax {
namespace {

class SpearmanTest : public testing::LibraryTest {};

// A small fixed generator for test data.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  // Unsigned arithmetic wraps, so the recurrence runs modulo 2^32 with no explicit reduction.
  std::uint32_t next() { return state_ = state_ * 1664525u + 1013904223u; }
  // Keeps the top 24 bits, which fit a float significand exactly. The largest result is 1 - 2^-24,
  // so 1 itself is never returned through rounding.
  float uniform() { return static_cast<float>(next() >> 8) * 0x1.0p-24f; }

 private:
  std::uint32_t state_;
};

// Sorting the pairs removes their original order, so two results are equal exactly when both
// inputs hold the same pairs the same number of times. The keys must be free of NaN, which would
// break the ordering std::sort needs.
std::vector<std::pair<float, float>> pairs_of(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<std::pair<float, float>> p;
  for (std::size_t i = 0; i < a.size(); ++i) p.emplace_back(a[i], b[i]);
  std::sort(p.begin(), p.end());
  return p;
}

// sort2 leaves A ascending and keeps every (A, B) pair together.
void expect_sorted_with_pairs(std::vector<float> a, std::vector<float> b, const char* name) {
  // Taken before the call because sort2 overwrites both arrays. They are parameters by value, so
  // the caller's data stays as it was.
  const auto before = pairs_of(a, b);
  sort2(static_cast<std::int32_t>(a.size()), a.data(), b.data());
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end())) << name;
  EXPECT_EQ(pairs_of(a, b), before) << name;
}

TEST_F(SpearmanTest, SortCarriesTheSecondArray) {
  Lcg lcg(7);
  auto make = [&](std::size_t n, auto value) {
    std::vector<float> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = value(i);
      // The second array records the original position. Values below 20000 are exact in float, so
      // each pair is distinct even when all keys are equal.
      b[i] = static_cast<float>(i);
    }
    return std::make_pair(a, b);
  };
  const std::size_t n = 20000;
  // The shapes cover ties, presorted and reversed data, and a rise to 10000 followed by a fall.
  // The input of eight, with keys 0, 5, 2, 7, 4, 1, 6, 3, is one longer than the length the next
  // test gives for plain insertion.
  const std::pair<const char*, std::pair<std::vector<float>, std::vector<float>>> inputs[] = {
      {"random", make(n, [&](std::size_t) { return lcg.uniform(); })},
      {"few distinct values", make(n, [&](std::size_t) { return std::floor(lcg.uniform() * 5.0f); })},
      {"ascending", make(n, [](std::size_t i) { return static_cast<float>(i); })},
      {"descending", make(n, [](std::size_t i) { return -static_cast<float>(i); })},
      {"all equal", make(n, [](std::size_t) { return 3.0f; })},
      {"organ pipe", make(n, [](std::size_t i) { return static_cast<float>(std::min(i, n - i)); })},
      {"eight", make(8, [](std::size_t i) { return static_cast<float>((i * 5) % 8); })},
      {"two", make(2, [](std::size_t i) { return 1.0f - static_cast<float>(i); })},
  };
  for (const auto& [name, arrays] : inputs) expect_sorted_with_pairs(arrays.first, arrays.second, name);
}

TEST_F(SpearmanTest, SortOfUpToSevenIsStraightInsertion) {
  // Straight insertion is stable: equal keys keep the order of B.
  std::vector<float> a = {2, 1, 2, 1, 2, 1, 2}, b = {0, 1, 2, 3, 4, 5, 6};
  sort2(7, a.data(), b.data());
  EXPECT_EQ(a, (std::vector<float>{1, 1, 1, 2, 2, 2, 2}));
  // The keys equal to 1 stood at positions 1, 3 and 5 and those equal to 2 at 0, 2, 4 and 6; both
  // groups keep that order.
  EXPECT_EQ(b, (std::vector<float>{1, 3, 5, 0, 2, 4, 6}));
}

TEST_F(SpearmanTest, SortOfNoneOrOneLeavesTheArraysAlone) {
  // The keys are in descending order, so a sort that wrongly treated the count as two would swap
  // them and be noticed.
  float a[] = {5.0f, 4.0f}, b[] = {1.0f, 2.0f};
  for (std::int32_t n : {-3, 0, 1}) {
    sort2(n, a, b);
    EXPECT_EQ(a[0], 5.0f);
    EXPECT_EQ(a[1], 4.0f);
    EXPECT_EQ(b[0], 1.0f);
  }
}

// NaN compares false both ways; the scans stay inside the segment and every
// pair survives.
TEST_F(SpearmanTest, SortWithNaNStaysInBoundsAndKeepsThePairs) {
  Lcg lcg(11);
  std::vector<float> a(5000), b(5000);
  for (std::size_t i = 0; i < a.size(); ++i) {
    // About one key in seven becomes NaN; the rest take a second draw from the generator.
    a[i] = lcg.next() % 7 == 0 ? std::nanf("") : lcg.uniform();
    b[i] = static_cast<float>(i);
  }
  // B starts as 0 to 4999 in ascending order, so sorting it again after the call must restore this
  // copy if no entry was lost or duplicated. The order of A is not checked, since NaN has no place
  // in it.
  std::vector<float> keys = b;
  sort2(static_cast<std::int32_t>(a.size()), a.data(), b.data());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(b, keys);
}

// midrnk takes sorted values and replaces them by ranks, tied values sharing the mean of their
// positions. S adds t^3 - t for each group of t ties: {4, 4, 5, 6, 6, 6} gives 6 + 24 = 30, and
// the three sixes at positions 4 to 6 all get rank 5.
TEST_F(SpearmanTest, MidranksAndTieSums) {
  const struct {
    std::vector<float> w;
    std::vector<float> ranks;
    float s;
  } cases[] = {
      {{1, 2, 2, 3}, {1, 2.5f, 2.5f, 4}, 6},
      {{1, 1, 1}, {2, 2, 2}, 24},
      {{1, 2, 3, 3}, {1, 2, 3.5f, 3.5f}, 6},  // a tie at the end
      {{4, 4, 5, 6, 6, 6}, {1.5f, 1.5f, 3, 5, 5, 5}, 30},
      {{7}, {1}, 0},
  };
  for (const auto& c : cases) {
    std::vector<float> w = c.w;
    // Starts at a value no tie sum can take, so the checks show that midrnk sets S itself, even
    // for a count of zero.
    float s = -1.0f;
    midrnk(static_cast<std::int32_t>(w.size()), w.data(), s);
    EXPECT_EQ(w, c.ranks);
    EXPECT_EQ(s, c.s);
  }
  float untouched = 9.0f, s = -1.0f;
  midrnk(0, &untouched, s);
  EXPECT_EQ(untouched, 9.0f);
  EXPECT_EQ(s, 0.0f);
}

// The members follow the order of the output arguments of spear, which lets the cases below list
// expected results as plain braces.
struct SpearResult {
  float dsq, zdsq, pdsq, rho, prho;
};

SpearResult run_spear(const std::vector<float>& x, const std::vector<float>& y, std::int32_t n) {
  // The work arrays get at least one element, so their pointers are valid even for empty samples.
  // N is passed separately because some cases use a count that is negative.
  std::vector<float> wx(std::max<std::size_t>(x.size(), 1)), wy(wx.size());
  SpearResult r{};
  spear(x.data(), y.data(), n, wx.data(), wy.data(), r.dsq, r.zdsq, r.pdsq, r.rho, r.prho);
  return r;
}

TEST_F(SpearmanTest, CorrelationWithTiesAgainstExactValues) {
  const std::vector<float> x = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5}, y = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4};
  const std::vector<float> x0 = x, y0 = y;
  const SpearResult r = run_spear(x, y, 11);
  // The squared rank differences are multiples of 1/4 and add up to 180.5 without rounding, so
  // equality is required. For the first pair, x = 3 has rank 4.5 and y = 2 has rank 4, which
  // contributes 0.25.
  EXPECT_EQ(r.dsq, 180.5f);
  EXPECT_NEAR(r.zdsq, -0.43783874f, 1e-6f);
  EXPECT_NEAR(r.pdsq, 0.66150319f, 1e-6f);
  EXPECT_NEAR(r.rho, 0.13845677f, 1e-6f);
  EXPECT_NEAR(r.prho, 0.68475030f, 1e-6f);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  EXPECT_EQ(output(), "");
}

// Reversed order for five pairs gives rank differences 4, 2, 0, 2, 4 and so DSQ = 16 + 4 + 0 + 4 +
// 16 = 40. The deviate is then sqrt(5 - 1) = 2 in size, negative for agreeing order and positive
// for reversed order. With a constant sample or fewer than two pairs only DSQ and PRHO are
// numbers.
TEST_F(SpearmanTest, DegenerateSamples) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<float> x, y;
    std::int32_t n;
    SpearResult expected;  // NaN: any NaN, not an infinity
  } cases[] = {
      {"identical order", {1, 2, 3, 4, 5}, {5, 6, 7, 8, 9}, 5, {0, -2, 0.045500263f, 1, 0}},
      {"reverse order", {1, 2, 3, 4, 5}, {9, 8, 7, 6, 5}, 5, {40, 2, 0.045500263f, -1, 0}},
      {"two pairs", {1, 2}, {1, 2}, 2, {0, -1, 0.31731051f, 1, 0}},
      {"two pairs reversed", {1, 2}, {2, 1}, 2, {2, 1, 0.31731051f, -1, 0}},
      {"one sample constant", {1, 1, 1}, {1, 2, 3}, 3, {2, nan, nan, nan, 0}},
      {"one pair", {4}, {5}, 1, {0, nan, nan, nan, 0}},
      {"no pairs", {}, {}, 0, {0, nan, nan, nan, 0}},
      {"a negative count", {}, {}, -4, {0, nan, nan, nan, 0}},
  };
  for (const auto& c : cases) {
    const SpearResult r = run_spear(c.x, c.y, c.n);
    // NaN needs its own branch because EXPECT_NEAR fails whenever either side is NaN.
    auto expect = [&](float got, float want, const char* what) {
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << c.name << " " << what << " " << got;
      else
        EXPECT_NEAR(got, want, 2e-7f) << c.name << " " << what;
    };
    expect(r.dsq, c.expected.dsq, "DSQ");
    expect(r.zdsq, c.expected.zdsq, "ZDSQ");
    expect(r.pdsq, c.expected.pdsq, "PDSQ");
    expect(r.rho, c.expected.rho, "RHO");
    EXPECT_EQ(r.prho, c.expected.prho) << c.name;
  }
  EXPECT_EQ(output(), "");
}

TEST_F(SpearmanTest, ConstantSampleGivesNaN) {
  // Its tie factor is 0: no coefficient and no deviate, whatever the other
  // sample holds, and no significance (PRHO 0, as for no pairs).
  for (std::int32_t n : {3, 5, 1000}) {
    std::vector<float> constant(n, 2.5f), varying(n);
    // 7 has no common factor with 3, 5 or 1000, so the values are a permutation of 0 to n - 1 and
    // the varying sample has no ties.
    for (std::int32_t i = 0; i < n; ++i) varying[i] = static_cast<float>((i * 7) % n);
    const struct {
      const char* name;
      const std::vector<float>&x, &y;
    } cases[] = {{"X constant", constant, varying}, {"Y constant", varying, constant}, {"both", constant, constant}};
    for (const auto& c : cases) {
      const SpearResult r = run_spear(c.x, c.y, n);
      EXPECT_TRUE(std::isnan(r.rho)) << c.name << ", N = " << n << ": " << r.rho;
      EXPECT_TRUE(std::isnan(r.zdsq)) << c.name << ", N = " << n << ": " << r.zdsq;
      EXPECT_TRUE(std::isnan(r.pdsq)) << c.name << ", N = " << n;
      EXPECT_EQ(r.prho, 0.0f) << c.name << ", N = " << n;
    }
  }
  EXPECT_EQ(output(), "");
}

TEST_F(SpearmanTest, FittedErfc) {
  EXPECT_NEAR(erfcap(0.0f), 1.0f, 2e-7f);
  EXPECT_EQ(erfcap(-0.0f), erfcap(0.0f));  // a negative zero counts as non-negative
  // The fit's 1.2e-7, and the float rounding of its intermediate values.
  for (float x = -4.0f; x <= 9.0f; x += 0.125f) {
    // The step of 0.125 is exact in binary, so x does not drift. The bound is relative to the
    // exact value, which keeps it meaningful at x = 9, where erfc is about 4e-37.
    const double exact = std::erfc(double(x));
    EXPECT_NEAR(erfcap(x), exact, 2.5e-7 * exact) << x;
    // Follows from erfc(-x) = 2 - erfc(x), and ties the results for the two signs together.
    EXPECT_NEAR(erfcap(-x), 2.0f - erfcap(x), 2.4e-7f) << x;
  }
}

}  // namespace
}  // namespace vrax
