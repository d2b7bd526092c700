#include "risk/distributions.h"

#include <cmath>
#include <limits>

#include "math/exact_arithmetic.h"
#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "special/incomplete_beta_f64.h"
#include "special/incomplete_gamma_f64.h"
#include "special/log_gamma_f64.h"
#include "special/normal_quantile.h"
#include "special/student_t_f64.h"

namespace vrax::risk {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kInvSqrt2Pi = 0.39894228040143267794;

// e^x - 1 by Kahan's formula: (e^x - 1) x / ln(e^x), within a few ulps
// where e^x - 1 alone would cancel.
double exp_minus_one(double x) {
  const double u = math::exp(x);
  if (u == 1.0) return x;
  const double um1 = u - 1.0;
  if (um1 == -1.0) return -1.0;
  if (!std::isfinite(u)) return u;
  return um1 * x / math::log(u);
}

// Phi(z) for z <= 0: e^(-z^2/2) erfc-scaled(-z / sqrt 2) / 2, with z^2 / 2
// carried in two doubles so that the exponent loses no digits.
double lower_normal_tail(double z) {
  const double w = -z;
  if (w > 40.0) return 0.0;
  const math::DoubleDouble sq = math::two_product(w, w);
  const double e = math::exp(-0.5 * sq.hi) * (1.0 - 0.5 * sq.lo);
  return 0.5 * e * special::scaled_erfc_f64(w * kSqrtHalf);
}

double normal_cdf(double z) {
  if (std::isnan(z)) return z;
  return z <= 0 ? lower_normal_tail(z) : 1.0 - lower_normal_tail(-z);
}
double normal_sf(double z) { return normal_cdf(-z); }

double normal_density(double z) {
  const double w = std::fabs(z);
  if (w > 40.0) return 0.0;
  const math::DoubleDouble sq = math::two_product(w, w);
  return kInvSqrt2Pi * math::exp(-0.5 * sq.hi) * (1.0 - 0.5 * sq.lo);
}

// P(T <= t) of Student's t with df degrees of freedom; the normal's for
// df = +inf.  Where t^2 would overflow, the tail I_x(df/2, 1/2) / 2 with
// x = df / t^2 below 1e-200 (for any df up to 1e100) is its leading term
// x^a / (a B(a, 1/2)), a = df/2, the next being x times that: formed in
// logarithms, as x itself may underflow.
double t_cdf(double t, double df) {
  if (std::isinf(df)) return normal_cdf(t);
  if (std::fabs(t) > 1e150 && df <= 1e100) {
    const double a = 0.5 * df;
    const double log_x = math::log(df) - 2.0 * math::log(std::fabs(t));
    const double tail = 0.5 * math::exp(a * log_x - math::log(a) - special::log_beta_f64(a, 0.5));
    return t < 0 ? tail : 1.0 - tail;
  }
  return special::student_t_cdf_f64(t, df);
}

double t_quantile(double u, double df) {
  return std::isinf(df) ? special::normal_quantile(u) : special::student_t_quantile_f64(u, df);
}

struct Shapes {
  double a, b, low, width;
};

// The beta law behind the beta and PERT kinds.
Shapes shapes_of(const Law& law) {
  if (law.kind == LawKind::kPert) {
    const double low = law.p[0], mode = law.p[1], high = law.p[2], lambda = law.p[3];
    const double width = high - low;
    return {1.0 + lambda * (mode - low) / width, 1.0 + lambda * (high - mode) / width, low, width};
  }
  return {law.p[0], law.p[1], law.p[2], law.p[3] - law.p[2]};
}

// (x - lower) / width and (upper - x) / width, clamped to [0, 1].
void unit_pair(const Shapes& s, double x, double& ux, double& uy) {
  ux = (x - s.low) / s.width;
  uy = (s.low + s.width - x) / s.width;
  if (ux <= 0) ux = 0, uy = 1;
  if (uy <= 0) ux = 1, uy = 0;
}

// Power x^y for x >= 0.
double power(double x, double y) { return x == 0 ? (y > 0 ? 0.0 : (y == 0 ? 1.0 : kInf)) : math::pow(x, y); }


// The least k in [0, top] with holds(k), given holds(top) (top may be
// +inf where holds(k) comes true for a finite k), by galloping from the
// guess and then bisection.
template <class Holds>
double least_integer(Holds holds, double guess, double top) {
  double g = std::floor(guess);
  if (!(g >= 0)) g = 0;
  if (g > top) g = top;
  double lo, hi;  // holds(hi), not holds(lo); lo = -1 stands for none
  if (holds(g)) {
    hi = g;
    double step = 1;
    lo = hi - step;
    while (lo >= 0 && holds(lo)) {
      hi = lo;
      step *= 2;
      lo = hi - step;
    }
    if (lo < 0) lo = -1;
  } else {
    lo = g;
    double step = 1;
    hi = lo + step;
    while (hi < top && !holds(hi)) {
      lo = hi;
      step *= 2;
      hi = lo + step;
    }
    if (hi > top) hi = top;
  }
  while (hi - lo > 1) {
    const double mid = std::floor(lo + (hi - lo) / 2);
    // Above 2^53 the doubles are no longer every integer: hi is the least
    // double that holds.
    if (mid <= lo || mid >= hi) break;
    if (holds(mid))
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

// F(k) and 1 - F(k) of the laws of integers at an integer k >= 0 below the
// upper end.
double discrete_cdf_at(const Law& law, double k) {
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kPoisson:
      return special::gamma_q_f64(k + 1.0, p[0]);
    case LawKind::kBinomial:
      return special::incomplete_beta_ratio_f64(p[0] - k, k + 1.0, 1.0 - p[1], p[1]).value;
    case LawKind::kGeometric:
      return -exp_minus_one(k * math::log1p(-p[0]));
    default:
      return kNaN;
  }
}
double discrete_sf_at(const Law& law, double k) {
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kPoisson:
      return special::gamma_p_f64(k + 1.0, p[0]);
    case LawKind::kBinomial:
      return special::incomplete_beta_ratio_f64(p[0] - k, k + 1.0, 1.0 - p[1], p[1]).complement;
    case LawKind::kGeometric:
      return math::exp(k * math::log1p(-p[0]));
    default:
      return kNaN;
  }
}

// The least and greatest values, the mean and the sd of a law of integers.
void discrete_range(const Law& law, double& least, double& most) {
  least = law.kind == LawKind::kGeometric ? 1.0 : 0.0;
  most = law.kind == LawKind::kBinomial ? law.p[0] : kInf;
  if (law.kind == LawKind::kGeometric && law.p[0] == 1) most = 1;
}

double discrete_guess(const Law& law, double z) {
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kPoisson:
      return p[0] + std::sqrt(p[0]) * z;
    case LawKind::kBinomial:
      return p[0] * p[1] + std::sqrt(p[0] * p[1] * (1.0 - p[1])) * z;
    default:
      return 1.0;
  }
}

