// The risk toolkit's distributions: their functions against mpmath
// (tests/risk/data/distributions.inc), the tails' twins and the
// truncation, the percentile constructors, the sampler's layout and
// splitting, and the errors.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "vrax.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Reference {
  int kind;
  double p[4];
  int function;  // 0 F, 1 1 - F, 2 quantile, 3 upper-tail quantile
  double x, value;
};

constexpr Reference kReferences[] = {
#include "risk/data/distributions.inc"
};

// The law of a kind through its own constructor.
vrax_dist law(int kind, const double* p) {
  vrax_dist d{};
  int32_t status = VRAX_EARG;
  switch (kind) {
    case VRAX_DIST_UNIFORM: status = vrax_dist_uniform(&d, p[0], p[1]); break;
    case VRAX_DIST_TRIANGULAR: status = vrax_dist_triangular(&d, p[0], p[1], p[2]); break;
    case VRAX_DIST_PERT: status = vrax_dist_pert(&d, p[0], p[1], p[2], p[3]); break;
    case VRAX_DIST_NORMAL: status = vrax_dist_normal(&d, p[0], p[1]); break;
    case VRAX_DIST_LOGNORMAL: status = vrax_dist_lognormal(&d, p[0], p[1]); break;
    case VRAX_DIST_EXPONENTIAL: status = vrax_dist_exponential(&d, p[0]); break;
    case VRAX_DIST_GAMMA: status = vrax_dist_gamma(&d, p[0], p[1]); break;
    case VRAX_DIST_BETA: status = vrax_dist_beta(&d, p[0], p[1], p[2], p[3]); break;
    case VRAX_DIST_WEIBULL: status = vrax_dist_weibull(&d, p[0], p[1]); break;
    case VRAX_DIST_STUDENT_T: status = vrax_dist_student_t(&d, p[0], p[1], p[2]); break;
    case VRAX_DIST_POISSON: status = vrax_dist_poisson(&d, p[0]); break;
    case VRAX_DIST_BINOMIAL: status = vrax_dist_binomial(&d, static_cast<int64_t>(p[0]), p[1]); break;
    case VRAX_DIST_GEOMETRIC: status = vrax_dist_geometric(&d, p[0]); break;
  }
  EXPECT_EQ(status, VRAX_OK) << "kind " << kind;
  return d;
}

double apply(int function, const vrax_dist& d, double x) {
  double out = std::nan("");
  int32_t status = VRAX_EFAIL;
  switch (function) {
    case 0: status = vrax_dist_cdf(&d, 1, &x, &out); break;
    case 1: status = vrax_dist_sf(&d, 1, &x, &out); break;
    case 2: status = vrax_dist_ppf(&d, 1, &x, &out); break;
    case 3: status = vrax_dist_isf(&d, 1, &x, &out); break;
    case 4: status = vrax_dist_pdf(&d, 1, &x, &out); break;
  }
  EXPECT_EQ(status, VRAX_OK);
  return out;
}

// Quantiles within 1e-13 relative (the normal's within 1e-15, those of the
// laws of integers exact); F and 1 - F within 1e-14 absolute, and within
// 1e-12 relative in their own small tail.
TEST(Distributions, AgreeWithHighPrecisionValues) {
  for (const Reference& r : kReferences) {
    const vrax_dist d = law(r.kind, r.p);
    const double got = apply(r.function, d, r.x);
    const double error = std::fabs(got - r.value);
    if (r.function >= 2 && r.kind >= VRAX_DIST_POISSON) {
      EXPECT_EQ(got, r.value) << "kind " << r.kind << " p0 " << r.p[0] << " function " << r.function << " at " << r.x;
    } else if (r.function >= 2) {
      const double tolerance = r.kind == VRAX_DIST_NORMAL ? 1e-15 : 1e-13;
      EXPECT_LE(error, tolerance * std::fabs(r.value))
          << "kind " << r.kind << " p0 " << r.p[0] << " function " << r.function << " at " << r.x << ": " << got
          << " against " << r.value;
    } else {
      EXPECT_LE(error, 1e-14) << "kind " << r.kind << " p0 " << r.p[0] << " function " << r.function << " at " << r.x;
      if (r.value <= 0.5) {
        EXPECT_LE(error, 1e-12 * r.value)
            << "kind " << r.kind << " p0 " << r.p[0] << " function " << r.function << " at " << r.x << ": " << got
            << " against " << r.value;
      }
    }
  }
}

