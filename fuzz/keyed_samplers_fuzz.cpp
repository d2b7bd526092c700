// The keyed composite, discrete and multivariate samplers with arbitrary
// generators, counts and parameters (NaN, infinities, zeros of both signs,
// subnormals, the largest doubles, the limits of every domain), several
// calls per input.  Every call must return the status its documented checks
// give (the generator, the count, the parameters, the arrays, in that
// order); on an error write nothing and leave the generator as it was; on
// success advance the position by n, give values in the support, and give
// the bits of the same fill split in two (the permutation excepted, which
// must be a permutation).
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vrax.h"

namespace {

using vrax::fuzz::Bytes;
using vrax::fuzz::check;
using vrax::fuzz::Session;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMaxKeyed = std::int64_t{1} << 62;
constexpr std::int64_t kLongest = 48;
constexpr unsigned char kUnwritten = 0xA7;

const double kHostile[] = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 5e-324, -5e-324, DBL_MIN, DBL_MAX, -DBL_MAX,
                           1.0, -1.0, 0.5, 2.0, 2.5, 3.0, 9.999999999999998, 10.0, 20.0, 0.3, 0.7,
                           1 - 0x1p-53, 1 + 0x1p-52, 1e-300, 1e300, 1e-3, 1e6, 1e12, 1.0000000000000002e12, 1e15};

double real64(Bytes& in) {
  const std::uint8_t selector = in.byte();
  if (selector < 200) return kHostile[selector % std::size(kHostile)];
  return in.raw<double>();
}

std::int64_t count(Bytes& in) {
  static constexpr std::int64_t kLimits[] = {INT64_MIN, -1, 0, 1, 2, 3, kMaxKeyed, kMaxKeyed + 1, INT64_MAX};
  const std::uint8_t selector = in.byte();
  if (selector < 224) return selector % 24;
  return kLimits[selector % std::size(kLimits)];
}

std::int64_t trials(Bytes& in) {
  static constexpr std::int64_t kLimits[] = {INT64_MIN, -1, 0, 1, 20, 1000, (std::int64_t{1} << 53) - 1,
                                             std::int64_t{1} << 53, (std::int64_t{1} << 53) + 1, INT64_MAX};
  const std::uint8_t selector = in.byte();
  if (selector < 128) return selector % 40;
  if (selector < 240) return kLimits[selector % std::size(kLimits)];
  return in.raw<std::int64_t>();
}

vrax_gen generator(Bytes& in) {
  vrax_gen g{};
  vrax_gen_init(&g, in.raw<std::uint64_t>(), in.raw<std::uint32_t>());
  const std::uint8_t selector = in.byte();
  if (selector >= 240) g.reserved = selector;
  if (selector % 8 == 1) g.position = ~std::uint64_t{0} - selector % 5;
  if (selector % 8 == 2) g.position = std::uint64_t{1} << 40;
  return g;
}

// The status of the generator's and the count's checks.
std::int32_t generator_status(const vrax_gen& g, std::int64_t n) {
  if (g.reserved != 0) return VRAX_ESTATE;
  if (n < 0 || n > kMaxKeyed) return VRAX_ECOUNT;
  if (static_cast<std::uint64_t>(n) > ~std::uint64_t{0} - g.position) return VRAX_ECOUNT;
  return VRAX_OK;
}

bool positive(double x) { return x > 0 && std::isfinite(x); }

enum Sampler { kGamma, kBeta, kChiSquare, kStudentT, kPert, kPoisson, kBinomial, kChoice, kPermutation, kMvn, kCount };

struct Call {
  Sampler sampler;
  double p[4] = {};
  std::int64_t trials = 0, k = 0;
  std::int32_t d = 0;
  std::vector<double> weights, mean, cov;
  bool psd = false;  // cov built as A A^T of modest entries

  std::size_t width() const { return sampler == kMvn ? static_cast<std::size_t>(std::max(d, 1)) : 1; }
  bool integer() const { return sampler >= kPoisson && sampler <= kPermutation; }

