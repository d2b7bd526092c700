// The mean, variance, skewness and kurtosis of vrax_statistics and
// vrax_statistics_f64 against their exact values (data/moments_reference.txt,
// written by tools/gen_moment_reference.py) on sets where a one-pass or
// plain two-pass method loses digits: a mean 10^5 against a standard
// deviation of 2 at n = 10^6, a constant plus noise of a few ulps, a skewed
// shape, samples whose skewness or excess kurtosis is near zero, and one
// with two values far out on both sides.  Each
// must be within its bound; the test prints the errors it sees.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modern_test.h"

namespace vrax::testing {
namespace {

// The variance within 1e-12 relative; the mean within 1e-12 relative or
// 1e-15 standard deviations, the skewness and the excess kurtosis within
// 1e-12 relative or 1e-15 absolute, whichever is larger.  Near zero only the
// absolute part can hold: the mean's error comes from rounding deviations of
// the size of the spread, and the skewness and kurtosis are formed from
// standardized powers of order one (the kurtosis less 3), whose roundings
// leave errors of some 1e-16 however small the result.
constexpr double kRelative = 1e-12, kAbsolute = 1e-15;

struct ReferenceSet {
  std::string name, type, shape;
  std::int64_t n = 0;
  std::int32_t seed = 0;
  double center = 0, scale = 0;
  std::uint64_t checksum = 0;
  double exact[4] = {};  // mean, variance, skewness, kurtosis
};

std::vector<ReferenceSet> read_sets() {
  std::vector<ReferenceSet> sets;
  std::ifstream in(std::string(VRAX_TEST_DATA_DIR) + "/moments_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    ReferenceSet s;
    std::string checksum;
    f >> s.name >> s.type >> s.n >> s.seed >> s.center >> s.scale >> s.shape >> checksum;
    for (double& v : s.exact) f >> v;
    s.checksum = std::stoull(checksum, nullptr, 16);
    sets.push_back(s);
  }
  return sets;
}

std::uint64_t fnv1a(const void* data, std::size_t bytes) {
  std::uint64_t h = 0xCBF29CE484222325u;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001B3u;
  return h;
}

std::vector<float> normals(const ReferenceSet& s, float mean, float sd) {
  vrax_stream stream = stream_at(s.seed);
  std::vector<float> z(static_cast<std::size_t>(s.n));
  EXPECT_EQ(vrax_normal(&stream, s.n, mean, sd, z.data()), VRAX_OK);
  return z;
}

// The error allowed in statistic i (mean, variance, skewness, kurtosis).
double bound(int i, const double exact[4]) {
  const double relative = kRelative * std::fabs(exact[i]);
  if (i == 0) return std::max(relative, kAbsolute * std::sqrt(exact[1]));
  if (i == 1) return relative;
  return std::max(relative, kAbsolute);
}

TEST(MomentsAccuracy, WithinTheirBoundsOfTheExactValues) {
  const std::vector<ReferenceSet> sets = read_sets();
  ASSERT_EQ(sets.size(), 9u);
  const char* kNames[4] = {"mean", "variance", "skewness", "kurtosis"};
  double worst_relative[4] = {}, worst_absolute[4] = {};
  for (const ReferenceSet& s : sets) {
    SCOPED_TRACE(s.name);
    double stat[15];
    std::uint64_t checksum;
    if (s.type == "f32") {
      const std::vector<float> x = normals(s, static_cast<float>(s.center), static_cast<float>(s.scale));
      checksum = fnv1a(x.data(), x.size() * sizeof(float));
      ASSERT_EQ(vrax_statistics(s.n, 1, x.data(), s.n, 95.0, stat), VRAX_OK);
    } else {
      const std::vector<float> z = normals(s, 0.0f, 1.0f);
      std::vector<double> x(z.size());
      for (std::size_t i = 0; i < z.size(); ++i) {
        const double d = z[i];
        x[i] = s.center + s.scale * (s.shape == "square" ? d * d : d);
      }
      if (s.shape == "outliers") {
        x[0] = s.center + s.scale * 1e6;
        x[1] = s.center - s.scale * 1e6;
      }
      checksum = fnv1a(x.data(), x.size() * sizeof(double));
      ASSERT_EQ(vrax_statistics_f64(s.n, 1, x.data(), s.n, 95.0, stat), VRAX_OK);
    }
    ASSERT_EQ(checksum, s.checksum) << "the data differ from those of the reference";
    const double got[4] = {stat[0], stat[1], stat[3], stat[4]};
    for (int i = 0; i < 4; ++i) {
      const double error = std::fabs(got[i] - s.exact[i]);
      EXPECT_LE(error, bound(i, s.exact)) << kNames[i] << ": " << got[i] << " vs " << s.exact[i];
      // The mean's absolute error in standard deviations.
      const double absolute = i == 0 ? error / std::sqrt(s.exact[1]) : error;
      const double relative = error / std::fabs(s.exact[i]);
      worst_relative[i] = std::max(worst_relative[i], relative);
      worst_absolute[i] = std::max(worst_absolute[i], absolute);
      std::printf("  %-18s %-9s relative error %.2e, absolute %.2e\n", s.name.c_str(), kNames[i], relative,
                  absolute);
    }
  }
  for (int i = 0; i < 4; ++i)
    std::printf("  largest errors of the %s: relative %.2e, absolute %.2e%s\n", kNames[i], worst_relative[i],
                worst_absolute[i], i == 0 ? " standard deviations" : "");
}

}  // namespace
}  // namespace vrax::testing