// Location and scale move every function as they move the law; the density
// is the derivative of F (a central difference at a few points of each law).
TEST(Distributions, LocationScaleAndDensity) {
  vrax_dist unit{}, moved{};
  ASSERT_EQ(vrax_dist_normal(&unit, 0, 1), VRAX_OK);
  ASSERT_EQ(vrax_dist_normal(&moved, 3, 0.5), VRAX_OK);
  for (const double u : {1e-200, 0.01, 0.5, 0.9}) {
    EXPECT_NEAR(apply(2, moved, u), 3 + 0.5 * apply(2, unit, u), 1e-15 * std::fabs(3 + 0.5 * apply(2, unit, u)) + 1e-300);
    EXPECT_EQ(apply(0, moved, 3 + 0.5 * apply(2, unit, u)), apply(0, unit, apply(2, unit, u)));
  }
  const double laws[][5] = {{VRAX_DIST_TRIANGULAR, -1, 2, 5, 0}, {VRAX_DIST_PERT, -1, 2, 5, 4},
                            {VRAX_DIST_LOGNORMAL, 0.3, 0.7, 0, 0}, {VRAX_DIST_GAMMA, 2.5, 2, 0, 0},
                            {VRAX_DIST_BETA, 2, 3, -1, 4},         {VRAX_DIST_WEIBULL, 1.7, 3, 0, 0},
                            {VRAX_DIST_STUDENT_T, 4, 1, 2, 0},     {VRAX_DIST_EXPONENTIAL, 0.5, 0, 0, 0}};
  for (const auto& row : laws) {
    const vrax_dist d = law(static_cast<int>(row[0]), row + 1);
    for (const double u : {0.1, 0.4, 0.8}) {
      const double x = apply(2, d, u), h = 1e-5 * (1 + std::fabs(x));
      const double slope = (apply(0, d, x + h) - apply(0, d, x - h)) / (2 * h);
      EXPECT_NEAR(apply(4, d, x), slope, 1e-7 * slope) << "kind " << row[0] << " u " << u;
      EXPECT_NEAR(apply(0, d, x), u, 1e-14) << "kind " << row[0];
      EXPECT_NEAR(apply(3, d, 1 - u), x, 1e-13 * std::fabs(x)) << "kind " << row[0];
    }
  }
}

// The mass of a law of integers: 0 off the integers, and its sum up to k is F(k).
TEST(Distributions, MassOfTheLawsOfIntegers) {
  const double laws[][3] = {{VRAX_DIST_POISSON, 3.5, 0}, {VRAX_DIST_BINOMIAL, 20, 0.3}, {VRAX_DIST_GEOMETRIC, 0.2, 0}};
  for (const auto& row : laws) {
    const double p[4] = {row[1], row[2], 0, 0};
    const vrax_dist d = law(static_cast<int>(row[0]), p);
    EXPECT_EQ(apply(4, d, 2.5), 0.0);
    EXPECT_EQ(apply(4, d, -1), 0.0);
    double sum = 0;
    for (int k = 0; k <= 12; ++k) {
      sum += apply(4, d, k);
      EXPECT_NEAR(sum, apply(0, d, k), 1e-15) << row[0] << " " << k;
      EXPECT_NEAR(apply(0, d, k + 0.5), apply(0, d, k), 0.0);
    }
  }
}