double discrete_pmf(const Law& law, double x) {
  double least, most;
  discrete_range(law, least, most);
  if (!(x == std::floor(x)) || x < least || x > most) return 0.0;
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kPoisson:
      if (p[0] == 0) return x == 0 ? 1.0 : 0.0;
      return math::exp(x * math::log(p[0]) - p[0] - special::log_gamma_f64(x + 1.0));
    case LawKind::kBinomial: {
      const double n = p[0], q = p[1];
      if (q == 0) return x == 0 ? 1.0 : 0.0;
      if (q == 1) return x == n ? 1.0 : 0.0;
      const double log_choose = -math::log(n + 1.0) - special::log_beta_f64(n - x + 1.0, x + 1.0);
      return math::exp(log_choose + x * math::log(q) + (n - x) * math::log1p(-q));
    }
    case LawKind::kGeometric:
      return p[0] * math::exp((x - 1.0) * math::log1p(-p[0]));
    default:
      return kNaN;
  }
}

double discrete_cdf(const Law& law, double x) {
  double least, most;
  discrete_range(law, least, most);
  if (x < least) return 0.0;
  if (x >= most) return 1.0;
  return discrete_cdf_at(law, std::floor(x));
}
double discrete_sf(const Law& law, double x) {
  double least, most;
  discrete_range(law, least, most);
  if (x < least) return 1.0;
  if (x >= most) return 0.0;
  return discrete_sf_at(law, std::floor(x));
}