  // The status of the parameters' checks (after the generator's), or -1
  // where only the call knows (a covariance outside its tolerance).
  std::int32_t parameter_status() const {
    switch (sampler) {
      case kGamma: return positive(p[0]) && p[1] >= 0 && std::isfinite(p[1]) ? VRAX_OK : VRAX_EARG;
      case kBeta: return positive(p[0]) && positive(p[1]) ? VRAX_OK : VRAX_EARG;
      case kChiSquare: return positive(p[0]) ? VRAX_OK : VRAX_EARG;
      case kStudentT: return p[0] > 0 ? VRAX_OK : VRAX_EARG;
      case kPert: {
        const bool finite = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
        return finite && p[0] <= p[1] && p[1] <= p[2] && p[0] < p[2] && std::isfinite(p[2] - p[0]) && positive(p[3])
                   ? VRAX_OK : VRAX_EARG;
      }
      case kPoisson: return p[0] >= 0 && p[0] <= 1e12 ? VRAX_OK : VRAX_EARG;
      case kBinomial: return trials >= 0 && p[0] >= 0 && p[0] <= 1 ? VRAX_OK : VRAX_EARG;
      case kChoice: {
        if (k < 1) return VRAX_ECOUNT;
        bool any = false;
        for (const double w : weights) {
          if (!(w >= 0 && std::isfinite(w))) return VRAX_EARG;
          any = any || w > 0;
        }
        return any ? VRAX_OK : VRAX_EARG;
      }
      case kPermutation: return VRAX_OK;
      case kMvn: {
        if (d < 1 || d > 10000) return VRAX_ECOUNT;
        for (const double m : mean)
          if (!std::isfinite(m)) return VRAX_EARG;
        for (const double c : cov)
          if (!std::isfinite(c)) return VRAX_EARG;
        return psd ? VRAX_OK : -1;
      }
      default: return VRAX_EFAIL;
    }
  }

  std::int32_t run(vrax_gen* g, std::int64_t n, void* out) const {
    double* x = static_cast<double*>(out);
    std::int64_t* i = static_cast<std::int64_t*>(out);
    switch (sampler) {
      case kGamma: return vrax_gen_gamma(g, n, p[0], p[1], x);
      case kBeta: return vrax_gen_beta(g, n, p[0], p[1], x);
      case kChiSquare: return vrax_gen_chisquare(g, n, p[0], x);
      case kStudentT: return vrax_gen_student_t(g, n, p[0], x);
      case kPert: return vrax_gen_pert(g, n, p[0], p[1], p[2], p[3], x);
      case kPoisson: return vrax_gen_poisson(g, n, p[0], i);
      case kBinomial: return vrax_gen_binomial(g, n, trials, p[0], i);
      case kChoice: return vrax_gen_choice(g, n, k, weights.empty() ? nullptr : weights.data(), i);
      case kPermutation: return vrax_gen_permutation(g, n, i);
      case kMvn: return vrax_gen_multivariate_normal(g, n, d, mean.data(), cov.data(), x);
      default: return VRAX_EFAIL;
    }
  }

  bool in_support(const unsigned char* bytes, std::int64_t n) const {
    for (std::int64_t j = 0; j < n * static_cast<std::int64_t>(width()); ++j) {
      double x;
      std::int64_t v;
      std::memcpy(&x, bytes + j * 8, 8);
      std::memcpy(&v, bytes + j * 8, 8);
      switch (sampler) {
        case kGamma: case kChiSquare: if (!(x >= 0)) return false; break;
        case kBeta: if (!(x >= 0 && x <= 1)) return false; break;
        case kStudentT: if (std::isnan(x)) return false; break;
        case kPert: if (!(x >= p[0] && x <= p[2])) return false; break;
        case kPoisson: if (v < 0) return false; break;
        case kBinomial: if (v < 0 || v > trials) return false; break;
        case kChoice: if (v < 0 || v >= k || !(weights[static_cast<std::size_t>(v)] > 0)) return false; break;
        case kPermutation: if (v < 0 || v >= n) return false; break;
        case kMvn: if (psd && !std::isfinite(x)) return false; break;
        default: return false;
      }
    }
    if (sampler == kPermutation) {
      std::vector<bool> seen(static_cast<std::size_t>(n));
      for (std::int64_t j = 0; j < n; ++j) {
        std::int64_t v;
        std::memcpy(&v, bytes + j * 8, 8);
        if (seen[static_cast<std::size_t>(v)]) return false;
        seen[static_cast<std::size_t>(v)] = true;
      }
    }
    return true;
  }
};

