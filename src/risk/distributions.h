// The distributions of the risk toolkit: for each law its density, its
// distribution and survival functions, its quantile function and the
// quantile of the upper tail (the inverse survival function), its mean and
// standard deviation, and the same for the law truncated to [a, b].  All in
// double precision on the library's own special functions, the same bits in
// every build.
#pragma once

#include <cstdint>

namespace vrax::risk {

enum class LawKind : std::int32_t {
  kUniform = 1,      // p0 low, p1 high
  kTriangular = 2,   // p0 low, p1 mode, p2 high
  kPert = 3,         // p0 low, p1 mode, p2 high, p3 lambda (a beta law on [low, high])
  kNormal = 4,       // p0 mean, p1 sd
  kLognormal = 5,    // p0 mean of ln X, p1 sd of ln X
  kExponential = 6,  // p0 rate
  kGamma = 7,        // p0 shape, p1 scale
  kBeta = 8,         // p0 a, p1 b, p2 low, p3 high
  kWeibull = 9,      // p0 shape, p1 scale
  kStudentT = 10,    // p0 df, p1 location, p2 scale
  kPoisson = 11,     // p0 mean
  kBinomial = 12,    // p0 trials, p1 p
  kGeometric = 13,   // p0 p (trials to the first success: 1, 2, ...)
};

// A law with its parameters (for PERT p holds low, mode, high, lambda and
// the beta shapes are formed from them) and its truncation: lo and hi (the
// whole support where not truncated), F(lo), S(lo), F(hi), S(hi).
struct Law {
  LawKind kind;
  double p[4];
  bool truncated;
  double lo, hi;
  double f_lo, s_lo, f_hi, s_hi;
};

// Whether the law is one of integers (Poisson, binomial, geometric).
bool is_discrete(const Law& law);

// The law's own functions, before truncation.  For the laws of integers
// the mass at x, F(x) = P(X <= x), 1 - F(x), the least k with F(k) >= u and
// the least k with 1 - F(k) <= q.
double law_pdf(const Law& law, double x);
double law_cdf(const Law& law, double x);
double law_sf(const Law& law, double x);
double law_ppf(const Law& law, double u);
double law_isf(const Law& law, double q);
// The mean and sd of the untruncated law; inf or NaN where they do not exist.
void law_moments(const Law& law, double& mean, double& sd);
// The support [lower, upper] of the untruncated law.
void law_support(const Law& law, double& lower, double& upper);

// The functions of the law as truncated (its own where not truncated).
double pdf(const Law& law, double x);
double cdf(const Law& law, double x);
double sf(const Law& law, double x);
double ppf(const Law& law, double u);
double isf(const Law& law, double q);

// Sets the truncation to [a, b] (within the support); false where the law
// has no mass there.
bool truncate(Law& law, double a, double b);

// The limits (low, high) of the triangular (pert false) or PERT law with
// the given mode (and lambda) whose 10th and 90th percentiles are p10 and
// p90; false where no such law exists.
bool fit_limits(bool pert, double p10, double mode, double p90, double lambda, double& low, double& high);

}  // namespace vrax::risk
