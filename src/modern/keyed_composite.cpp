// The keyed generator's discrete, composite and multivariate samplers: each
// entry point checks the generator and the count, then its parameters and
// arrays, sets its method up once for the call and fills through
// KeyedFill::each (the permutation, one result of n positions, by its own
// loop).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "keyed/beta.h"
#include "keyed/binomial.h"
#include "keyed/blocks.h"
#include "keyed/choice.h"
#include "keyed/gamma.h"
#include "keyed/multivariate_normal.h"
#include "keyed/pert.h"
#include "keyed/permutation.h"
#include "keyed/poisson.h"
#include "keyed/student_t.h"
#include "math/exp.h"
#include "math/log.h"
#include "modern/entry.h"
#include "modern/keyed_fill.h"
#include "modern/status.h"
#include "vrax.h"

namespace vrax::modern {
namespace {

using keyed::Draws;
using keyed::Kind;

// The largest mean of vrax_gen_poisson.
constexpr double kLargestPoissonMean = 1e12;

// A double as the reports show it: the shortest form that reads back.
std::string text_of(double x) {
  char buffer[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    if (std::strtod(buffer, nullptr) == x || std::isnan(x)) break;
  }
  return buffer;
}

// The storage of `count` items of `size` bytes, or VRAX_ENOMEM with its
// report where the size cannot even be expressed.
std::int32_t check_storage(std::string_view routine, std::string_view name, std::int64_t count,
                           std::size_t size) {
  if (static_cast<std::uint64_t>(count) <= std::numeric_limits<std::size_t>::max() / size / 4) return VRAX_OK;
  return fail(VRAX_ENOMEM, storage_report(routine, name, count));
}

// VRAX_OK, or VRAX_EARG unless value is finite and above 0.
std::int32_t check_positive(const KeyedFill& fill, std::string_view name, double value) {
  if (value > 0.0 && std::isfinite(value)) return VRAX_OK;
  return fill.argument(std::string(name) + " = " + text_of(value) + ".  " + std::string(name) +
                       " must be finite and greater than 0.");
}

}  // namespace
}  // namespace vrax::modern

