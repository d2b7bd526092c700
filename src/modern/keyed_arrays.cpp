// The keyed fills with a parameter per value: vrax_gen_NAME_array(g, n,
// p1, p2, ..., out) gives value k the bits the scalar fill NAME with the
// parameters p1[k], p2[k], ... gives at the same position.  Each entry
// checks the generator and the count, then the parameter arrays and every
// parameter of every value in the scalar fill's order (the report names the
// first bad element), then out; the per-value set-up of a method is made
// again only where the parameters differ from the previous value's.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "keyed/beta.h"
#include "keyed/binomial.h"
#include "keyed/blocks.h"
#include "keyed/continuous.h"
#include "keyed/exponential.h"
#include "keyed/gamma.h"
#include "keyed/geometric.h"
#include "keyed/integers.h"
#include "keyed/normal.h"
#include "keyed/pert.h"
#include "keyed/poisson.h"
#include "keyed/student_t.h"
#include "math/exp.h"
#include "math/log.h"
#include "modern/entry.h"
#include "modern/keyed_fill.h"
#include "modern/status.h"
#include "vrax.h"

namespace {

using vrax::keyed::Draws;
using vrax::keyed::Kind;
using vrax::modern::entry;
using vrax::modern::KeyedFill;

constexpr double kLargestPoissonMean = 1e12;

// The two forms of a double in the scalar fills' reports: all 17 digits,
// and the shortest that reads back.
std::string digits_of(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}
std::string shortest_of(double x) {
  char buffer[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    if (std::strtod(buffer, nullptr) == x || std::isnan(x)) break;
  }
  return buffer;
}

// "name[k]", the name of one element in the reports.
std::string at(std::string_view name, std::int64_t k) {
  return std::string(name) + "[" + std::to_string(k) + "]";
}

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint64_t bits_of(std::int64_t x) { return static_cast<std::uint64_t>(x); }
using Key1 = std::array<std::uint64_t, 1>;
using Key2 = std::array<std::uint64_t, 2>;
using Key4 = std::array<std::uint64_t, 4>;

// The set-ups of value k's parameters for a fill of n values, each made
// once for a run of values with equal parameters (compared bit for bit) and
// kept in 16 slots by a hash of the parameters' bits, so that a few
// parameter sets taken in turn (a broadcast column against a row) are set
// up once each.  make(count) gives the set-up of a scalar fill of count
// values: a run's length, or n for a set-up met in kPromoted values or more
// (Poisson's and the binomial's inversion tables: the same values, fewer
// steps).
template <class Setup, std::size_t N>
class Cache {
 public:
  using Key = std::array<std::uint64_t, N>;
  static constexpr std::int64_t kPromoted = 32;

  // key_of(k): value k's parameters as bits.
  template <class KeyOf, class Make>
  const Setup& of(std::int64_t k, std::int64_t n, KeyOf&& key_of, Make&& make) {
    if (k < until_) return *last_;
    const Key key = key_of(k);
    std::int64_t end = k + 1;
    while (end < n && key_of(end) == key) ++end;
    until_ = end;
    const std::int64_t run = end - k;
    std::uint64_t h = 0;
    for (const std::uint64_t word : key) h = (h ^ word) * 0x9e3779b97f4a7c15u;
    Entry& e = entries_[h >> 60];
    if (!e.setup || e.key != key) {
      e.setup.reset();
      e.setup.emplace(make(run));
      e.key = key;
      e.uses = run;
      e.many = run >= kPromoted;
    } else if (!e.many && (e.uses += run) >= kPromoted) {
      e.setup.reset();
      e.setup.emplace(make(n));
      e.many = true;
    }
    last_ = &*e.setup;
    return *last_;
  }
  // The set-up of the last value asked for.
  const Setup& last() const { return *last_; }