// The geometric law's quantiles in closed form, k = ceil(ln(1 - u) / ln(1 - p)),
// then moved to the least k that meets the condition.
template <class Holds>
double geometric_quantile(const Law& law, double log_tail, Holds holds) {
  return least_integer(holds, std::ceil(log_tail / math::log1p(-law.p[0])), kInf);
}

double discrete_ppf(const Law& law, double u) {
  double least, most;
  discrete_range(law, least, most);
  if (u == 0) return least;
  if (u == 1) return most;
  const double top = most;
  const auto holds = [&](double k) {
    if (k < least) return false;
    if (k >= most) return true;
    return u <= 0.5 ? discrete_cdf_at(law, k) >= u : discrete_sf_at(law, k) <= 1.0 - u;
  };
  if (law.kind == LawKind::kGeometric) return geometric_quantile(law, math::log1p(-u), holds);
  return least_integer(holds, discrete_guess(law, special::normal_quantile(u)), top);
}

double discrete_isf(const Law& law, double q) {
  double least, most;
  discrete_range(law, least, most);
  if (q == 1) return least;
  if (q == 0) return most;
  const double top = most;
  const auto holds = [&](double k) {
    if (k < least) return false;
    if (k >= most) return true;
    return q <= 0.5 ? discrete_sf_at(law, k) <= q : discrete_cdf_at(law, k) >= 1.0 - q;
  };
  if (law.kind == LawKind::kGeometric) return geometric_quantile(law, math::log(q), holds);
  return least_integer(holds, discrete_guess(law, -special::normal_quantile(q)), top);
}

}  // namespace

bool is_discrete(const Law& law) {
  return law.kind == LawKind::kPoisson || law.kind == LawKind::kBinomial || law.kind == LawKind::kGeometric;
}

void law_support(const Law& law, double& lower, double& upper) {
  switch (law.kind) {
    case LawKind::kUniform:
      lower = law.p[0], upper = law.p[1];
      return;
    case LawKind::kTriangular:
    case LawKind::kPert:
      lower = law.p[0], upper = law.p[2];
      return;
    case LawKind::kBeta:
      lower = law.p[2], upper = law.p[3];
      return;
    case LawKind::kLognormal:
    case LawKind::kExponential:
    case LawKind::kGamma:
    case LawKind::kWeibull:
      lower = 0, upper = kInf;
      return;
    case LawKind::kNormal:
    case LawKind::kStudentT:
      lower = -kInf, upper = kInf;
      return;
    case LawKind::kPoisson:
    case LawKind::kBinomial:
    case LawKind::kGeometric:
      discrete_range(law, lower, upper);
      return;
  }
  lower = upper = kNaN;
}