using vrax::modern::entry;
using vrax::modern::KeyedFill;
using vrax::modern::check_positive;
using vrax::modern::text_of;
using vrax::keyed::Draws;
using vrax::keyed::Kind;

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_gen_gamma(vrax_gen* g, int64_t n, double shape, double scale,
                                          double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_gamma", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_positive(fill, "shape", shape)) return status;
    if (!(scale >= 0.0 && std::isfinite(scale)))
      return fill.argument("scale = " + text_of(scale) + ".  scale must be finite and at least 0.");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::GammaSetup s = vrax::keyed::gamma_setup(shape);
    if (scale == 0.0) return fill.each<1>(Kind::kGamma, out, [](Draws&) { return 0.0; });
    if (!s.boosted) {
      const double d = s.d, c = s.c;
      return fill.each<1>(
          Kind::kGamma, out,
          [d, c, scale](const std::uint32_t* w, double& y) {
            double x;
            if (!vrax::keyed::marsaglia_tsang_quick(w, d, c, x)) return false;
            y = scale * x;
            return true;
          },
          [d, c, scale](Draws& draws) { return scale * vrax::keyed::marsaglia_tsang_out_of_line(draws, d, c); });
    }
    // exp(ln X + ln scale): a large scale brings back what X alone would
    // lose below the smallest double.
    const double log_scale = vrax::math::log(scale);
    return fill.each<1>(Kind::kGamma, out, [&s, log_scale](Draws& d) {
      return vrax::math::exp(vrax::keyed::log_standard_gamma(d, s) + log_scale);
    });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_beta(vrax_gen* g, int64_t n, double a, double b, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_beta", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_positive(fill, "a", a)) return status;
    if (const int32_t status = check_positive(fill, "b", b)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::BetaSetup s = vrax::keyed::beta_setup(a, b);
    return fill.each<1>(Kind::kBeta, out, [&s](Draws& d) { return vrax::keyed::beta(d, s); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_chisquare(vrax_gen* g, int64_t n, double df, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_chisquare", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_positive(fill, "df", df)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::GammaSetup s = vrax::keyed::gamma_setup(0.5 * df);
    return fill.each<1>(Kind::kChiSquare, out, [&s](Draws& d) { return vrax::keyed::chi_square(d, s); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_student_t(vrax_gen* g, int64_t n, double df, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_student_t", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (!(df > 0.0))
      return fill.argument("df = " + text_of(df) + ".  df must be greater than 0 (+inf gives the normal).");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::StudentTSetup s = vrax::keyed::student_t_setup(df);
    return fill.each<1>(Kind::kStudentT, out, [&s](Draws& d) { return vrax::keyed::student_t(d, s); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_pert(vrax_gen* g, int64_t n, double low, double mode, double high,
                                         double lambda, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_pert", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.finite("low", low)) return status;
    if (const int32_t status = fill.finite("mode", mode)) return status;
    if (const int32_t status = fill.finite("high", high)) return status;
    if (!(low <= mode && mode <= high && low < high && std::isfinite(high - low)))
      return fill.argument("low = " + text_of(low) + ", mode = " + text_of(mode) + " and high = " +
                           text_of(high) +
                           ".  low <= mode <= high and low < high must hold, with high - low finite.");
    if (const int32_t status = check_positive(fill, "lambda", lambda)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::PertSetup s = vrax::keyed::pert_setup(low, mode, high, lambda);
    return fill.each<1>(Kind::kPert, out, [&s](Draws& d) { return vrax::keyed::pert(d, s); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_multivariate_normal(vrax_gen* g, int64_t n, int32_t d,
                                                        const double* mean, const double* cov,
                                                        double* out) {
  return entry([&] {
    constexpr const char* kName = "vrax_gen_multivariate_normal";
    const KeyedFill fill(kName, g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = vrax::modern::check_count(kName, "d", d, 1, 10000)) return status;
    const int64_t dd = int64_t{d} * d;
    if (const int32_t status = vrax::modern::check_array(kName, "mean", mean, d)) return status;
    if (const int32_t status = vrax::modern::check_array(kName, "cov", cov, dd)) return status;
    for (int32_t i = 0; i < d; ++i)
      if (const int32_t status = fill.finite("mean[" + std::to_string(i) + "]", mean[i])) return status;
    for (int64_t i = 0; i < dd; ++i)
      if (const int32_t status = fill.finite("cov[" + std::to_string(i) + "]", cov[i])) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    if (const int32_t status = vrax::modern::check_storage(kName, "d", dd, sizeof(double))) return status;
    const vrax::keyed::CovarianceFactor factor(cov, d);
    if (!factor.ok())
      return fill.argument("The covariance is not symmetric positive semidefinite within the tolerance "
                           "1e-10 d max cov[i d + i].");
    // One row a value, all its draws from blocks (i, 19, 0), (i, 19, 1) ...
    const vrax::keyed::Key key = fill.key();
    const uint64_t start = fill.first();
    std::vector<double> z(factor.rank());
    try {
      for (int64_t row = 0; row < n; ++row) {
        const uint64_t i = start + static_cast<uint64_t>(row);
        const vrax::keyed::Words4 first = vrax::keyed::block(key, i, Kind::kMultivariateNormal, 0);
        Draws draws(key, Kind::kMultivariateNormal, i, first.w, 4);
        factor.row(draws, mean, out + row * d, z);
      }
    } catch (const vrax::keyed::DrawsExhausted&) {
      return vrax::modern::fail(VRAX_EFAIL, vrax::modern::exhausted_report(kName, start));
    }
    fill.advance();
    return static_cast<int32_t>(VRAX_OK);
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_poisson(vrax_gen* g, int64_t n, double lambda, int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_poisson", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (!(lambda >= 0.0 && lambda <= vrax::modern::kLargestPoissonMean))
      return fill.argument("lambda = " + text_of(lambda) +
                           ".  lambda must be at least 0 and at most 1e12.");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::PoissonSetup s = vrax::keyed::poisson_setup(lambda, n);
    return fill.each<1>(Kind::kPoisson, out, [&s](Draws& d) { return vrax::keyed::poisson(d, s); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_binomial(vrax_gen* g, int64_t n, int64_t trials, double p,
                                             int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_binomial", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (trials < 0)
      return fill.argument("trials = " + std::to_string(trials) + ".  trials must be at least 0.");
    if (!(p >= 0.0 && p <= 1.0))
      return fill.argument("p = " + text_of(p) + ".  p must be at least 0 and at most 1.");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::BinomialSetup s = vrax::keyed::binomial_setup(trials, p, n);
    return fill.each<1>(Kind::kBinomial, out, [&s](Draws& d) { return vrax::keyed::binomial(d, s); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_choice(vrax_gen* g, int64_t n, int64_t k, const double* weights,
                                           int64_t* out) {
  return entry([&] {
    constexpr const char* kName = "vrax_gen_choice";
    const KeyedFill fill(kName, g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status =
            vrax::modern::check_count(kName, "k", k, 1, std::numeric_limits<std::int64_t>::max()))
      return status;
    if (const int32_t status = vrax::modern::check_array(kName, "weights", weights, k)) return status;
    bool positive = false;
    for (int64_t i = 0; i < k; ++i) {
      if (!(weights[i] >= 0.0 && std::isfinite(weights[i])))
        return fill.argument("weights[" + std::to_string(i) + "] = " + text_of(weights[i]) +
                             ".  Every weight must be finite and at least 0.");
      positive = positive || weights[i] > 0.0;
    }
    if (!positive) return fill.argument("Every weight is 0.  The weights must have a positive sum.");
    if (const int32_t status = fill.array("out", out)) return status;
    if (const int32_t status = vrax::modern::check_storage(kName, "k", k, 40)) return status;
    const vrax::keyed::AliasTable table(weights, k);
    return fill.each<2>(Kind::kChoice, out, [&table](Draws& d) { return table(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_permutation(vrax_gen* g, int64_t n, int64_t* out) {
  return entry([&] {
    constexpr const char* kName = "vrax_gen_permutation";
    const KeyedFill fill(kName, g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    try {
      vrax::keyed::permutation(fill.key(), fill.first(), n, out);
    } catch (const vrax::keyed::DrawsExhausted&) {
      return vrax::modern::fail(VRAX_EFAIL, vrax::modern::exhausted_report(kName, fill.first()));
    }
    fill.advance();
    return static_cast<int32_t>(VRAX_OK);
  });
}

}  // extern "C"