Call read_call(Bytes& in) {
  Call c;
  c.sampler = static_cast<Sampler>(in.byte() % kCount);
  for (double& v : c.p) v = real64(in);
  if (c.sampler == kPert && in.byte() < 160) {  // mostly a valid triple
    c.p[0] = -1 - std::fabs(std::isfinite(c.p[0]) ? std::fmod(c.p[0], 1e6) : 0.0);
    c.p[2] = 1 + std::fabs(std::isfinite(c.p[2]) ? std::fmod(c.p[2], 1e6) : 0.0);
    c.p[1] = std::isfinite(c.p[1]) ? std::clamp(c.p[1], c.p[0], c.p[2]) : 0.0;
  }
  c.trials = trials(in);
  if (c.sampler == kChoice) {
    const std::uint8_t selector = in.byte();
    c.k = selector < 240 ? selector % 9 : (selector % 2 ? -1 : INT64_MIN);
    for (std::int64_t j = 0; j < c.k; ++j) c.weights.push_back(in.byte() < 96 ? real64(in) : in.byte() % 4);
  }
  if (c.sampler == kMvn) {
    const std::uint8_t selector = in.byte();
    c.d = selector < 240 ? selector % 6 : (selector % 2 ? -1 : 10001);
    const std::size_t d = static_cast<std::size_t>(std::clamp(c.d, 0, 5));
    c.psd = in.byte() < 128;
    for (std::size_t j = 0; j < d; ++j) c.mean.push_back(c.psd ? in.byte() % 7 - 3.0 : real64(in));
    if (c.psd) {  // A A^T with A of small integers: exact, symmetric, positive semidefinite
      std::vector<double> a(d * d);
      for (double& v : a) v = in.byte() % 5 - 2.0;
      c.cov.assign(d * d, 0.0);
      for (std::size_t r = 0; r < d; ++r)
        for (std::size_t s = 0; s < d; ++s)
          for (std::size_t t = 0; t < d; ++t) c.cov[r * d + s] += a[r * d + t] * a[s * d + t];
    } else {
      for (std::size_t j = 0; j < d * d; ++j) c.cov.push_back(real64(in));
    }
  }
  return c;
}

void one_call(Bytes& in) {
  const Call c = read_call(in);
  vrax_gen g = generator(in);
  const std::int64_t n = count(in);
  const bool null_out = in.byte() >= 232;
  const std::int64_t room = n > 0 && n <= kLongest && !null_out ? n : 0;
  const std::size_t value_bytes = 8 * c.width();
  std::vector<unsigned char> out(static_cast<std::size_t>(room) * value_bytes + 1, kUnwritten);
  void* target = room > 0 ? out.data() : nullptr;
  const vrax_gen before = g;

  std::int32_t expected = generator_status(g, n);
  if (expected == VRAX_OK) expected = c.parameter_status();
  if (expected == VRAX_OK && target == nullptr && n > 0) expected = VRAX_EARG;
  const std::int32_t status = c.run(&g, n, target);
  const std::string what = "sampler " + std::to_string(c.sampler) + " n " + std::to_string(n);
  if (expected == -1)
    check(status == VRAX_OK || status == VRAX_EARG, "a covariance gives VRAX_OK or VRAX_EARG", what);
  else
    check(status == expected, "the documented status", what + " status " + std::to_string(status) + " expected " +
                                                          std::to_string(expected));
  if (status != VRAX_OK) {
    check(std::memcmp(&g, &before, sizeof g) == 0, "an error leaves the generator", what);
    check(std::all_of(out.begin(), out.end(), [](unsigned char b) { return b == kUnwritten; }),
          "an error writes nothing", what);
    return;
  }
  check(g.position == before.position + static_cast<std::uint64_t>(n), "the position advances by n", what);
  check(out.back() == kUnwritten, "nothing written past the values", what);
  if (room == 0) return;
  check(c.in_support(out.data(), n), "values in the support", what);
  if (c.sampler == kPermutation || n < 2) return;
  // The same fill split in two.
  vrax_gen h = before;
  const std::int64_t first = in.byte() % n;
  std::vector<unsigned char> parts(out.size(), kUnwritten);
  check(c.run(&h, first, first > 0 ? parts.data() : nullptr) == VRAX_OK, "the first part", what);
  check(c.run(&h, n - first, parts.data() + static_cast<std::size_t>(first) * value_bytes) == VRAX_OK,
        "the second part", what);
  check(std::memcmp(parts.data(), out.data(), out.size()) == 0, "a split fill gives one call's bits", what);
  check(std::memcmp(&h, &g, sizeof g) == 0, "a split fill ends where one call ends", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session;
  Bytes in(data, size);
  session.run([&] {
    for (int calls = 0; calls < 16 && !in.empty(); ++calls) one_call(in);
  });
  check(session.records().empty(), "the keyed samplers print nothing");
  check(session.blocks_outstanding() == 0, "the keyed samplers keep no storage");
  return 0;
}