 private:
  struct Entry {
    Key key{};
    std::optional<Setup> setup;
    std::int64_t uses = 0;
    bool many = false;
  };
  std::array<Entry, 16> entries_;
  const Setup* last_ = nullptr;
  std::int64_t until_ = 0;
};

std::int32_t check_arrays(const KeyedFill& fill, std::initializer_list<std::pair<const char*, const void*>> arrays) {
  for (const auto& [name, array] : arrays)
    if (const std::int32_t status = fill.array(name, array)) return status;
  return VRAX_OK;
}

// mean[k] and sd[k] finite, sd[k] >= 0, for k < n.
std::int32_t check_location_spread(const KeyedFill& fill, const char* location, const double* mean,
                                   const char* spread, const double* sd) {
  for (std::int64_t k = 0; k < fill.count(); ++k) {
    if (!std::isfinite(mean[k])) return fill.finite(at(location, k), mean[k]);
    if (!std::isfinite(sd[k])) return fill.finite(at(spread, k), sd[k]);
    if (!(sd[k] >= 0)) {
      const std::string s = at(spread, k);
      return fill.argument(s + " = " + digits_of(sd[k]) + ".  " + s + " must not be negative.");
    }
  }
  return VRAX_OK;
}

std::int32_t check_probabilities(const KeyedFill& fill, const double* p, bool zero_allowed) {
  for (std::int64_t k = 0; k < fill.count(); ++k) {
    if (std::isnan(p[k])) return fill.number(at("p", k), p[k]);
    if (!(zero_allowed ? p[k] >= 0 : p[k] > 0) || !(p[k] <= 1)) {
      const std::string s = at("p", k);
      return fill.argument(s + " = " + digits_of(p[k]) + ".  " + s + " must lie in " +
                           (zero_allowed ? "[0, 1]." : "(0, 1]."));
    }
  }
  return VRAX_OK;
}

// x[k] finite and above 0.
std::int32_t check_positive_at(const KeyedFill& fill, const char* name, const double* x, std::int64_t k) {
  if (x[k] > 0.0 && std::isfinite(x[k])) return VRAX_OK;
  const std::string s = at(name, k);
  return fill.argument(s + " = " + shortest_of(x[k]) + ".  " + s + " must be finite and greater than 0.");
}

std::int32_t check_positive(const KeyedFill& fill, const char* name, const double* x) {
  for (std::int64_t k = 0; k < fill.count(); ++k)
    if (const std::int32_t status = check_positive_at(fill, name, x, k)) return status;
  return VRAX_OK;
}

// low[k], mode[k] and high[k] finite, low[k] <= mode[k] <= high[k], low[k] <
// high[k] and high[k] - low[k] finite.
std::int32_t check_triangle_at(const KeyedFill& fill, std::int64_t k, const double* low, const double* mode,
                               const double* high, bool shortest, const char* text) {
  if (!std::isfinite(low[k])) return fill.finite(at("low", k), low[k]);
  if (!std::isfinite(mode[k])) return fill.finite(at("mode", k), mode[k]);
  if (!std::isfinite(high[k])) return fill.finite(at("high", k), high[k]);
  if (!(low[k] <= mode[k] && mode[k] <= high[k] && low[k] < high[k]) || !std::isfinite(high[k] - low[k])) {
    const auto show = shortest ? shortest_of : digits_of;
    return fill.argument(at("low", k) + " = " + show(low[k]) + ", " + at("mode", k) + " = " + show(mode[k]) +
                         " and " + at("high", k) + " = " + show(high[k]) + ".  " + text);
  }
  return VRAX_OK;
}

}  // namespace

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_gen_uniform_array(vrax_gen* g, int64_t n, const double* a, const double* b,
                                                  double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_uniform_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"a", a}, {"b", b}})) return status;
    for (int64_t k = 0; k < n; ++k) {
      if (!std::isfinite(a[k])) return fill.finite(at("a", k), a[k]);
      if (!std::isfinite(b[k])) return fill.finite(at("b", k), b[k]);
      if (!std::isfinite(b[k] - a[k]))
        return fill.argument(at("a", k) + " = " + std::to_string(a[k]) + " and " + at("b", k) + " = " +
                             std::to_string(b[k]) + ".  b - a must be finite.");
    }
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kUniform, out,
        [a, b](std::uint64_t k, const std::uint32_t* w, double& r) {
          r = a[k] + (b[k] - a[k]) * vrax::keyed::unit_of_bits(vrax::keyed::word_pair(w[0], w[1]));
          return true;
        },
        [a, b](std::uint64_t k, Draws& d) { return a[k] + (b[k] - a[k]) * d.unit(); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_integers_array(vrax_gen* g, int64_t n, const int64_t* lo, const int64_t* hi,
                                                   int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_integers_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"lo", lo}, {"hi", hi}})) return status;
    for (int64_t k = 0; k < n; ++k)
      if (lo[k] >= hi[k])
        return fill.argument(at("lo", k) + " = " + std::to_string(lo[k]) + " and " + at("hi", k) + " = " +
                             std::to_string(hi[k]) + ".  lo must be less than hi.");
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kIntegers, out, [](std::uint64_t, const std::uint32_t*, int64_t&) { return false; },
        [lo, hi](std::uint64_t k, Draws& d) {
          const std::uint64_t base = static_cast<std::uint64_t>(lo[k]);
          return static_cast<int64_t>(base + vrax::keyed::bounded_uint64(d, static_cast<std::uint64_t>(hi[k]) - base));
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_normal_array(vrax_gen* g, int64_t n, const double* mean, const double* sd,
                                                 double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_normal_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"mean", mean}, {"sd", sd}})) return status;
    if (const int32_t status = check_location_spread(fill, "mean", mean, "sd", sd)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kNormal, out,
        [mean, sd](std::uint64_t k, const std::uint32_t* w, double& r) {
          double z;
          if (!vrax::keyed::normal_rectangle(vrax::keyed::word_pair(w[0], w[1]), z)) return false;
          r = mean[k] + sd[k] * z;
          return true;
        },
        [mean, sd](std::uint64_t k, Draws& d) { return mean[k] + sd[k] * vrax::keyed::standard_normal(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_lognormal_array(vrax_gen* g, int64_t n, const double* mu, const double* sigma,
                                                    double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_lognormal_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"mu", mu}, {"sigma", sigma}})) return status;
    if (const int32_t status = check_location_spread(fill, "mu", mu, "sigma", sigma)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kLognormal, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [mu, sigma](std::uint64_t k, Draws& d) { return vrax::keyed::lognormal(d, mu[k], sigma[k]); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_exponential_array(vrax_gen* g, int64_t n, const double* scale, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_exponential_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"scale", scale}})) return status;
    for (int64_t k = 0; k < n; ++k) {
      if (!std::isfinite(scale[k])) return fill.finite(at("scale", k), scale[k]);
      if (!(scale[k] >= 0)) {
        const std::string s = at("scale", k);
        return fill.argument(s + " = " + digits_of(scale[k]) + ".  " + s + " must not be negative.");
      }
    }
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kExponential, out,
        [scale](std::uint64_t k, const std::uint32_t* w, double& r) {
          double e;
          if (!vrax::keyed::exponential_rectangle(vrax::keyed::word_pair(w[0], w[1]), e)) return false;
          r = scale[k] * e;
          return true;
        },
        [scale](std::uint64_t k, Draws& d) { return scale[k] * vrax::keyed::standard_exponential(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_weibull_array(vrax_gen* g, int64_t n, const double* shape, const double* scale,
                                                  double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_weibull_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"shape", shape}, {"scale", scale}})) return status;
    for (int64_t k = 0; k < n; ++k) {
      if (!std::isfinite(shape[k])) return fill.finite(at("shape", k), shape[k]);
      if (!std::isfinite(scale[k])) return fill.finite(at("scale", k), scale[k]);
      if (!(shape[k] > 0)) {
        const std::string s = at("shape", k);
        return fill.argument(s + " = " + digits_of(shape[k]) + ".  " + s + " must be positive.");
      }
      if (!(scale[k] >= 0)) {
        const std::string s = at("scale", k);
        return fill.argument(s + " = " + digits_of(scale[k]) + ".  " + s + " must not be negative.");
      }
    }
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kWeibull, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [shape, scale](std::uint64_t k, Draws& d) { return vrax::keyed::weibull(d, 1.0 / shape[k], scale[k]); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_triangular_array(vrax_gen* g, int64_t n, const double* low, const double* mode,
                                                     const double* high, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_triangular_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"low", low}, {"mode", mode}, {"high", high}})) return status;
    for (int64_t k = 0; k < n; ++k)
      if (const int32_t status = check_triangle_at(fill, k, low, mode, high, false,
                                                   "low <= mode <= high, low < high and high - low finite are needed."))
        return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kTriangular, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [low, mode, high](std::uint64_t k, Draws& d) {
          const vrax::keyed::Triangle triangle(low[k], mode[k], high[k]);
          return triangle(d);
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_geometric_array(vrax_gen* g, int64_t n, const double* p, int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_geometric_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"p", p}})) return status;
    if (const int32_t status = check_probabilities(fill, p, false)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::Geometric, 1> cache;
    return fill.each_indexed<2>(
        Kind::kGeometric, out, [](std::uint64_t, const std::uint32_t*, int64_t&) { return false; },
        [n, p, &cache](std::uint64_t k, Draws& d) {
          return cache.of(
              static_cast<int64_t>(k), n, [p](int64_t j) { return Key1{bits_of(p[j])}; },
              [&](int64_t) { return vrax::keyed::Geometric(p[k]); })(d);
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_bernoulli_array(vrax_gen* g, int64_t n, const double* p, int32_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_bernoulli_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"p", p}})) return status;
    if (const int32_t status = check_probabilities(fill, p, true)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each_indexed<2>(
        Kind::kBernoulli, out, [](std::uint64_t, const std::uint32_t*, int32_t&) { return false; },
        [p](std::uint64_t k, Draws& d) { return d.unit() < p[k] ? int32_t{1} : int32_t{0}; });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_gamma_array(vrax_gen* g, int64_t n, const double* shape, const double* scale,
                                                double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_gamma_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"shape", shape}, {"scale", scale}})) return status;
    for (int64_t k = 0; k < n; ++k) {
      if (!(shape[k] > 0.0 && std::isfinite(shape[k]))) {
        const std::string s = at("shape", k);
        return fill.argument(s + " = " + shortest_of(shape[k]) + ".  " + s + " must be finite and greater than 0.");
      }
      if (!(scale[k] >= 0.0 && std::isfinite(scale[k]))) {
        const std::string s = at("scale", k);
        return fill.argument(s + " = " + shortest_of(scale[k]) + ".  " + s + " must be finite and at least 0.");
      }
    }
    if (const int32_t status = fill.array("out", out)) return status;
    // The method of each value as the scalar fill chooses it: 0 for a zero
    // scale, Marsaglia and Tsang for shapes of at least 1, and for the
    // smaller ones exp(ln X + ln scale).
    struct Setup {
      vrax::keyed::GammaSetup s;
      double log_scale;
    };
    Cache<Setup, 2> cache;
    return fill.each_indexed<1>(
        Kind::kGamma, out,
        [n, shape, scale, &cache](std::uint64_t k, const std::uint32_t* w, double& y) {
          if (scale[k] == 0.0) {
            y = 0.0;
            return true;
          }
          const Setup& s = cache.of(
              static_cast<int64_t>(k), n, [shape, scale](int64_t j) { return Key2{bits_of(shape[j]), bits_of(scale[j])}; },
              [&](int64_t) {
            const vrax::keyed::GammaSetup gs = vrax::keyed::gamma_setup(shape[k]);
            return Setup{gs, gs.boosted ? vrax::math::log(scale[k]) : 0.0};
          });
          if (s.s.boosted) return false;
          double x;
          if (!vrax::keyed::marsaglia_tsang_quick(w, s.s.d, s.s.c, x)) return false;
          y = scale[k] * x;
          return true;
        },
        [scale, &cache](std::uint64_t k, Draws& draws) {
          // The quick path has just set the cache up for value k.
          const Setup& s = cache.last();
          if (!s.s.boosted) return scale[k] * vrax::keyed::marsaglia_tsang_out_of_line(draws, s.s.d, s.s.c);
          return vrax::math::exp(vrax::keyed::log_standard_gamma(draws, s.s) + s.log_scale);
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_beta_array(vrax_gen* g, int64_t n, const double* a, const double* b,
                                               double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_beta_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"a", a}, {"b", b}})) return status;
    for (int64_t k = 0; k < n; ++k) {
      if (const int32_t status = check_positive_at(fill, "a", a, k)) return status;
      if (const int32_t status = check_positive_at(fill, "b", b, k)) return status;
    }
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::BetaSetup, 2> cache;
    return fill.each_indexed<1>(
        Kind::kBeta, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [n, a, b, &cache](std::uint64_t k, Draws& d) {
          return vrax::keyed::beta(
              d, cache.of(
                     static_cast<int64_t>(k), n, [a, b](int64_t j) { return Key2{bits_of(a[j]), bits_of(b[j])}; },
                     [&](int64_t) { return vrax::keyed::beta_setup(a[k], b[k]); }));
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_chisquare_array(vrax_gen* g, int64_t n, const double* df, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_chisquare_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"df", df}})) return status;
    if (const int32_t status = check_positive(fill, "df", df)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::GammaSetup, 1> cache;
    return fill.each_indexed<1>(
        Kind::kChiSquare, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [n, df, &cache](std::uint64_t k, Draws& d) {
          return vrax::keyed::chi_square(
              d, cache.of(
                     static_cast<int64_t>(k), n, [df](int64_t j) { return Key1{bits_of(df[j])}; },
                     [&](int64_t) { return vrax::keyed::gamma_setup(0.5 * df[k]); }));
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_student_t_array(vrax_gen* g, int64_t n, const double* df, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_student_t_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"df", df}})) return status;
    for (int64_t k = 0; k < n; ++k)
      if (!(df[k] > 0.0)) {
        const std::string s = at("df", k);
        return fill.argument(s + " = " + shortest_of(df[k]) + ".  " + s +
                             " must be greater than 0 (+inf gives the normal).");
      }
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::StudentTSetup, 1> cache;
    return fill.each_indexed<1>(
        Kind::kStudentT, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [n, df, &cache](std::uint64_t k, Draws& d) {
          return vrax::keyed::student_t(
              d, cache.of(
                     static_cast<int64_t>(k), n, [df](int64_t j) { return Key1{bits_of(df[j])}; },
                     [&](int64_t) { return vrax::keyed::student_t_setup(df[k]); }));
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_pert_array(vrax_gen* g, int64_t n, const double* low, const double* mode,
                                               const double* high, const double* lambda, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_pert_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status =
            check_arrays(fill, {{"low", low}, {"mode", mode}, {"high", high}, {"lambda", lambda}}))
      return status;
    for (int64_t k = 0; k < n; ++k) {
      if (const int32_t status = check_triangle_at(fill, k, low, mode, high, true,
                                                   "low <= mode <= high and low < high must hold, with high - low finite."))
        return status;
      if (const int32_t status = check_positive_at(fill, "lambda", lambda, k)) return status;
    }
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::PertSetup, 4> cache;
    return fill.each_indexed<1>(
        Kind::kPert, out, [](std::uint64_t, const std::uint32_t*, double&) { return false; },
        [n, low, mode, high, lambda, &cache](std::uint64_t k, Draws& d) {
          return vrax::keyed::pert(d, cache.of(
                                 static_cast<int64_t>(k), n,
                                 [low, mode, high, lambda](int64_t j) {
                                   return Key4{bits_of(low[j]), bits_of(mode[j]), bits_of(high[j]), bits_of(lambda[j])};
                                 },
                                 [&](int64_t) { return vrax::keyed::pert_setup(low[k], mode[k], high[k], lambda[k]); }));
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_poisson_array(vrax_gen* g, int64_t n, const double* lambda, int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_poisson_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"lambda", lambda}})) return status;
    for (int64_t k = 0; k < n; ++k)
      if (!(lambda[k] >= 0.0 && lambda[k] <= kLargestPoissonMean)) {
        const std::string s = at("lambda", k);
        return fill.argument(s + " = " + shortest_of(lambda[k]) + ".  " + s +
                             " must be at least 0 and at most 1e12.");
      }
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::PoissonSetup, 1> cache;
    return fill.each_indexed<1>(
        Kind::kPoisson, out, [](std::uint64_t, const std::uint32_t*, int64_t&) { return false; },
        [n, lambda, &cache](std::uint64_t k, Draws& d) {
          const int64_t i = static_cast<int64_t>(k);
          return vrax::keyed::poisson(d, cache.of(
              i, n, [lambda](int64_t j) { return Key1{bits_of(lambda[j])}; },
              [&](int64_t count) { return vrax::keyed::poisson_setup(lambda[k], count); }));
        });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_binomial_array(vrax_gen* g, int64_t n, const int64_t* trials, const double* p,
                                                   int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_binomial_array", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_arrays(fill, {{"trials", trials}, {"p", p}})) return status;
    for (int64_t k = 0; k < n; ++k) {
      if (trials[k] < 0) {
        const std::string s = at("trials", k);
        return fill.argument(s + " = " + std::to_string(trials[k]) + ".  " + s + " must be at least 0.");
      }
      if (!(p[k] >= 0.0 && p[k] <= 1.0)) {
        const std::string s = at("p", k);
        return fill.argument(s + " = " + shortest_of(p[k]) + ".  " + s + " must be at least 0 and at most 1.");
      }
    }
    if (const int32_t status = fill.array("out", out)) return status;
    Cache<vrax::keyed::BinomialSetup, 2> cache;
    return fill.each_indexed<1>(
        Kind::kBinomial, out, [](std::uint64_t, const std::uint32_t*, int64_t&) { return false; },
        [n, trials, p, &cache](std::uint64_t k, Draws& d) {
          const int64_t i = static_cast<int64_t>(k);
          return vrax::keyed::binomial(d, cache.of(
              i, n, [trials, p](int64_t j) { return Key2{bits_of(trials[j]), bits_of(p[j])}; },
              [&](int64_t count) { return vrax::keyed::binomial_setup(trials[k], p[k], count); }));
        });
  });
}

}  // extern "C"