// Quantiles of laws of integers beyond 2^53, where the answer is the least
// double that meets the condition: the geometric law of p = 1e-300 and a
// Poisson law of mean 1e20.
TEST(Distributions, QuantilesOfIntegersBeyondTwoToThe53) {
  vrax_dist geometric{}, poisson{};
  ASSERT_EQ(vrax_dist_geometric(&geometric, 1e-300), VRAX_OK);
  // -ln(q) / p to 1e-300 relative, 690.77552789821370 / 1e-300 at q = 1e-300.
  EXPECT_NEAR(apply(3, geometric, 1e-300), 6.9077552789821370e302, 1e-14 * 6.9e302);
  EXPECT_NEAR(apply(2, geometric, 0.5), 6.9314718055994531e299, 1e-14 * 6.9e299);
  ASSERT_EQ(vrax_dist_poisson(&poisson, 1e20), VRAX_OK);
  // The normal approximation is exact to 1e-9 here: mean + 1e10 z.
  EXPECT_NEAR(apply(2, poisson, 0.975), 1e20 + 1e10 * 1.959963984540054, 1e-3 * 1e10);
}

TEST(Distributions, MomentsWhereTheyExistAndWhereNot) {
  const struct {
    double row[5];
    double mean, sd;
  } cases[] = {
      {{VRAX_DIST_UNIFORM, 1, 4, 0, 0}, 2.5, 0.8660254037844386},
      {{VRAX_DIST_TRIANGULAR, 0, 1, 5, 0}, 2.0, 1.0801234497346435},
      {{VRAX_DIST_PERT, 0, 1, 5, 4}, 1.5, 0.8660254037844386},
      {{VRAX_DIST_LOGNORMAL, 0, 1, 0, 0}, 1.6487212707001282, 2.1611974158950877},
      {{VRAX_DIST_GAMMA, 2.5, 2, 0, 0}, 5.0, 3.1622776601683795},
      {{VRAX_DIST_WEIBULL, 2, 1, 0, 0}, 0.886226925452758, 0.46325137517610426},
      {{VRAX_DIST_STUDENT_T, 3, 1, 2, 0}, 1.0, 3.4641016151377544},
      {{VRAX_DIST_STUDENT_T, 2, 1, 2, 0}, 1.0, kInf},
      {{VRAX_DIST_STUDENT_T, 1, 1, 2, 0}, std::nan(""), std::nan("")},
      {{VRAX_DIST_POISSON, 2.25, 0, 0, 0}, 2.25, 1.5},
      {{VRAX_DIST_BINOMIAL, 20, 0.3, 0, 0}, 6.0, 2.0493901531919199},
      {{VRAX_DIST_GEOMETRIC, 0.2, 0, 0, 0}, 5.0, 4.4721359549995796},
  };
  for (const auto& c : cases) {
    const vrax_dist d = law(static_cast<int>(c.row[0]), c.row + 1);
    double mean = 0, sd = 0;
    ASSERT_EQ(vrax_dist_moments(&d, &mean, &sd), VRAX_OK);
    if (std::isnan(c.mean))
      EXPECT_TRUE(std::isnan(mean));
    else
      EXPECT_NEAR(mean, c.mean, 1e-14 * c.mean) << c.row[0];
    if (std::isnan(c.sd) || std::isinf(c.sd))
      EXPECT_TRUE(std::isnan(c.sd) ? std::isnan(sd) : sd == c.sd) << c.row[0];
    else
      EXPECT_NEAR(sd, c.sd, 1e-14 * c.sd) << c.row[0];
  }
}

