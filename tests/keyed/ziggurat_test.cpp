// The keyed ziggurats against the distributions they sample: the empirical
// distribution function at points in every region (the rectangles, the
// wedges of the top layers, the tail beyond r), and the first moments.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "keyed/blocks.h"
#include "keyed/exponential.h"
#include "keyed/normal.h"
#include "keyed/ziggurat_data.h"

namespace {

using vrax::keyed::Draws;
using vrax::keyed::Key;
using vrax::keyed::Kind;

constexpr int kCount = 2'000'000;

template <class Sample>
std::vector<double> sample(Kind kind, Sample&& one) {
  std::vector<double> x(kCount);
  const Key key{0x5EED5EED12345678ull, 3};
  for (int i = 0; i < kCount; ++i) {
    Draws draws(key, kind, static_cast<std::uint64_t>(i));
    x[i] = one(draws);
  }
  return x;
}

struct CdfPoint {
  double x;
  double cdf;
};

// |F_n(x) - F(x)| within 5 standard errors at every point.
void expect_cdf(const std::vector<double>& x, const std::vector<CdfPoint>& points) {
  for (const CdfPoint& p : points) {
    std::int64_t below = 0;
    for (double v : x) below += v <= p.x;
    const double fn = static_cast<double>(below) / kCount;
    const double se = std::sqrt(p.cdf * (1 - p.cdf) / kCount);
    EXPECT_NEAR(fn, p.cdf, 5 * se + 1e-7) << "at x = " << p.x;
  }
}

double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(KeyedZiggurat, NormalDistributionFunction) {
  const std::vector<double> z = sample(Kind::kNormal, [](Draws& d) { return vrax::keyed::standard_normal(d); });
  std::vector<CdfPoint> points;
  // Both tails beyond r, the wide layers, and the top layers' wedges near 0.
  for (double x : {-4.2, -3.7, -3.0, -2.0, -1.0, -0.3, -0.05, 0.0, 0.02, 0.1, 0.5, 1.5, 2.5, 3.66, 4.0, 4.5})
    points.push_back({x, normal_cdf(x)});
  expect_cdf(z, points);
  double sum = 0, sum2 = 0, sum4 = 0;
  for (double v : z) {
    sum += v;
    sum2 += v * v;
    sum4 += v * v * v * v;
  }
  EXPECT_NEAR(sum / kCount, 0.0, 5 / std::sqrt(kCount));
  EXPECT_NEAR(sum2 / kCount, 1.0, 5 * std::sqrt(2.0 / kCount));
  EXPECT_NEAR(sum4 / kCount, 3.0, 5 * std::sqrt(96.0 / kCount));
}

TEST(KeyedZiggurat, ExponentialDistributionFunction) {
  const std::vector<double> e =
      sample(Kind::kExponential, [](Draws& d) { return vrax::keyed::standard_exponential(d); });
  std::vector<CdfPoint> points;
  for (double x : {0.001, 0.01, 0.05, 0.2, 0.7, 1.0, 2.0, 4.0, 6.0, 7.5, 7.8, 9.0, 11.0})
    points.push_back({x, -std::expm1(-x)});
  expect_cdf(e, points);
  double sum = 0, sum2 = 0;
  bool negative = false;
  for (double v : e) {
    sum += v;
    sum2 += v * v;
    negative |= v < 0;
  }
  EXPECT_FALSE(negative);
  EXPECT_NEAR(sum / kCount, 1.0, 5 / std::sqrt(kCount));
  EXPECT_NEAR(sum2 / kCount, 2.0, 5 * std::sqrt(20.0 / kCount));
}

// The tables close: every layer of the normal ziggurat has the base layer's
// area v = x[0] f(r), to the rounding of the tables.
TEST(KeyedZiggurat, LayersHaveEqualArea) {
  namespace zd = vrax::keyed::ziggurat_data;
  const double scale = 0x1p53;
  const double v = zd::kNormalW[0] * scale * zd::kNormalF[1];
  for (int i = 1; i < 256; ++i) {
    const double area = zd::kNormalW[i] * scale * (zd::kNormalF[i + 1] - zd::kNormalF[i]);
    EXPECT_NEAR(area / v, 1.0, 1e-12) << "normal layer " << i;
  }
  const double ve = zd::kExponentialW[0] * scale * zd::kExponentialF[1];
  for (int i = 1; i < 256; ++i) {
    const double area = zd::kExponentialW[i] * scale * (zd::kExponentialF[i + 1] - zd::kExponentialF[i]);
    EXPECT_NEAR(area / ve, 1.0, 1e-12) << "exponential layer " << i;
  }
}

}  // namespace