double law_pdf(const Law& law, double x) {
  if (std::isnan(x)) return x;
  if (is_discrete(law)) return discrete_pmf(law, x);
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kUniform:
      return x >= p[0] && x <= p[1] ? 1.0 / (p[1] - p[0]) : 0.0;
    case LawKind::kTriangular: {
      const double a = p[0], c = p[1], b = p[2];
      if (x < a || x > b) return 0.0;
      if (x < c) return 2.0 * (x - a) / ((b - a) * (c - a));
      if (x > c) return 2.0 * (b - x) / ((b - a) * (b - c));
      return 2.0 / (b - a);
    }
    case LawKind::kNormal:
      return normal_density((x - p[0]) / p[1]) / p[1];
    case LawKind::kLognormal:
      return x <= 0 ? 0.0 : normal_density((math::log(x) - p[0]) / p[1]) / (p[1] * x);
    case LawKind::kExponential:
      return x < 0 ? 0.0 : p[0] * math::exp(-p[0] * x);
    case LawKind::kGamma: {
      if (x < 0) return 0.0;
      const double z = x / p[1];
      if (z == 0) return p[0] == 1 ? 1.0 / p[1] : (p[0] < 1 ? kInf : 0.0);
      return math::exp((p[0] - 1.0) * math::log(z) - z - special::log_gamma_f64(p[0])) / p[1];
    }
    case LawKind::kBeta:
    case LawKind::kPert: {
      const Shapes s = shapes_of(law);
      if (x < s.low || x > s.low + s.width) return 0.0;
      double ux, uy;
      unit_pair(s, x, ux, uy);
      if (ux == 0 || uy == 0) {
        const double e = ux == 0 ? s.a : s.b;
        if (e == 1) return 1.0 / (s.width * math::exp(special::log_beta_f64(s.a, s.b)));
        return e < 1 ? kInf : 0.0;
      }
      return special::beta_front_factor_f64(s.a, s.b, ux, uy) / (ux * uy) / s.width;
    }
    case LawKind::kWeibull: {
      if (x < 0) return 0.0;
      const double k = p[0], z = x / p[1];
      if (z == 0) return k == 1 ? 1.0 / p[1] : (k < 1 ? kInf : 0.0);
      const double zk = power(z, k);
      return k / p[1] * zk / z * math::exp(-zk);
    }
    case LawKind::kStudentT: {
      const double df = p[0], t = (x - p[1]) / p[2];
      if (std::isinf(df)) return normal_density(t) / p[2];
      const double log_front = -0.5 * math::log(df) - special::log_beta_f64(0.5, 0.5 * df);
      return math::exp(log_front - 0.5 * (df + 1.0) * math::log1p(t * t / df)) / p[2];
    }
    case LawKind::kPoisson:
    case LawKind::kBinomial:
    case LawKind::kGeometric:
      break;
  }
  return kNaN;
}

double law_cdf(const Law& law, double x) {
  if (std::isnan(x)) return x;
  if (is_discrete(law)) return discrete_cdf(law, x);
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kUniform:
      if (x <= p[0]) return 0.0;
      if (x >= p[1]) return 1.0;
      return (x - p[0]) / (p[1] - p[0]);
    case LawKind::kTriangular: {
      const double a = p[0], c = p[1], b = p[2];
      if (x <= a) return 0.0;
      if (x >= b) return 1.0;
      if (x <= c) return (x - a) / (b - a) * ((x - a) / (c - a));
      return 1.0 - (b - x) / (b - a) * ((b - x) / (b - c));
    }
    case LawKind::kNormal:
      return normal_cdf((x - p[0]) / p[1]);
    case LawKind::kLognormal:
      return x <= 0 ? 0.0 : normal_cdf((math::log(x) - p[0]) / p[1]);
    case LawKind::kExponential:
      return x <= 0 ? 0.0 : -exp_minus_one(-p[0] * x);
    case LawKind::kGamma:
      return x <= 0 ? 0.0 : special::gamma_p_f64(p[0], x / p[1]);
    case LawKind::kBeta:
    case LawKind::kPert: {
      const Shapes s = shapes_of(law);
      double ux, uy;
      unit_pair(s, x, ux, uy);
      if (ux == 0) return 0.0;
      if (uy == 0) return 1.0;
      return special::incomplete_beta_ratio_f64(s.a, s.b, ux, uy).value;
    }
    case LawKind::kWeibull:
      return x <= 0 ? 0.0 : -exp_minus_one(-power(x / p[1], p[0]));
    case LawKind::kStudentT:
      return t_cdf((x - p[1]) / p[2], p[0]);
    case LawKind::kPoisson:
    case LawKind::kBinomial:
    case LawKind::kGeometric:
      break;
  }
  return kNaN;
}

