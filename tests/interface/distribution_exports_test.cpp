#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "random/goodness_of_fit.h"

#include "support/library_test.h"
#include "support/seeded_deviates.h"
#include "vraxdll.h"

namespace vrax {
namespace {

class DistributionExportsTest : public testing::LibraryTest {
 protected:
  void seed(std::int32_t value) { VRAXSETSEED(&value); }
  float normal(float mean, float sd) { return VRAXNORMAL(&mean, &sd); }
  float lognormal(float mean, float sd) { return VRAXLOGNORMAL(&mean, &sd); }
  float beta(float pin, float qin) { return VRAXBETA(&pin, &qin); }
  std::int32_t geometric(float p) { return VRAXGEOMETRIC(&p); }
  std::int32_t yesno(float p) { return VRAXYESNO(&p); }
  std::int32_t pair(float m1, float s1, float m2, float s2, float corr, float& z1, float& z2) {
    return VRAXCRNORMAL(&m1, &s1, &m2, &s2, &corr, &z1, &z2);
  }
  // One call of a seeded-deviate row's export with its arguments: a REAL
  // result (Z1 or Z2 for the correlated pair) or an INTEGER one.
  std::variant<float, std::int32_t> call(const testing::SeededDeviate& row) {
    const std::vector<float>& a = row.arguments;
    const std::string& e = row.export_name;
    if (e == "VRAXUNIFORM") return VRAXUNIFORM(&a[0], &a[1]);
    if (e == "VRAXTRIANG") return VRAXTRIANG(&a[0], &a[1], &a[2]);
    if (e == "VRAXNORMAL") return normal(a[0], a[1]);
    if (e == "VRAXLOGNORMAL") return lognormal(a[0], a[1]);
    if (e == "VRAXBETA") return beta(a[0], a[1]);
    if (e == "VRAXGEOMETRIC") return geometric(a[0]);
    if (e == "VRAXYESNO") return yesno(a[0]);
    if (e == "VRAXCRNORMAL") {
      float z1 = 0, z2 = 0;
      EXPECT_EQ(pair(a[0], a[1], a[2], a[3], a[4], z1, z2), 1);
      return row.output == "Z1" ? z1 : z2;
    }
    ADD_FAILURE() << "no export " << e;
    return 0.0f;
  }
  // Uniforms drawn since `VRAXSETSEED(1)`.
  int uniforms_since_seed_one() {
    std::int32_t now = VRAXGETSEED();
    seed(1);
    const float zero = 0, one = 1;
    for (int used = 0; used < 1000; ++used) {
      if (VRAXGETSEED() == now) return used;
      VRAXUNIFORM(&zero, &one);
    }
    return -1;
  }
};

// Every row of tests/data/seeded_deviates.csv: from seed 1, `draw` calls of
// the export give the row's value, having drawn the row's count of uniforms.
TEST_F(DistributionExportsTest, SeededDeviatesFromSeedOne) {
  for (const auto& row : testing::seeded_deviates()) {
    const std::string name = row.name + " #" + std::to_string(row.draw);
    seed(1);
    std::variant<float, std::int32_t> got;
    for (int i = 0; i < row.draw; ++i) got = call(row);
    ASSERT_EQ(std::holds_alternative<float>(got), row.is_real) << name;
    if (row.is_real)
      EXPECT_SAME_BITS(std::get<float>(got), row.real()) << name;
    else
      EXPECT_EQ(std::get<std::int32_t>(got), row.integer) << name;
    EXPECT_EQ(uniforms_since_seed_one(), row.uniforms) << name;
  }
}

TEST_F(DistributionExportsTest, CorrelatedPairs) {
  // The first two normal deviates from seed 1.
  const float za = testing::seeded_deviate("standard_pair_z1").real();
  const float zb = testing::seeded_deviate("standard_pair_z2").real();
  const struct {
    const char* name;
    float m1, s1, m2, s2, corr;
    float z1, z2;
  } cases[] = {
      {"correlation 0.5", 10, 2, 20, 3, 0.5f, testing::seeded_deviate("correlated_z1").real(),
       testing::seeded_deviate("correlated_z2").real()},
      {"correlation 1", 10, 2, 20, 3, 1.0f, static_cast<float>(10.0 + 2.0 * za),
       static_cast<float>(20.0 + 3.0 * za)},
      {"correlation -1", 10, 2, 20, 3, -1.0f, static_cast<float>(10.0 + 2.0 * za),
       static_cast<float>(20.0 - 3.0 * za)},
      {"SD1 = 0, uncorrelated", 10, 0, 20, 3, 0.0f, 10.0f, static_cast<float>(20.0 + 3.0 * zb)},
  };
  for (const auto& c : cases) {
    seed(1);
    float z1 = 0, z2 = 0;
    EXPECT_EQ(pair(c.m1, c.s1, c.m2, c.s2, c.corr, z1, z2), 1) << c.name;
    EXPECT_EQ(z1, c.z1) << c.name;
    EXPECT_EQ(z2, c.z2) << c.name;
    EXPECT_EQ(uniforms_since_seed_one(), 4) << c.name;
  }
}

TEST_F(DistributionExportsTest, NormalMirrorsANegativeSpread) {
  seed(1);
  EXPECT_EQ(normal(100, 0), 100.0f);
  seed(1);
  EXPECT_EQ(normal(0, -1), testing::seeded_deviate("normal_negative_sd").real());
}

TEST_F(DistributionExportsTest, ErrorsTheHostCanProvoke) {
  const struct {
    const char* name;
    std::function<void()> call;
    // The whole printed text is compared. The beta case has two bad arguments and expects both
    // errors before the single stop line.
    std::string report;
  } cases[] = {
      {"VRAXLOGNORMAL(5, 0)", [&] { lognormal(5, 0); },
       testing::records({"", " *** TERMINAL ERROR 2 from RNLNL.  The scale parameter S = 0.000000E+00, but",
                         " ***          S must be positive.", "Stop - Program terminated."})},
      {"VRAXYESNO(1)", [&] { yesno(1); },
       testing::records({"", " *** TERMINAL ERROR 3 from RNBIN.  The probability P = 1.000000E+00, but P",
                         " ***          must be greater than 0.0 and less than 1.0.",
                         "Stop - Program terminated."})},
      {"VRAXGEOMETRIC(0)", [&] { geometric(0); },
       testing::records({"", " *** TERMINAL ERROR 2 from RNGEO.  The probability P = 0.000000E+00, but P",
                         " ***          must be greater than 0.0 and less than 1.0.",
                         "Stop - Program terminated."})},
      {"VRAXBETA(0, -1)", [&] { beta(0, -1); },
       testing::records({"", " *** TERMINAL ERROR 2 from RNBET.  PIN = 0.000000E+00.  PIN must be positive.",
                         "", " *** TERMINAL ERROR 3 from RNBET.  QIN = -1.000000E+00.  QIN must be positive.",
                         "Stop - Program terminated."})},
      {"VRAXCRNORMAL with SD1 = 0",
       [&] {
         float z1, z2;
         // The reported R(1,2) = 1.5 is the correlation times SD2, 0.5 * 3, which stays nonzero
         // although SD1 is zero. With correlation 0 the same spread is accepted.
         pair(1, 0, 2, 3, 0.5f, z1, z2);
       },
       testing::records({"", " *** TERMINAL ERROR 7 from RNMVN.  R(1,1) = 0.000000E+00.  Remaining elements",
                         " ***          for the row must also be zero, but R(1,2) = 1.500000E+00 is not.",
                         "Stop - Program terminated."})},
  };
  for (const auto& c : cases) EXPECT_EQ(expect_process_end(c.call), c.report) << c.name;
}

TEST_F(DistributionExportsTest, CorrelatedPairErrorLeavesTheOutputsAlone) {
  float z1 = -3, z2 = -3;
  expect_process_end([&] { pair(1, 0, 2, 3, 0.5f, z1, z2); });
  EXPECT_EQ(z1, -3.0f);
  EXPECT_EQ(z2, -3.0f);
}

TEST_F(DistributionExportsTest, LognormalHasTheMeanAndSdAskedFor) {
  // XMEAN and SD are those of the deviates themselves; ln X is normal with
  // SIGMA^2 = ln(1 + (SD/XMEAN)^2) and MU = ln(XMEAN) - SIGMA^2/2.
  const struct {
    float mean, sd;
  } cases[] = {{1, 1}, {100, 10}, {0.01f, 0.005f}, {3, 2.4f}};
  constexpr int kDeviates = 1000000;
  for (const auto& c : cases) {
    const double mean = c.mean, sd = c.sd;
    const double spread = std::log(1.0 + (sd / mean) * (sd / mean));
    const double mu = std::log(mean) - 0.5 * spread, sigma = std::sqrt(spread);
    seed(27182);
    std::vector<float> standardized(kDeviates);
    double sum = 0.0, squares = 0.0;
    for (float& z : standardized) {
      const double x = lognormal(c.mean, c.sd);
      sum += x;
      squares += x * x;
      // Removing mu and sigma brings the four cases to one standard normal law for the chi-square
      // below.
      z = static_cast<float>((std::log(x) - mu) / sigma);
    }
    const double sample_mean = sum / kDeviates;
    const double sample_sd = std::sqrt((squares - sum * sample_mean) / (kDeviates - 1));
    // Six standard errors: of the mean, and of the sd through the fourth
    // moment of the lognormal law.
    const double w = std::exp(spread);
    // For mean 1 and sd 1, w = 2 and the kurtosis is 16 + 16 + 12 - 3 = 41, so the sample sd may
    // be off by 6 * 0.5 * sqrt(40 / 1000000) = 0.019.
    const double kurtosis = w * w * w * w + 2.0 * w * w * w + 3.0 * w * w - 3.0;
    EXPECT_NEAR(sample_mean, mean, 6.0 * sd / std::sqrt(double(kDeviates))) << c.mean << ", " << c.sd;
    EXPECT_NEAR(sample_sd, sd, 6.0 * 0.5 * sd * std::sqrt((kurtosis - 1.0) / kDeviates)) << c.mean << ", " << c.sd;
    const auto chi = testing::continuous_chi_square(standardized, testing::normal_cdf, -10.0, 10.0, 100);
    EXPECT_TRUE(chi.passes()) << "ln X of (" << c.mean << ", " << c.sd << "): chi-square " << chi.statistic
                              << " on " << chi.df << " df, p = " << chi.p_value();
  }
}

}  // namespace
}  // namespace vrax
