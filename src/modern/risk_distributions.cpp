// The distributions of the risk toolkit: the constructors of vrax_dist,
// which check the parameters, and the functions over arrays, each reading
// the struct's law again and refusing one that is not valid.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "keyed/blocks.h"
#include "math/double_bits.h"
#include "math/log.h"
#include "modern/entry.h"
#include "modern/keyed_fill.h"
#include "modern/status.h"
#include "risk/distributions.h"
#include "special/normal_quantile.h"
#include "vrax.h"

namespace {

namespace m = vrax::modern;
namespace r = vrax::risk;
using vrax::modern::entry;

std::string text_of(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

std::int32_t refuse(const char* routine, const std::string& text) {
  return m::fail(VRAX_EARG, m::terminal_report(routine, VRAX_EARG, text));
}

// "" where the parameters are a valid law of the kind, else the reason.
std::string parameter_fault(std::int32_t kind, const double* p) {
  const auto finite = [](double x) { return std::isfinite(x); };
  switch (kind) {
    case VRAX_DIST_UNIFORM:
      if (!finite(p[0]) || !finite(p[1]) || !(p[0] < p[1])) return "low and high must be finite with low < high.";
      if (!std::isfinite(p[1] - p[0])) return "high - low must be finite.";
      return "";
    case VRAX_DIST_TRIANGULAR:
    case VRAX_DIST_PERT:
      if (!finite(p[0]) || !finite(p[1]) || !finite(p[2]) || !(p[0] < p[2]) || !(p[0] <= p[1]) ||
          !(p[1] <= p[2]))
        return "low, mode and high must be finite with low <= mode <= high and low < high.";
      if (!std::isfinite(p[2] - p[0])) return "high - low must be finite.";
      if (kind == VRAX_DIST_PERT && !(finite(p[3]) && p[3] > 0)) return "lambda must be positive and finite.";
      return "";
    case VRAX_DIST_NORMAL:
    case VRAX_DIST_LOGNORMAL:
      if (!finite(p[0]) || !finite(p[1]) || !(p[1] > 0)) return "the location must be finite and the sd positive.";
      return "";
    case VRAX_DIST_EXPONENTIAL:
      if (!(finite(p[0]) && p[0] > 0)) return "rate must be positive and finite.";
      return "";
    case VRAX_DIST_GAMMA:
    case VRAX_DIST_WEIBULL:
      if (!(finite(p[0]) && p[0] > 0 && finite(p[1]) && p[1] > 0))
        return "shape and scale must be positive and finite.";
      return "";
    case VRAX_DIST_BETA:
      if (!(finite(p[0]) && p[0] > 0 && finite(p[1]) && p[1] > 0)) return "a and b must be positive and finite.";
      if (!finite(p[2]) || !finite(p[3]) || !(p[2] < p[3]) || !std::isfinite(p[3] - p[2]))
        return "low and high must be finite with low < high.";
      return "";
    case VRAX_DIST_STUDENT_T:
      if (!(p[0] > 0)) return "df must be positive.";
      if (!finite(p[1]) || !(finite(p[2]) && p[2] > 0)) return "location must be finite and scale positive.";
      return "";
    case VRAX_DIST_POISSON:
      if (!(finite(p[0]) && p[0] >= 0)) return "mean must be finite and not negative.";
      return "";
    case VRAX_DIST_BINOMIAL:
      if (!(p[0] >= 0 && p[0] <= 0x1p53 && p[0] == std::floor(p[0])))
        return "trials must be an integer in 0 to 2^53.";
      if (!(p[1] >= 0 && p[1] <= 1)) return "p must lie in [0, 1].";
      return "";
    case VRAX_DIST_GEOMETRIC:
      if (!(p[0] > 0 && p[0] <= 1)) return "p must lie in (0, 1].";
      return "";
    default:
      return "not a law.";
  }
}

std::int32_t set_up(const char* routine, vrax_dist* d, std::int32_t kind, double p0, double p1, double p2 = 0,
                    double p3 = 0) {
  if (const std::int32_t status = m::check_array(routine, "d", d, 1)) return status;
  const double p[4] = {p0, p1, p2, p3};
  const std::string fault = parameter_fault(kind, p);
  if (!fault.empty()) {
    std::string values;
    for (int k = 0; k < 4; ++k) {
      if (k > 0) values.append(", ");
      values.append(text_of(p[k]));
    }
    return refuse(routine, "Parameters " + values + ".  The " + fault);
  }
  *d = vrax_dist{};
  d->kind = kind;
  for (int k = 0; k < 4; ++k) d->p[k] = p[k];
  return VRAX_OK;
}

r::Law law_of(const vrax_dist& d) {
  r::Law law{};
  law.kind = static_cast<r::LawKind>(d.kind);
  for (int k = 0; k < 4; ++k) law.p[k] = d.p[k];
  law.truncated = d.truncated != 0;
  law.lo = d.lo, law.hi = d.hi;
  law.f_lo = d.f_lo, law.s_lo = d.s_lo, law.f_hi = d.f_hi, law.s_hi = d.s_hi;
  return law;
}

// VRAX_OK where d holds a law set up by a constructor.
std::int32_t check_law(const char* routine, const vrax_dist* d) {
  if (const std::int32_t status = m::check_array(routine, "d", d, 1)) return status;
  if (d->kind < VRAX_DIST_UNIFORM || d->kind > VRAX_DIST_GEOMETRIC)
    return m::fail(VRAX_ESTATE, m::terminal_report(routine, VRAX_ESTATE,
                                                   "d->kind = " + std::to_string(d->kind) +
                                                       ".  d must be set up by a vrax_dist constructor."));
  const std::string fault = parameter_fault(d->kind, d->p);
  if (!fault.empty()) return refuse(routine, "d holds parameters outside the law's domain: the " + fault);
  if (d->truncated != 0 && (d->truncated != 1 || !(d->lo < d->hi)))
    return m::fail(VRAX_ESTATE, m::terminal_report(routine, VRAX_ESTATE, "d holds no valid truncation."));
  return VRAX_OK;
}

template <class F>
std::int32_t over_array(const char* routine, const vrax_dist* d, std::int64_t n, const double* x, double* out,
                        F&& f) {
  if (const std::int32_t status = check_law(routine, d)) return status;
  if (const std::int32_t status = m::check_count(routine, "n", n, 0, m::kMaxKeyedCount)) return status;
  if (const std::int32_t status = m::check_array(routine, "x", x, n)) return status;
  if (const std::int32_t status = m::check_array(routine, "out", out, n)) return status;
  const r::Law law = law_of(*d);
  for (std::int64_t k = 0; k < n; ++k) out[k] = f(law, x[k]);
  return VRAX_OK;
}

// The 90th percentile of the standard normal.
double z90() { return vrax::special::normal_quantile(0.9); }

std::int32_t from_limits(const char* routine, vrax_dist* d, bool pert, double p10, double mode, double p90,
                         double lambda) {
  if (const std::int32_t status = m::check_array(routine, "d", d, 1)) return status;
  for (const double v : {p10, mode, p90})
    if (!std::isfinite(v)) return refuse(routine, "p10, mode and p90 must be finite.");
  if (pert && !(std::isfinite(lambda) && lambda > 0)) return refuse(routine, "lambda must be positive and finite.");
  if (!(p10 < p90)) return refuse(routine, "p10 = " + text_of(p10) + ", p90 = " + text_of(p90) + ".  p10 < p90 is needed.");
  double low = 0, high = 0;
  if (!r::fit_limits(pert, p10, mode, p90, lambda, low, high))
    return refuse(routine, std::string("p10 = ") + text_of(p10) + ", mode = " + text_of(mode) + ", p90 = " +
                               text_of(p90) + ".  No " + (pert ? "PERT" : "triangular") +
                               " law with this mode has these percentiles.");
  return pert ? set_up(routine, d, VRAX_DIST_PERT, low, mode, high, lambda)
              : set_up(routine, d, VRAX_DIST_TRIANGULAR, low, mode, high);
}

}  // namespace

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_dist_uniform(vrax_dist* d, double low, double high) {
  return entry([&] { return set_up("vrax_dist_uniform", d, VRAX_DIST_UNIFORM, low, high); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_triangular(vrax_dist* d, double low, double mode, double high) {
  return entry([&] { return set_up("vrax_dist_triangular", d, VRAX_DIST_TRIANGULAR, low, mode, high); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_pert(vrax_dist* d, double low, double mode, double high, double lambda) {
  return entry([&] { return set_up("vrax_dist_pert", d, VRAX_DIST_PERT, low, mode, high, lambda); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_normal(vrax_dist* d, double mean, double sd) {
  return entry([&] { return set_up("vrax_dist_normal", d, VRAX_DIST_NORMAL, mean, sd); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_lognormal(vrax_dist* d, double meanlog, double sdlog) {
  return entry([&] { return set_up("vrax_dist_lognormal", d, VRAX_DIST_LOGNORMAL, meanlog, sdlog); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_exponential(vrax_dist* d, double rate) {
  return entry([&] { return set_up("vrax_dist_exponential", d, VRAX_DIST_EXPONENTIAL, rate, 0); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_gamma(vrax_dist* d, double shape, double scale) {
  return entry([&] { return set_up("vrax_dist_gamma", d, VRAX_DIST_GAMMA, shape, scale); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_beta(vrax_dist* d, double a, double b, double low, double high) {
  return entry([&] { return set_up("vrax_dist_beta", d, VRAX_DIST_BETA, a, b, low, high); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_weibull(vrax_dist* d, double shape, double scale) {
  return entry([&] { return set_up("vrax_dist_weibull", d, VRAX_DIST_WEIBULL, shape, scale); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_student_t(vrax_dist* d, double df, double location, double scale) {
  return entry([&] { return set_up("vrax_dist_student_t", d, VRAX_DIST_STUDENT_T, df, location, scale); });
}

VRAX_API int32_t VRAX_CALL vrax_dist_poisson(vrax_dist* d, double mean) {
  return entry([&] { return set_up("vrax_dist_poisson", d, VRAX_DIST_POISSON, mean, 0); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_binomial(vrax_dist* d, int64_t trials, double p) {
  return entry([&] {
    if (trials < 0 || trials > (int64_t{1} << 53))
      return refuse("vrax_dist_binomial", "trials = " + std::to_string(trials) + ".  trials must lie in 0 to 2^53.");
    return set_up("vrax_dist_binomial", d, VRAX_DIST_BINOMIAL, static_cast<double>(trials), p);
  });
}
VRAX_API int32_t VRAX_CALL vrax_dist_geometric(vrax_dist* d, double p) {
  return entry([&] { return set_up("vrax_dist_geometric", d, VRAX_DIST_GEOMETRIC, p, 0); });
}

VRAX_API int32_t VRAX_CALL vrax_dist_normal_from_percentiles(vrax_dist* d, double p10, double p90) {
  return entry([&] {
    constexpr const char* kName = "vrax_dist_normal_from_percentiles";
    if (!(std::isfinite(p10) && std::isfinite(p90) && p10 < p90))
      return refuse(kName, "p10 = " + text_of(p10) + ", p90 = " + text_of(p90) +
                               ".  No normal law fits: finite p10 < p90 are needed.");
    return set_up(kName, d, VRAX_DIST_NORMAL, 0.5 * p10 + 0.5 * p90, (p90 - p10) / (2.0 * z90()));
  });
}
VRAX_API int32_t VRAX_CALL vrax_dist_lognormal_from_percentiles(vrax_dist* d, double p10, double p90) {
  return entry([&] {
    constexpr const char* kName = "vrax_dist_lognormal_from_percentiles";
    if (!(std::isfinite(p10) && std::isfinite(p90) && p10 > 0 && p10 < p90))
      return refuse(kName, "p10 = " + text_of(p10) + ", p90 = " + text_of(p90) +
                               ".  No lognormal law fits: finite 0 < p10 < p90 are needed.");
    const double l10 = vrax::math::log(p10), l90 = vrax::math::log(p90);
    return set_up(kName, d, VRAX_DIST_LOGNORMAL, 0.5 * l10 + 0.5 * l90, (l90 - l10) / (2.0 * z90()));
  });
}
VRAX_API int32_t VRAX_CALL vrax_dist_triangular_from_percentiles(vrax_dist* d, double p10, double mode,
                                                                 double p90) {
  return entry([&] { return from_limits("vrax_dist_triangular_from_percentiles", d, false, p10, mode, p90, 0); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_pert_from_percentiles(vrax_dist* d, double p10, double mode, double p90,
                                                           double lambda) {
  return entry([&] { return from_limits("vrax_dist_pert_from_percentiles", d, true, p10, mode, p90, lambda); });
}

VRAX_API int32_t VRAX_CALL vrax_dist_truncate(vrax_dist* d, double a, double b) {
  return entry([&] {
    constexpr const char* kName = "vrax_dist_truncate";
    if (const int32_t status = check_law(kName, d)) return status;
    if (std::isnan(a) || std::isnan(b) || !(a < b))
      return refuse(kName, "a = " + text_of(a) + ", b = " + text_of(b) + ".  a < b is needed.");
    r::Law law = law_of(*d);
    if (r::is_discrete(law)) return refuse(kName, "A law of integers is not truncated.");
    double lo = a, hi = b;
    if (law.truncated) {
      lo = lo > law.lo ? lo : law.lo;
      hi = hi < law.hi ? hi : law.hi;
    }
    law.truncated = false;
    if (!r::truncate(law, lo, hi))
      return refuse(kName, "a = " + text_of(a) + ", b = " + text_of(b) + ".  The law has no mass in [a, b].");
    d->truncated = 1;
    d->lo = law.lo, d->hi = law.hi;
    d->f_lo = law.f_lo, d->s_lo = law.s_lo, d->f_hi = law.f_hi, d->s_hi = law.s_hi;
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_dist_pdf(const vrax_dist* d, int64_t n, const double* x, double* out) {
  return entry([&] { return over_array("vrax_dist_pdf", d, n, x, out, [](const r::Law& l, double v) { return r::pdf(l, v); }); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_cdf(const vrax_dist* d, int64_t n, const double* x, double* out) {
  return entry([&] { return over_array("vrax_dist_cdf", d, n, x, out, [](const r::Law& l, double v) { return r::cdf(l, v); }); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_sf(const vrax_dist* d, int64_t n, const double* x, double* out) {
  return entry([&] { return over_array("vrax_dist_sf", d, n, x, out, [](const r::Law& l, double v) { return r::sf(l, v); }); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_ppf(const vrax_dist* d, int64_t n, const double* x, double* out) {
  return entry([&] { return over_array("vrax_dist_ppf", d, n, x, out, [](const r::Law& l, double v) { return r::ppf(l, v); }); });
}
VRAX_API int32_t VRAX_CALL vrax_dist_isf(const vrax_dist* d, int64_t n, const double* x, double* out) {
  return entry([&] { return over_array("vrax_dist_isf", d, n, x, out, [](const r::Law& l, double v) { return r::isf(l, v); }); });
}

VRAX_API int32_t VRAX_CALL vrax_dist_moments(const vrax_dist* d, double* mean, double* sd) {
  return entry([&] {
    constexpr const char* kName = "vrax_dist_moments";
    if (const int32_t status = check_law(kName, d)) return status;
    if (const int32_t status = m::check_array(kName, "mean", mean, 1)) return status;
    if (const int32_t status = m::check_array(kName, "sd", sd, 1)) return status;
    if (d->truncated) return refuse(kName, "The moments of a truncated law are not formed.");
    double mu, sigma;
    r::law_moments(law_of(*d), mu, sigma);
    *mean = mu, *sd = sigma;
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_dist_sample(const vrax_dist* d, vrax_gen* g, int64_t n, double* out) {
  return entry([&] {
    const m::KeyedFill fill("vrax_dist_sample", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_law("vrax_dist_sample", d)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const r::Law law = law_of(*d);
    // The top bit of the 53 chooses the tail, the other 52 the distance
    // into it, on the grid of 2^-53 shifted by half a step: v in (0, 1/2).
    const auto value = [&law](std::uint64_t bits) {
      const std::uint64_t b = bits >> 11;
      const double v = (vrax::math::double_of_uint64(b & ((std::uint64_t{1} << 52) - 1)) + 0.5) * 0x1p-53;
      return (b >> 52) == 0 ? r::ppf(law, v) : r::isf(law, v);
    };
    return fill.each<2>(
        vrax::keyed::Kind::kDistribution, out,
        [&value](const std::uint32_t* w, double& result) {
          result = value(vrax::keyed::word_pair(w[0], w[1]));
          return true;
        },
        [&value](vrax::keyed::Draws& draws) { return value(draws.bits64()); });
  });
}

}  // extern "C"
