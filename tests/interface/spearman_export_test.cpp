/*
 * Compares the Spearman export with a reference computed in double: average ranks of both samples,
 * then Pearson's correlation of those ranks. The generated pairs cover distinct values, heavy ties
 * and a decreasing function, up to the largest 16-bit count. Separate tests cover identical and
 * reversed order, too few pairs and refused storage. Several tests also check that no work array
 * is outstanding, including after a call that ended the process.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax {
namespace {

using testing::records;

class SpearmanExportTest : public testing::LibraryTest {};

// Ranks with ties averaged, and Pearson's correlation of the ranks, in
// double: Spearman's coefficient computed independently of the library.
std::vector<double> average_ranks(const std::vector<float>& v) {
  std::vector<std::size_t> order(v.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
  std::vector<double> rank(v.size());
  // i to j spans one run of equal values, which share the mean of their 1-based ranks. For {5, 2,
  // 5} the 2 gets rank 1 and the fives, at i = 1 and j = 2, get (1 + 2) / 2 + 1 = 2.5.
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) rank[order[k]] = (i + j) / 2.0 + 1.0;
    i = j + 1;
  }
  return rank;
}

double reference_rho(const std::vector<float>& x, const std::vector<float>& y) {
  const std::vector<double> rx = average_ranks(x), ry = average_ranks(y);
  const double n = static_cast<double>(x.size());
  const double mx = std::accumulate(rx.begin(), rx.end(), 0.0) / n;
  const double my = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < rx.size(); ++i) {
    sxy += (rx[i] - mx) * (ry[i] - my);
    sxx += (rx[i] - mx) * (rx[i] - mx);
    syy += (ry[i] - my) * (ry[i] - my);
  }
  // A sample with all values equal makes this 0 / 0, so the reference needs some variation in both
  // samples.
  return sxy / std::sqrt(sxx * syy);
}

float spear_export(const std::vector<float>& x, const std::vector<float>& y) {
  // N is 16 bits wide, so a sample may hold at most 32767 values.
  const std::int16_t n = static_cast<std::int16_t>(x.size());
  return VRAXSPEAR(&n, x.data(), y.data());
}

struct Samples {
  const char* name;
  std::vector<float> x, y;
};

std::vector<Samples> sample_pairs() {
  std::uint32_t state = 12345;
  // The state wraps modulo 2^32; its top 24 bits fit a float exactly and, scaled by 2^-24, lie in
  // [0, 1). The fixed start makes the samples repeatable.
  auto uniform = [&] { return static_cast<float>((state = state * 1664525u + 1013904223u) >> 8) * 0x1.0p-24f; };
  std::vector<Samples> all;
  for (std::size_t n : {3, 10, 257, 32767}) {
    Samples s{"distinct values", {}, {}};
    for (std::size_t i = 0; i < n; ++i) {
      const float u = uniform();
      s.x.push_back(static_cast<float>(i) + u);  // distinct
      s.y.push_back(u + 0.3f * uniform() + 1e-6f * static_cast<float>(i));
    }
    all.push_back(s);
    Samples t{"heavy ties", {}, {}};
    for (std::size_t i = 0; i < n; ++i) {
      const float u = uniform();
      // At most six distinct x and eight distinct y, so the large samples consist of long runs of
      // ties.
      t.x.push_back(std::floor(u * 6.0f));
      t.y.push_back(std::floor((u + uniform()) * 4.0f));
    }
    all.push_back(t);
  }
  Samples anti{"a decreasing function", {}, {}};
  for (int i = 0; i < 1000; ++i) {
    anti.x.push_back(static_cast<float>(i % 37) + 0.001f * i);
    anti.y.push_back(-std::exp(anti.x.back() * 0.1f));
  }
  all.push_back(anti);
  return all;
}

TEST_F(SpearmanExportTest, AgreesWithPearsonsCorrelationOfTheRanks) {
  for (const Samples& s : sample_pairs()) {
    const std::vector<float> x0 = s.x, y0 = s.y;
    const float rho = spear_export(s.x, s.y);
    EXPECT_NEAR(rho, reference_rho(s.x, s.y), 5e-7) << s.name << ", N = " << s.x.size();
    EXPECT_EQ(s.x, x0);  // the samples are not changed
    EXPECT_EQ(s.y, y0);
  }
  EXPECT_EQ(testing::fake_platform().blocks_outstanding, 0);
  EXPECT_EQ(output(), "");
}

TEST_F(SpearmanExportTest, SameAndReverseOrder) {
  std::vector<float> x, y, reversed;
  for (int i = 0; i < 50; ++i) {
    x.push_back(std::sin(0.37f * i));
    reversed.push_back(-x.back());
  }
  EXPECT_EQ(spear_export(x, x), 1.0f);
  // Identical samples must give exactly 1, while the reversed ranks are allowed a rounding error
  // of 1e-6.
  EXPECT_NEAR(spear_export(x, reversed), -1.0f, 1e-6f);
}

TEST_F(SpearmanExportTest, TooFewPairsGiveNaN) {
  const float x[] = {1.0f}, y[] = {2.0f};
  for (std::int16_t n : {-5, 0, 1}) EXPECT_TRUE(std::isnan(VRAXSPEAR(&n, x, y))) << n;
  EXPECT_EQ(testing::fake_platform().blocks_outstanding, 0);
}

TEST_F(SpearmanExportTest, RefusedWorkArraysEndTheProcessWithAReport) {
  testing::fake_platform().refuse_storage = true;
  const std::vector<float> x = {1, 2, 3}, y = {3, 1, 2};
  EXPECT_EQ(expect_process_end([&] { spear_export(x, y); }),
            records({"", " *** TERMINAL ERROR 1 from spear.  The required storage cannot be allocated. ",
                     " ***          The workspace requirement is based on N = 3", "Stop - Program terminated."}));
  EXPECT_EQ(testing::fake_platform().blocks_outstanding, 0);
}

}  // namespace
}  // namespace vrax