// Truncation: F of the truncated law is (F(x) - F(a)) / (F(b) - F(a)), its
// quantiles lie in [a, b], and far in the upper tail (where F rounds to 1)
// the survival function keeps the digits.
TEST(Distributions, Truncation) {
  vrax_dist d{};
  ASSERT_EQ(vrax_dist_normal(&d, 0, 1), VRAX_OK);
  ASSERT_EQ(vrax_dist_truncate(&d, 10, 12), VRAX_OK);
  // P(Z > 10), P(Z > 11), P(Z > 12) from mpmath.
  const double sf10 = 7.6198530241605261e-24, sf11 = 1.9106595744986757e-28, sf12 = 1.776482112077679e-33;
  EXPECT_NEAR(apply(1, d, 11), (sf11 - sf12) / (sf10 - sf12), 1e-13);
  EXPECT_NEAR(apply(0, d, 11), 1 - (sf11 - sf12) / (sf10 - sf12), 1e-13);
  for (const double u : {0.0, 1e-300, 0.3, 0.9999, 1.0}) {
    const double x = apply(2, d, u);
    EXPECT_GE(x, 10.0);
    EXPECT_LE(x, 12.0);
    if (u > 0 && u < 1) {
      EXPECT_NEAR(apply(0, d, x), u, 1e-12 * (u < 0.5 ? u : 1 - u) + 1e-15) << u;
    }
  }
  for (const double q : {1e-6, 1e-9}) EXPECT_NEAR(apply(1, d, apply(3, d, q)), q, 1e-12 * q) << q;
  EXPECT_EQ(apply(4, d, 9.99), 0.0);
  EXPECT_NEAR(apply(4, d, 10), 10.098093236316768, 1e-12 * 10.1);  // phi(10) / (sf10 - sf12)

  // A lower truncation of the gamma law and a second truncation inside it.
  vrax_dist g{};
  ASSERT_EQ(vrax_dist_gamma(&g, 2.5, 1), VRAX_OK);
  ASSERT_EQ(vrax_dist_truncate(&g, -kInf, 3), VRAX_OK);
  EXPECT_EQ(apply(2, g, 1.0), 3.0);
  ASSERT_EQ(vrax_dist_truncate(&g, 1, 5), VRAX_OK);
  EXPECT_EQ(g.lo, 1.0);
  EXPECT_EQ(g.hi, 3.0);
  EXPECT_EQ(apply(2, g, 0.0), 1.0);
  EXPECT_NEAR(apply(0, g, 2), (0.45058404864721977 - 0.15085496391539036) / (0.6937810815867216 - 0.15085496391539036),
              1e-14);
}

// Each percentile constructor gives a law with those percentiles.
TEST(Distributions, PercentileConstructors) {
  const struct {
    int which;  // 0 normal, 1 lognormal, 2 triangular, 3 PERT
    double p10, mode, p90;
  } cases[] = {{0, -1, 0, 3}, {1, 2, 0, 50}, {2, 10, 12, 20}, {2, 10, 10, 20}, {2, 10, 20, 20}, {2, 10, 9.5, 20},
               {3, 10, 12, 20}, {3, 100, 170, 200}, {3, 100, 97, 200}, {3, 100, 190, 200}};
  for (const auto& c : cases) {
    vrax_dist d{};
    int32_t status = VRAX_EFAIL;
    switch (c.which) {
      case 0: status = vrax_dist_normal_from_percentiles(&d, c.p10, c.p90); break;
      case 1: status = vrax_dist_lognormal_from_percentiles(&d, c.p10, c.p90); break;
      case 2: status = vrax_dist_triangular_from_percentiles(&d, c.p10, c.mode, c.p90); break;
      case 3: status = vrax_dist_pert_from_percentiles(&d, c.p10, c.mode, c.p90, 4); break;
    }
    ASSERT_EQ(status, VRAX_OK) << c.which << " " << c.mode;
    EXPECT_NEAR(apply(2, d, 0.1), c.p10, 1e-9 * std::fabs(c.p10)) << c.which;
    EXPECT_NEAR(apply(2, d, 0.9), c.p90, 1e-9 * std::fabs(c.p90)) << c.which;
    if (c.which >= 2) {
      EXPECT_EQ(d.p[1], c.mode);
    }
  }
}

