// The keyed generator's samplers of this file's kinds, each over the
// common checks and loop of KeyedFill: single-precision uniforms (kind 2),
// bounded integers (3), normals (4, 5), lognormals (6), exponentials (7),
// Weibull (12), triangular (13), geometric (17) and Bernoulli (18) values.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "keyed/blocks.h"
#include "keyed/continuous.h"
#include "keyed/exponential.h"
#include "keyed/geometric.h"
#include "keyed/integers.h"
#include "keyed/normal.h"
#include "modern/entry.h"
#include "modern/keyed_fill.h"
#include "modern/status.h"
#include "vrax.h"

namespace {

using vrax::keyed::Draws;
using vrax::keyed::Kind;
using vrax::modern::entry;
using vrax::modern::KeyedFill;

std::string text_of(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

// The checks of a normal's location and spread: both finite, spread >= 0.
std::int32_t check_location_spread(const KeyedFill& fill, const char* location, double mean, const char* spread,
                                   double sd) {
  if (const std::int32_t status = fill.finite(location, mean)) return status;
  if (const std::int32_t status = fill.finite(spread, sd)) return status;
  if (!(sd >= 0))
    return fill.argument(std::string(spread) + " = " + text_of(sd) + ".  " + spread + " must not be negative.");
  return VRAX_OK;
}

// A probability p in [0, 1], or in (0, 1] where zero_allowed is false.
std::int32_t check_probability(const KeyedFill& fill, double p, bool zero_allowed) {
  if (const std::int32_t status = fill.number("p", p)) return status;
  if (!(zero_allowed ? p >= 0 : p > 0) || !(p <= 1))
    return fill.argument("p = " + text_of(p) + ".  p must lie in " + (zero_allowed ? "[0, 1]." : "(0, 1]."));
  return VRAX_OK;
}

}  // namespace

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_gen_uniform_f32(vrax_gen* g, int64_t n, float a, float b, float* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_uniform_f32", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.finite("a", a)) return status;
    if (const int32_t status = fill.finite("b", b)) return status;
    const double width = static_cast<double>(b) - static_cast<double>(a);
    if (!std::isfinite(static_cast<float>(width)))
      return fill.argument("a = " + text_of(a) + " and b = " + text_of(b) +
                           ".  b - a must be finite in single precision.");
    if (const int32_t status = fill.array("out", out)) return status;
    const double low = a;
    const auto uniform = [low, width](std::uint32_t word) {
      return static_cast<float>(low + width * (static_cast<double>(static_cast<std::int32_t>(word >> 8)) * 0x1p-24));
    };
    return fill.each<4>(
        Kind::kUniformF32, out,
        [uniform](const std::uint32_t* w, float& r) {
          r = uniform(w[0]);
          return true;
        },
        [uniform](Draws& d) { return uniform(d.word()); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_integers(vrax_gen* g, int64_t n, int64_t lo, int64_t hi, int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_integers", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (lo >= hi)
      return fill.argument("lo = " + std::to_string(lo) + " and hi = " + std::to_string(hi) +
                           ".  lo must be less than hi.");
    if (const int32_t status = fill.array("out", out)) return status;
    const std::uint64_t base = static_cast<std::uint64_t>(lo);
    const std::uint64_t range = static_cast<std::uint64_t>(hi) - base;
    return fill.each<2>(Kind::kIntegers, out, [base, range](Draws& d) {
      return static_cast<int64_t>(base + vrax::keyed::bounded_uint64(d, range));
    });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_normal(vrax_gen* g, int64_t n, double mean, double sd, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_normal", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_location_spread(fill, "mean", mean, "sd", sd)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each<2>(
        Kind::kNormal, out,
        [mean, sd](const std::uint32_t* w, double& r) {
          double z;
          if (!vrax::keyed::normal_rectangle(vrax::keyed::word_pair(w[0], w[1]), z)) return false;
          r = mean + sd * z;
          return true;
        },
        [mean, sd](Draws& d) { return mean + sd * vrax::keyed::standard_normal(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_normal_f32(vrax_gen* g, int64_t n, float mean, float sd, float* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_normal_f32", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_location_spread(fill, "mean", mean, "sd", sd)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const double m = mean, s = sd;
    return fill.each<4>(Kind::kNormalF32, out, [m, s](Draws& d) {
      return static_cast<float>(m + s * vrax::keyed::standard_normal_32(d));
    });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_lognormal(vrax_gen* g, int64_t n, double mu, double sigma, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_lognormal", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_location_spread(fill, "mu", mu, "sigma", sigma)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each<2>(Kind::kLognormal, out,
                        [mu, sigma](Draws& d) { return vrax::keyed::lognormal(d, mu, sigma); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_exponential(vrax_gen* g, int64_t n, double scale, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_exponential", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.finite("scale", scale)) return status;
    if (!(scale >= 0)) return fill.argument("scale = " + text_of(scale) + ".  scale must not be negative.");
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each<2>(
        Kind::kExponential, out,
        [scale](const std::uint32_t* w, double& r) {
          double e;
          if (!vrax::keyed::exponential_rectangle(vrax::keyed::word_pair(w[0], w[1]), e)) return false;
          r = scale * e;
          return true;
        },
        [scale](Draws& d) { return scale * vrax::keyed::standard_exponential(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_weibull(vrax_gen* g, int64_t n, double shape, double scale, double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_weibull", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.finite("shape", shape)) return status;
    if (const int32_t status = fill.finite("scale", scale)) return status;
    if (!(shape > 0)) return fill.argument("shape = " + text_of(shape) + ".  shape must be positive.");
    if (!(scale >= 0)) return fill.argument("scale = " + text_of(scale) + ".  scale must not be negative.");
    if (const int32_t status = fill.array("out", out)) return status;
    const double inverse_shape = 1.0 / shape;
    return fill.each<2>(Kind::kWeibull, out,
                        [inverse_shape, scale](Draws& d) { return vrax::keyed::weibull(d, inverse_shape, scale); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_triangular(vrax_gen* g, int64_t n, double low, double mode, double high,
                                               double* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_triangular", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = fill.finite("low", low)) return status;
    if (const int32_t status = fill.finite("mode", mode)) return status;
    if (const int32_t status = fill.finite("high", high)) return status;
    if (!(low <= mode && mode <= high && low < high) || !std::isfinite(high - low))
      return fill.argument("low = " + text_of(low) + ", mode = " + text_of(mode) + " and high = " +
                           text_of(high) + ".  low <= mode <= high, low < high and high - low finite are needed.");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::Triangle triangle(low, mode, high);
    return fill.each<2>(Kind::kTriangular, out, [&triangle](Draws& d) { return triangle(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_geometric(vrax_gen* g, int64_t n, double p, int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_geometric", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_probability(fill, p, false)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::Geometric geometric(p);
    return fill.each<2>(Kind::kGeometric, out, [&geometric](Draws& d) { return geometric(d); });
  });
}

VRAX_API int32_t VRAX_CALL vrax_gen_bernoulli(vrax_gen* g, int64_t n, double p, int32_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_bernoulli", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (const int32_t status = check_probability(fill, p, true)) return status;
    if (const int32_t status = fill.array("out", out)) return status;
    return fill.each<2>(Kind::kBernoulli, out, [p](Draws& d) { return d.unit() < p ? int32_t{1} : int32_t{0}; });
  });
}

}  // extern "C"