double law_sf(const Law& law, double x) {
  if (std::isnan(x)) return x;
  if (is_discrete(law)) return discrete_sf(law, x);
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kUniform:
      if (x <= p[0]) return 1.0;
      if (x >= p[1]) return 0.0;
      return (p[1] - x) / (p[1] - p[0]);
    case LawKind::kTriangular: {
      const double a = p[0], c = p[1], b = p[2];
      if (x <= a) return 1.0;
      if (x >= b) return 0.0;
      if (x >= c) return (b - x) / (b - a) * ((b - x) / (b - c));
      return 1.0 - (x - a) / (b - a) * ((x - a) / (c - a));
    }
    case LawKind::kNormal:
      return normal_sf((x - p[0]) / p[1]);
    case LawKind::kLognormal:
      return x <= 0 ? 1.0 : normal_sf((math::log(x) - p[0]) / p[1]);
    case LawKind::kExponential:
      return x <= 0 ? 1.0 : math::exp(-p[0] * x);
    case LawKind::kGamma:
      return x <= 0 ? 1.0 : special::gamma_q_f64(p[0], x / p[1]);
    case LawKind::kBeta:
    case LawKind::kPert: {
      const Shapes s = shapes_of(law);
      double ux, uy;
      unit_pair(s, x, ux, uy);
      if (ux == 0) return 1.0;
      if (uy == 0) return 0.0;
      return special::incomplete_beta_ratio_f64(s.a, s.b, ux, uy).complement;
    }
    case LawKind::kWeibull:
      return x <= 0 ? 1.0 : math::exp(-power(x / p[1], p[0]));
    case LawKind::kStudentT:
      return t_cdf(-((x - p[1]) / p[2]), p[0]);
    case LawKind::kPoisson:
    case LawKind::kBinomial:
    case LawKind::kGeometric:
      break;
  }
  return kNaN;
}

double law_ppf(const Law& law, double u) {
  if (!(u >= 0 && u <= 1)) return kNaN;
  if (is_discrete(law)) return discrete_ppf(law, u);
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kUniform:
      return u <= 0.5 ? p[0] + (p[1] - p[0]) * u : p[1] - (p[1] - p[0]) * (1.0 - u);
    case LawKind::kTriangular: {
      const double a = p[0], c = p[1], b = p[2];
      if (u * (b - a) <= c - a) return a + std::sqrt(u * (b - a) * (c - a));
      return b - std::sqrt((1.0 - u) * (b - a) * (b - c));
    }
    case LawKind::kNormal:
      return p[0] + p[1] * special::normal_quantile(u);
    case LawKind::kLognormal:
      return math::exp(p[0] + p[1] * special::normal_quantile(u));
    case LawKind::kExponential:
      return -math::log1p(-u) / p[0];
    case LawKind::kGamma:
      return p[1] * special::gamma_p_inverse_f64(p[0], u);
    case LawKind::kBeta:
    case LawKind::kPert: {
      const Shapes s = shapes_of(law);
      return s.low + s.width * special::inverse_incomplete_beta_f64(u, s.a, s.b);
    }
    case LawKind::kWeibull:
      return p[1] * power(-math::log1p(-u), 1.0 / p[0]);
    case LawKind::kStudentT:
      return p[1] + p[2] * t_quantile(u, p[0]);
    case LawKind::kPoisson:
    case LawKind::kBinomial:
    case LawKind::kGeometric:
      break;
  }
  return kNaN;
}

double law_isf(const Law& law, double q) {
  if (!(q >= 0 && q <= 1)) return kNaN;
  if (is_discrete(law)) return discrete_isf(law, q);
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kUniform:
      return q <= 0.5 ? p[1] - (p[1] - p[0]) * q : p[0] + (p[1] - p[0]) * (1.0 - q);
    case LawKind::kTriangular: {
      const double a = p[0], c = p[1], b = p[2];
      if (q * (b - a) <= b - c) return b - std::sqrt(q * (b - a) * (b - c));
      return a + std::sqrt((1.0 - q) * (b - a) * (c - a));
    }
    case LawKind::kNormal:
      return p[0] - p[1] * special::normal_quantile(q);
    case LawKind::kLognormal:
      return math::exp(p[0] - p[1] * special::normal_quantile(q));
    case LawKind::kExponential:
      return q == 0 ? kInf : -math::log(q) / p[0];
    case LawKind::kGamma:
      return p[1] * special::gamma_q_inverse_f64(p[0], q);
    case LawKind::kBeta:
    case LawKind::kPert: {
      const Shapes s = shapes_of(law);
      return s.low + s.width * special::inverse_incomplete_beta_complement_f64(q, s.a, s.b);
    }
    case LawKind::kWeibull:
      return q == 0 ? kInf : p[1] * power(-math::log(q), 1.0 / p[0]);
    case LawKind::kStudentT:
      return p[1] - p[2] * t_quantile(q, p[0]);
    case LawKind::kPoisson:
    case LawKind::kBinomial:
    case LawKind::kGeometric:
      break;
  }
  return kNaN;
}