// Values by inversion: v from the 53 bits of each value's two words, ppf(v)
// in the lower and isf(v) in the upper tail; a split fill gives the same bits.
TEST(Distributions, SamplerLayoutAndSplits) {
  vrax_dist d{};
  ASSERT_EQ(vrax_dist_gamma(&d, 2.5, 1), VRAX_OK);
  vrax_gen g;
  ASSERT_EQ(vrax_gen_init(&g, 20270104, 3), VRAX_OK);
  std::vector<double> whole(9), parts(9);
  ASSERT_EQ(vrax_dist_sample(&d, &g, 9, whole.data()), VRAX_OK);
  EXPECT_EQ(g.position, 9u);
  for (int i = 0; i < 9; ++i) {
    // Block (i div 2, kind 23, 0), words 2 (i mod 2) and 2 (i mod 2) + 1.
    const uint32_t counter[4] = {static_cast<uint32_t>(i / 2), 0, 3, 23u << 24};
    const uint64_t seed = 20270104;
    const uint32_t key[2] = {static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    uint32_t w[4];
    vrax_philox4x32_10(counter, key, w);
    const uint64_t bits = (static_cast<uint64_t>(w[2 * (i % 2)]) | static_cast<uint64_t>(w[2 * (i % 2) + 1]) << 32) >> 11;
    const double v = (static_cast<double>(bits & ((uint64_t{1} << 52) - 1)) + 0.5) * 0x1p-53;
    EXPECT_EQ(whole[i], apply((bits >> 52) == 0 ? 2 : 3, d, v)) << i;
  }
  ASSERT_EQ(vrax_gen_init(&g, 20270104, 3), VRAX_OK);
  ASSERT_EQ(vrax_dist_sample(&d, &g, 3, parts.data()), VRAX_OK);
  ASSERT_EQ(vrax_dist_sample(&d, &g, 6, parts.data() + 3), VRAX_OK);
  EXPECT_EQ(parts, whole);
}

// The same bits on every build (native, both DLLs, with and without AVX2 and
// FMA): FNV-1a of the bits of 256 values of each law, and of their F and
// 1 - F, against one constant.
TEST(Distributions, SameBitsOnEveryBuild) {
  const double laws[][5] = {{VRAX_DIST_NORMAL, 1, 2, 0, 0},        {VRAX_DIST_LOGNORMAL, 0, 1, 0, 0},
                            {VRAX_DIST_GAMMA, 2.5, 1, 0, 0},       {VRAX_DIST_BETA, 2, 3, 0, 1},
                            {VRAX_DIST_PERT, 0, 1, 5, 4},          {VRAX_DIST_WEIBULL, 1.5, 2, 0, 0},
                            {VRAX_DIST_STUDENT_T, 3, 0, 1, 0},     {VRAX_DIST_TRIANGULAR, 0, 1, 3, 0},
                            {VRAX_DIST_POISSON, 3.5, 0, 0, 0},     {VRAX_DIST_BINOMIAL, 20, 0.3, 0, 0},
                            {VRAX_DIST_GEOMETRIC, 0.2, 0, 0, 0},   {VRAX_DIST_EXPONENTIAL, 2, 0, 0, 0}};
  uint64_t hash = 14695981039346656037ull;
  std::vector<double> x(256), f(256);
  for (const auto& row : laws) {
    const vrax_dist d = law(static_cast<int>(row[0]), row + 1);
    vrax_gen g;
    ASSERT_EQ(vrax_gen_init(&g, 99, 1), VRAX_OK);
    ASSERT_EQ(vrax_dist_sample(&d, &g, 256, x.data()), VRAX_OK);
    for (int pass = 0; pass < 3; ++pass) {
      if (pass == 1) {
        ASSERT_EQ(vrax_dist_cdf(&d, 256, x.data(), f.data()), VRAX_OK);
      } else if (pass == 2) {
        ASSERT_EQ(vrax_dist_sf(&d, 256, x.data(), f.data()), VRAX_OK);
      }
      for (const double v : pass == 0 ? x : f) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int b = 0; b < 8; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xff)) * 1099511628211ull;
      }
    }
  }
  EXPECT_EQ(hash, 5854832635925381047ull);
}

