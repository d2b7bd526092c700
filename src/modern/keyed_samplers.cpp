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

#include "keyed/binomial.h"
#include "keyed/blocks.h"
#include "keyed/choice.h"
#include "keyed/permutation.h"
#include "keyed/poisson.h"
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

}  // namespace
}  // namespace vrax::modern

using vrax::modern::entry;
using vrax::modern::KeyedFill;
using vrax::modern::text_of;
using vrax::keyed::Draws;
using vrax::keyed::Kind;

extern "C" {

VRAX_API int32_t VRAX_CALL vrax_gen_poisson(vrax_gen* g, int64_t n, double lambda, int64_t* out) {
  return entry([&] {
    const KeyedFill fill("vrax_gen_poisson", g, n);
    if (const int32_t status = fill.check_generator_and_count()) return status;
    if (!(lambda >= 0.0 && lambda <= vrax::modern::kLargestPoissonMean))
      return fill.argument("lambda = " + text_of(lambda) +
                           ".  lambda must be at least 0 and at most 1e12.");
    if (const int32_t status = fill.array("out", out)) return status;
    const vrax::keyed::PoissonSetup s = vrax::keyed::poisson_setup(lambda);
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
    const vrax::keyed::BinomialSetup s = vrax::keyed::binomial_setup(trials, p);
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