void law_moments(const Law& law, double& mean, double& sd) {
  const double* p = law.p;
  switch (law.kind) {
    case LawKind::kUniform:
      mean = 0.5 * (p[0] + p[1]), sd = (p[1] - p[0]) / std::sqrt(12.0);
      return;
    case LawKind::kTriangular: {
      const double a = p[0], c = p[1], b = p[2];
      mean = (a + b + c) / 3.0;
      sd = std::sqrt(((b - a) * (b - a) + (c - a) * (c - b)) / 18.0);
      return;
    }
    case LawKind::kNormal:
      mean = p[0], sd = p[1];
      return;
    case LawKind::kLognormal:
      mean = math::exp(p[0] + 0.5 * p[1] * p[1]);
      sd = mean * std::sqrt(exp_minus_one(p[1] * p[1]));
      return;
    case LawKind::kExponential:
      mean = sd = 1.0 / p[0];
      return;
    case LawKind::kGamma:
      mean = p[0] * p[1], sd = std::sqrt(p[0]) * p[1];
      return;
    case LawKind::kBeta:
    case LawKind::kPert: {
      const Shapes s = shapes_of(law);
      const double n = s.a + s.b;
      mean = s.low + s.width * (s.a / n);
      sd = s.width * std::sqrt(s.a / n * (s.b / n) / (n + 1.0));
      return;
    }
    case LawKind::kWeibull: {
      const double k = p[0];
      const double g1 = math::exp(special::log1p_gamma_f64(1.0 / k));
      const double g2 = math::exp(special::log1p_gamma_f64(2.0 / k));
      mean = p[1] * g1;
      const double v = g2 - g1 * g1;
      sd = p[1] * std::sqrt(v > 0 ? v : 0.0);
      return;
    }
    case LawKind::kPoisson:
      mean = p[0], sd = std::sqrt(p[0]);
      return;
    case LawKind::kBinomial:
      mean = p[0] * p[1], sd = std::sqrt(p[0] * p[1] * (1.0 - p[1]));
      return;
    case LawKind::kGeometric:
      mean = 1.0 / p[0], sd = std::sqrt(1.0 - p[0]) / p[0];
      return;
    case LawKind::kStudentT: {
      const double df = p[0];
      mean = df > 1 ? p[1] : kNaN;
      sd = df > 2 ? p[2] * std::sqrt(df / (df - 2.0)) : (df > 1 ? kInf : kNaN);
      return;
    }
  }
  mean = sd = kNaN;
}

namespace {

// The mass F(hi) - F(lo) of the truncation, from whichever tails keep it.
double mass(const Law& law) {
  if (law.f_lo >= 0.5) return law.s_lo - law.s_hi;
  if (law.f_hi <= 0.5) return law.f_hi - law.f_lo;
  return (1.0 - law.f_lo) - law.s_hi;
}

double clamp(const Law& law, double x) {
  if (x < law.lo) return law.lo;
  if (x > law.hi) return law.hi;
  return x;
}

// The quantile of the truncated law at u, given v = 1 - u as well: the
// smaller of the two is exact, and the untruncated law's quantile or its
// upper-tail quantile is taken where its own argument is the smaller.
double truncated_quantile(const Law& law, double u, double v) {
  if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return kNaN;
  if (u == 0) return law.lo;
  if (v == 0) return law.hi;
  const double z = mass(law);
  const bool small = u <= 0.5;
  const double p = small ? law.f_lo + u * z : law.f_hi - v * z;
  const double q = small ? law.s_lo - u * z : law.s_hi + v * z;
  if (law.f_lo >= 0.5) return clamp(law, law_isf(law, q > 0 ? q : 0.0));
  if (law.f_hi <= 0.5 || p <= 0.5) return clamp(law, law_ppf(law, p > 0 ? p : 0.0));
  return clamp(law, law_isf(law, q > 0 ? q : 0.0));
}

double unit_clamp(double x) { return x < 0 ? 0.0 : (x > 1 ? 1.0 : x); }

}  // namespace