TEST(Distributions, Errors) {
  vrax_dist d{};
  const struct {
    int32_t status;
    int32_t expected;
  } cases[] = {
      {vrax_dist_uniform(&d, 1, 1), VRAX_EARG},
      {vrax_dist_uniform(&d, 0, kInf), VRAX_EARG},
      {vrax_dist_triangular(&d, 0, 2, 1), VRAX_EARG},
      {vrax_dist_pert(&d, 0, 0.5, 1, 0), VRAX_EARG},
      {vrax_dist_normal(&d, 0, 0), VRAX_EARG},
      {vrax_dist_normal(&d, std::nan(""), 1), VRAX_EARG},
      {vrax_dist_lognormal(&d, 0, -1), VRAX_EARG},
      {vrax_dist_exponential(&d, 0), VRAX_EARG},
      {vrax_dist_gamma(&d, 0, 1), VRAX_EARG},
      {vrax_dist_beta(&d, 1, 1, 2, 2), VRAX_EARG},
      {vrax_dist_weibull(&d, 1, 0), VRAX_EARG},
      {vrax_dist_student_t(&d, 0, 0, 1), VRAX_EARG},
      {vrax_dist_poisson(&d, -1), VRAX_EARG},
      {vrax_dist_binomial(&d, -1, 0.5), VRAX_EARG},
      {vrax_dist_binomial(&d, 10, 1.5), VRAX_EARG},
      {vrax_dist_geometric(&d, 0), VRAX_EARG},
      {vrax_dist_normal(nullptr, 0, 1), VRAX_EARG},
      {vrax_dist_normal_from_percentiles(&d, 3, 3), VRAX_EARG},
      {vrax_dist_lognormal_from_percentiles(&d, -1, 3), VRAX_EARG},
      // No triangular law with its mode far above P90 has these percentiles
      // (F(P90) = 0.9 needs the mode within reach).
      {vrax_dist_triangular_from_percentiles(&d, 10, 1000, 11), VRAX_EARG},
      {vrax_dist_pert_from_percentiles(&d, 10, -1000, 11, 4), VRAX_EARG},
      {vrax_dist_triangular_from_percentiles(&d, 10, 25, 20), VRAX_EARG},
      // Below P10 the mode can lie only down to 9.4 (low 9.4, high 25).
      {vrax_dist_triangular_from_percentiles(&d, 10, 9, 20), VRAX_EARG},
      // PERT(4) with its mode at its low end has z10 = 0.0209 and z90 = 0.369
      // (beta(1, 5)): a mode below P10 by more than 6 % of P90 - P10 fits none.
      {vrax_dist_pert_from_percentiles(&d, 100, 90, 200, 4), VRAX_EARG},
      {vrax_dist_pert_from_percentiles(&d, 10, 10.5, 11, 0), VRAX_EARG},
  };
  for (std::size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k)
    EXPECT_EQ(cases[k].status, cases[k].expected) << "case " << k;
  EXPECT_EQ(d.kind, 0) << "a refused constructor writes nothing";

  vrax_dist zero{};
  double x = 0.5, out = 0;
  EXPECT_EQ(vrax_dist_cdf(&zero, 1, &x, &out), VRAX_ESTATE);
  ASSERT_EQ(vrax_dist_normal(&d, 0, 1), VRAX_OK);
  EXPECT_EQ(vrax_dist_cdf(&d, -1, &x, &out), VRAX_ECOUNT);
  EXPECT_EQ(vrax_dist_cdf(&d, 1, nullptr, &out), VRAX_EARG);
  EXPECT_EQ(vrax_dist_truncate(&d, 2, 1), VRAX_EARG);
  EXPECT_EQ(vrax_dist_truncate(&d, 40, 50), VRAX_EARG);  // no mass in double precision
  for (const double u : {-0.5, 1.5, std::nan("")}) {
    x = u;
    ASSERT_EQ(vrax_dist_ppf(&d, 1, &x, &out), VRAX_OK);
    EXPECT_TRUE(std::isnan(out)) << u;
  }
  ASSERT_EQ(vrax_dist_truncate(&d, 0, 1), VRAX_OK);
  vrax_dist counts{};
  ASSERT_EQ(vrax_dist_poisson(&counts, 3), VRAX_OK);
  EXPECT_EQ(vrax_dist_truncate(&counts, 1, 5), VRAX_EARG);
  double mean, sd;
  EXPECT_EQ(vrax_dist_moments(&d, &mean, &sd), VRAX_EARG);
}

}  // namespace