double pdf(const Law& law, double x) {
  if (!law.truncated) return law_pdf(law, x);
  if (std::isnan(x)) return x;
  if (x < law.lo || x > law.hi) return 0.0;
  return law_pdf(law, x) / mass(law);
}

double cdf(const Law& law, double x) {
  if (!law.truncated) return law_cdf(law, x);
  if (std::isnan(x)) return x;
  if (x <= law.lo) return 0.0;
  if (x >= law.hi) return 1.0;
  const double f = law_cdf(law, x);
  if (f <= 0.5) return unit_clamp((f - law.f_lo) / mass(law));
  return unit_clamp((law.s_lo - law_sf(law, x)) / mass(law));
}

double sf(const Law& law, double x) {
  if (!law.truncated) return law_sf(law, x);
  if (std::isnan(x)) return x;
  if (x <= law.lo) return 1.0;
  if (x >= law.hi) return 0.0;
  const double f = law_cdf(law, x);
  if (f <= 0.5) return unit_clamp((law.f_hi - f) / mass(law));
  return unit_clamp((law_sf(law, x) - law.s_hi) / mass(law));
}

double ppf(const Law& law, double u) {
  if (!law.truncated) return law_ppf(law, u);
  return truncated_quantile(law, u, 1.0 - u);
}

double isf(const Law& law, double q) {
  if (!law.truncated) return law_isf(law, q);
  return truncated_quantile(law, 1.0 - q, q);
}

bool truncate(Law& law, double a, double b) {
  double lower, upper;
  law_support(law, lower, upper);
  const double lo = a > lower ? a : lower;
  const double hi = b < upper ? b : upper;
  if (!(lo < hi)) return false;
  Law t = law;
  t.truncated = true;
  t.lo = lo, t.hi = hi;
  t.f_lo = law_cdf(law, lo), t.s_lo = law_sf(law, lo);
  t.f_hi = law_cdf(law, hi), t.s_hi = law_sf(law, hi);
  if (!(mass(t) > 0)) return false;
  law = t;
  return true;
}

namespace {

// The position of the mode between the 10th and 90th percentiles,
// (r - z10) / (z90 - z10), of the law on [0, 1] with its mode at r, z10 and
// z90 its percentiles; it rises from below 0 at r = 0 to above 1 at r = 1.
double mode_position(bool pert, double r, double lambda, double& z10, double& z90) {
  Law law{};
  law.kind = pert ? LawKind::kPert : LawKind::kTriangular;
  law.p[0] = 0, law.p[1] = r, law.p[2] = 1, law.p[3] = lambda;
  z10 = law_ppf(law, 0.1);
  z90 = law_isf(law, 0.1);
  return (r - z10) / (z90 - z10);
}

}  // namespace

// The standardised law fixes the shape: on [0, 1] with its mode at r, the
// percentiles z10 and z90 give low + (high - low) z10 = p10 and
// low + (high - low) z90 = p90, and r is found by bisection so that the
// mode falls where it is given.
bool fit_limits(bool pert, double p10, double mode, double p90, double lambda, double& low, double& high) {
  if (!(p10 < p90)) return false;
  const double target = (mode - p10) / (p90 - p10);
  double z10, z90;
  double below = 0.0, above = 1.0;
  if (target < mode_position(pert, below, lambda, z10, z90) || target > mode_position(pert, above, lambda, z10, z90))
    return false;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (below + above);
    if (mid <= below || mid >= above) break;
    if (mode_position(pert, mid, lambda, z10, z90) < target)
      below = mid;
    else
      above = mid;
  }
  const double r = 0.5 * (below + above);
  mode_position(pert, r, lambda, z10, z90);
  const double width = (p90 - p10) / (z90 - z10);
  low = p10 - width * z10;
  high = low + width;
  // The mode is given: keep low <= mode <= high against rounding.
  if (low > mode) low = mode;
  if (high < mode) high = mode;
  return std::isfinite(low) && std::isfinite(high) && low < high;
}

}  // namespace vrax::risk
