// Exhaustive checks of the library's elementary functions (src/math) over
// every float of the argument sets the library can reach where the argument
// is a function of one float, against the correctly rounded value from
// quadruple precision (quad_reference.h).  For each set: the share of
// results that are correctly rounded, the undecided cases, the largest error
// in ulps; for the quick evaluations, the largest relative error, which
// must stay within their stated bound; for log, exp and pow, whether the
// separate and the fused variant (src/math/variant.h) give the same bits on
// every argument (where this CPU has FMA).  The argument sets of the call
// sites (tools/math_checks/call_sites.md) are formed as the sites form them.
//
// Usage: vrax_math_exhaustive [--threads N] [--stride S] [--exceptions FILE] [CHECK...]
//   --exceptions FILE lists every result that is not the correctly rounded
//   one (check, argument, ours, correctly rounded, whether its REAL rounding
//   differs).
//   default: every check, 8 threads, stride 1 (every float); --list names them.
#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/quick_log_exp.h"
#include "math/sin_cos.h"
#include "check_driver.h"
#include "math/variant.h"
#include "quad_reference.h"
#include "special/gamma.h"

namespace {

using vrax::math::Variant;
using vrax::math_checks::quad;

float float_of(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

constexpr float kHalfPi = 1.57079637f;  // float(asin(1)), the inverse t routine's constant
constexpr float kPi = 3.1415927f;       // the gamma function's reflection constant

struct Check {
  const char* name;
  const char* description;
  std::uint32_t first, last;  // bit patterns of the positive floats, inclusive
  bool both_signs;
  double (*argument)(float);
  double (*ours)(Variant, double);
  quad (*exact)(quad);
  // A quick evaluation checked on the same arguments against its bound, or
  // nullptr.
  double (*quick)(double);
  double quick_bound;
  bool has_variants;  // log, exp: both variants compared
};

double same(float u) { return u; }
double odds(float u) { return double(u) / (1.0 - double(u)); }
double half_square(float t) { return -double(t) * double(t) / 2.0; }
double one_minus(float u) { return 1.0 - double(u); }
double minus(float u) { return -double(u); }
double square(float x) { return double(x) * double(x); }
double minus_square(float x) { return -double(x) * double(x); }
double tin_angle(float p) { return double(p) * double(kHalfPi); }
double gamma_angle(float y) { return double(kPi) * double(y); }

// The arguments of Lanczos' ln gamma in the incomplete beta function
// (src/special/incomplete_beta.cpp): ln(x + 11/2), and the logarithm of the
// series over x.
double lanczos_lead(float x) { return double(x) + 5.5; }
double lanczos_rest(float xf) {
  constexpr double kFirst = 1.000000000190015;
  constexpr double kTerms[6] = {76.18009172947146, -86.50532032941678, 24.01409824083091,
                                -1.231739572450155, 0.001208650973866179, -5.395239384953e-6};
  const double x = xf;
  double y = x, sum = kFirst;
  for (double c : kTerms) {
    y += 1.0;
    sum += c / y;
  }
  return 2.5066282746310007 * sum / x;
}
// The exponent of the fitted erfc of Spearman's test (src/stats/spearman.cpp):
// -z^2 + c(1) + t (c(2) + ... + t c(10)), t = 1/(1 + z/2) held as REAL.
double spearman_erfc(float z) {
  constexpr float kFit[10] = {-1.26551223f, 1.00002368f, 0.37409196f, 0.09678418f, -0.18628806f,
                              0.27886807f,  -1.13520398f, 1.48851587f, -0.82215223f, 0.17087277f};
  const float t = static_cast<float>(1.0 / (1.0 + 0.5f * double(z)));
  const double td = t;
  double poly = kFit[9];
  for (int k = 8; k >= 0; --k) poly = kFit[k] + td * poly;
  return -double(z) * z + poly;
}
// Stirling's formula of the gamma function (src/special/gamma.cpp):
// (y - 1/2) ln y - y + ln sqrt(2 pi) + R9LGMC(y).
// R9LGMC works on the library's one error stack: its values are computed
// once, by one thread, for every float of the set.
constexpr std::uint32_t kGammaFirst = 0x41200001U, kGammaLast = 0x420C1F85U;
float stirling_correction(float y) {
  static std::once_flag once;
  static std::vector<float> values;
  std::call_once(once, [] {
    values.resize(kGammaLast - kGammaFirst + 1);
    for (std::uint32_t b = kGammaFirst; b <= kGammaLast; ++b) values[b - kGammaFirst] = vrax::R9LGMC(float_of(b));
  });
  std::uint32_t b;
  std::memcpy(&b, &y, sizeof b);
  return values[b - kGammaFirst];
}
double gamma_stirling(float yf) {
  const double y = yf;
  return (y - 0.5) * vrax::math::log(y) - y + 0.91893852f + double(stirling_correction(yf));
}
// The start of the inverse complementary error function's Newton steps
// (src/special/inverse_erfc.cpp): ln(sqrt(pi) z) and ln w, w = -ln(sqrt(pi) z).
constexpr float kSqrtPi = 1.7724539f;
double erfci_w_argument(float z) { return kSqrtPi * double(z); }
double erfci_lw_argument(float z) { return -vrax::math::log(kSqrtPi * double(z)); }

quad q_log(quad x) { return logq(x); }
quad q_log1p(quad x) { return log1pq(x); }
quad q_exp(quad x) { return expq(x); }
quad q_sin(quad x) { return sinq(x); }
quad q_cos(quad x) { return cosq(x); }
double m_log(Variant v, double x) { return vrax::math::detail::log_in(v, x); }
double m_exp(Variant v, double x) { return vrax::math::detail::exp_in(v, x); }
double m_log1p(Variant, double x) { return vrax::math::log1p(x); }
double m_sin(Variant, double x) { return vrax::math::sin(x); }
double m_cos(Variant, double x) { return vrax::math::cos(x); }
double m_quick_log(double x) { return vrax::math::quick_log(x); }
double m_quick_exp(double x) { return vrax::math::quick_exp(x); }

// A first reference in x87 extended precision for the logarithms and the
// exponential: the C library's logl, log1pl and expl are within a few units
// of the 64-bit format's last place, 2^-11 of an ulp of double.  A result
// more than 2^-8 ulps (kScreenMargin) inside its rounding interval is
// the correctly rounded one, and the quadruple-precision reference (some
// forty times slower) is computed only for the others.  The first chunk of
// every check computes both on every argument and counts where the first
// reference's verdict is wrong (none may be).  sin and cos have none: their
// checks take quadruple precision throughout.
using Extended = long double (*)(long double);
long double x_log(long double x) { return logl(x); }
long double x_log1p(long double x) { return log1pl(x); }
long double x_exp(long double x) { return expl(x); }
Extended extended_of(const Check& c) {
  if (c.exact == q_log) return x_log;
  if (c.exact == q_log1p) return x_log1p;
  if (c.exact == q_exp) return x_exp;
  return nullptr;
}


constexpr double kLogBound = vrax::math::kQuickLogBound;
constexpr double kExpBound = vrax::math::kQuickExpBound;

const Check kChecks[] = {
    {"log_unit", "log(u), every float u in (0, 1)", 0x00000001U, 0x3F7FFFFFU, false, same, m_log, q_log,
     m_quick_log, kLogBound, true},
    {"log_above_one", "log(x), every finite float x >= 1", 0x3F800000U, 0x7F7FFFFFU, false, same, m_log, q_log,
     m_quick_log, kLogBound, true},
    {"log_odds", "log(u/(1 - u)), every float u in (0, 1)", 0x00000001U, 0x3F7FFFFFU, false, odds, m_log, q_log,
     m_quick_log, kLogBound, true},
    {"log_one_minus", "log(1 - u), every float u in (0, 1)", 0x00000001U, 0x3F7FFFFFU, false, one_minus, m_log, q_log,
     m_quick_log, kLogBound, true},
    // quick_exp is exp itself from |x| = 512 on.
    {"exp", "exp(x), every float x with |x| < 512", 0x00000000U, 0x43FFFFFFU, true, same, m_exp, q_exp, m_quick_exp,
     kExpBound, true},
    {"exp_large", "exp(x), every float x with 512 <= |x| < 1024", 0x44000000U, 0x447FFFFFU, true, same, m_exp, q_exp,
     nullptr, 0, true},
    {"exp_half_square", "exp(-t t/2), every float t in [0, 4)", 0x00000000U, 0x407FFFFFU, false, half_square, m_exp,
     q_exp, m_quick_exp, kExpBound, true},
    {"exp_square", "exp(x x), every float x in [0, 27)", 0x00000000U, 0x41D7FFFFU, false, square, m_exp, q_exp,
     m_quick_exp, kExpBound, true},
    {"exp_minus_square", "exp(-x x), every float x in [0, 28)", 0x00000000U, 0x41DFFFFFU, false, minus_square, m_exp,
     q_exp, nullptr, 0, true},
    {"sin_tin", "sin(p halfpi), every float p in (0, 1]", 0x00000001U, 0x3F800000U, false, tin_angle, m_sin, q_sin,
     nullptr, 0, false},
    {"cos_tin", "cos(p halfpi), every float p in (0, 1]", 0x00000001U, 0x3F800000U, false, tin_angle, m_cos, q_cos,
     nullptr, 0, false},
    {"sin_gamma", "sin(pi y), every float y in [8, 64)", 0x41000000U, 0x427FFFFFU, false, gamma_angle, m_sin, q_sin,
     nullptr, 0, false},
    {"log1p_minus", "log1p(-x), every float x in (0, 1)", 0x00000001U, 0x3F7FFFFFU, false, minus, m_log1p, q_log1p,
     nullptr, 0, false},
    {"log_lanczos_lead", "log(x + 5.5), every finite float x > 0", 0x00000001U, 0x7F7FFFFFU, false, lanczos_lead,
     m_log, q_log, nullptr, 0, true},
    {"log_lanczos_rest", "log(sqrt(2 pi) S(x)/x), Lanczos' series S, every finite float x > 0", 0x00000001U,
     0x7F7FFFFFU, false, lanczos_rest, m_log, q_log, nullptr, 0, true},
    {"exp_spearman", "exp(-z z + P(t)), Spearman's fitted erfc, every float z in [0, 28)", 0x00000000U, 0x41DFFFFFU,
     false, spearman_erfc, m_exp, q_exp, nullptr, 0, true},
    {"exp_gamma", "exp((y - 1/2) log y - y + c + R9LGMC(y)), every float y in (10, 35.030781]", kGammaFirst,
     kGammaLast, false, gamma_stirling, m_exp, q_exp, nullptr, 0, true},
    {"log_erfci_w", "log(sqrt(pi) z), every float z in (0, 0.25]", 0x00000001U, 0x3E800000U, false, erfci_w_argument,
     m_log, q_log, nullptr, 0, true},
    {"log_erfci_lw", "log(-log(sqrt(pi) z)), every float z in (0, 0.25]", 0x00000001U, 0x3E800000U, false,
     erfci_lw_argument, m_log, q_log, nullptr, 0, true},
};

struct Tally {
  std::uint64_t count = 0, correct = 0, undecided = 0;
  std::uint64_t variants_compared = 0, variants_differ = 0;
  std::uint64_t screened = 0, screen_checked = 0, screen_wrong = 0;
  double variants_differ_at = 0.0;
  double worst = 0.0, worst_at = 0.0;              // ulps
  double quick_worst = 0.0, quick_worst_at = 0.0;  // relative error
  std::vector<double> undecided_at;
  // Every result that is not the correctly rounded one: (argument, ours,
  // correctly rounded).
  struct Exception {
    double x, ours, rounded;
  };
  std::vector<Exception> exceptions;
  // The arguments whose exact results lie closest to a rounding midpoint:
  // (distance in ulps, argument), the closest first.
  std::vector<std::pair<double, double>> hardest;
  void note_hard(double distance, double x) {
    constexpr std::size_t kKept = 4;
    if (hardest.size() == kKept && distance >= hardest.back().first) return;
    for (const auto& h : hardest)
      if (h.second == x) return;  // several floats may give the same argument
    hardest.emplace_back(distance, x);
    std::sort(hardest.begin(), hardest.end());
    if (hardest.size() > kKept) hardest.pop_back();
  }
  void merge(const Tally& t) {
    for (const auto& h : t.hardest) note_hard(h.first, h.second);
    count += t.count;
    correct += t.correct;
    variants_compared += t.variants_compared;
    screened += t.screened;
    screen_checked += t.screen_checked;
    screen_wrong += t.screen_wrong;
    if (t.variants_differ && !variants_differ) variants_differ_at = t.variants_differ_at;
    variants_differ += t.variants_differ;
    undecided += t.undecided;
    if (t.worst > worst) {
      worst = t.worst;
      worst_at = t.worst_at;
    }
    if (t.quick_worst > quick_worst) {
      quick_worst = t.quick_worst;
      quick_worst_at = t.quick_worst_at;
    }
    undecided_at.insert(undecided_at.end(), t.undecided_at.begin(), t.undecided_at.end());
    exceptions.insert(exceptions.end(), t.exceptions.begin(), t.exceptions.end());
  }
};

void run_range(const Check& c, std::uint32_t lo, std::uint32_t hi, std::uint32_t stride, bool check_screen,
               Tally& t) {
  const Extended extended = extended_of(c);
  for (std::uint64_t b = lo; b <= hi; b += stride) {
    for (int sign = 0; sign < (c.both_signs ? 2 : 1); ++sign) {
      const float u = float_of(static_cast<std::uint32_t>(b) | (sign ? 0x80000000U : 0U));
      const double x = c.argument(u);
      const double ours = c.ours(Variant::separate, x);
      if (c.has_variants && vrax::math::fused_variant_available()) {
        ++t.variants_compared;
        if (vrax::math_checks::bits(c.ours(Variant::fused, x)) != vrax::math_checks::bits(ours) &&
            t.variants_differ++ == 0)
          t.variants_differ_at = x;
      }
      if (extended) {
        const long double el = extended(x);
        if (vrax::math_checks::surely_correct(ours, el)) {
          if (c.quick) {
            const double q = vrax::math_checks::relative_error(c.quick(x), static_cast<quad>(el));
            if (q > t.quick_worst) {
              t.quick_worst = q;
              t.quick_worst_at = x;
            }
          }
          if (!check_screen) {
            ++t.count;
            ++t.correct;
            ++t.screened;
            continue;
          }
          const quad e = c.exact(static_cast<quad>(x));
          ++t.screen_checked;
          t.screen_wrong += !vrax::math_checks::judge(ours, e).correct;
        }
      }
      const quad e = c.exact(static_cast<quad>(x));
      const vrax::math_checks::Judgement j = vrax::math_checks::judge(ours, e);
      ++t.count;
      t.correct += j.correct;
      if (!j.correct) t.exceptions.push_back({x, ours, static_cast<double>(e)});
      if (j.undecided) {
        ++t.undecided;
        if (t.undecided_at.size() < 20) t.undecided_at.push_back(x);
      }
      if (j.ulps > t.worst) {
        t.worst = j.ulps;
        t.worst_at = x;
      }
      if (std::isfinite(j.to_middle)) t.note_hard(j.to_middle, x);
      if (c.quick) {
        const double q = vrax::math_checks::relative_error(c.quick(x), e);
        if (q > t.quick_worst) {
          t.quick_worst = q;
          t.quick_worst_at = x;
        }
      }
    }
  }
}

// Runs one check and prints its lines; false if an error bound fails.
bool run(const Check& c, int threads, std::uint32_t stride, std::FILE* exceptions_file) {
  constexpr std::uint32_t kChunk = 1U << 20;
  const std::uint64_t chunks = (std::uint64_t{c.last} - c.first) / kChunk + 1;
  Tally total = vrax::math_checks::tally_in_parallel<Tally>(threads, chunks, [&](std::uint64_t chunk, Tally& t) {
    const std::uint64_t lo = c.first + chunk * kChunk;
    const std::uint64_t hi = std::min<std::uint64_t>(lo + kChunk - 1, c.last);
    // Keep the stride's phase across chunks.
    const std::uint64_t start = lo + (stride - (lo - c.first) % stride) % stride;
    if (start <= hi)
      run_range(c, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(hi), stride, lo == c.first, t);
  });
  const double share = total.count ? 100.0 * double(total.correct) / double(total.count) : 0.0;
  std::printf("%-16s %s\n  %llu arguments, correctly rounded %llu (%.7f %%), not %llu, undecided %llu, "
              "largest error %.6f ulp at %a\n",
              c.name, c.description, static_cast<unsigned long long>(total.count),
              static_cast<unsigned long long>(total.correct), share,
              static_cast<unsigned long long>(total.count - total.correct),
              static_cast<unsigned long long>(total.undecided), total.worst, total.worst_at);
  for (double x : total.undecided_at) std::printf("  undecided at %a\n", x);
  // An exception moves the result by one ulp of double: it reaches a REAL
  // only where the result's REAL rounding changes, and later double
  // arithmetic only by that ulp.
  std::sort(total.exceptions.begin(), total.exceptions.end(),
            [](const Tally::Exception& a, const Tally::Exception& b) { return a.x < b.x; });
  std::uint64_t real_changed = 0;
  for (const Tally::Exception& x : total.exceptions) {
    const bool changed = static_cast<float>(x.ours) != static_cast<float>(x.rounded);
    real_changed += changed;
    if (exceptions_file)
      std::fprintf(exceptions_file, "%s %a %a %a %s\n", c.name, x.x, x.ours, x.rounded,
                   changed ? "REAL-changed" : "REAL-same");
  }
  std::printf("  exceptions whose REAL rounding differs from the correctly rounded value's: %llu\n",
              static_cast<unsigned long long>(real_changed));
  std::printf("  closest to a rounding midpoint:");
  for (const auto& h : total.hardest) std::printf(" %a (%.2g ulp)", h.second, h.first);
  std::printf("\n");
  if (total.screen_checked)
    std::printf("  quadruple precision needed for %llu arguments; the first reference's verdict checked on %llu, "
                "wrong on %llu\n",
                static_cast<unsigned long long>(total.count - total.screened),
                static_cast<unsigned long long>(total.screen_checked),
                static_cast<unsigned long long>(total.screen_wrong));
  bool ok = total.worst < 1.0 && total.variants_differ == 0 && total.screen_wrong == 0;
  if (c.has_variants) {
    if (total.variants_compared == 0) {
      std::printf("  variants: the fused one cannot run on this CPU\n");
    } else if (total.variants_differ == 0) {
      std::printf("  variants: the same bits on all %llu arguments\n",
                  static_cast<unsigned long long>(total.variants_compared));
    } else {
      std::printf("  variants: DIFFER on %llu arguments, first at %a\n",
                  static_cast<unsigned long long>(total.variants_differ), total.variants_differ_at);
    }
  }
  if (c.quick) {
    const bool holds = total.quick_worst <= c.quick_bound;
    std::printf("  quick evaluation: largest relative error %.3g (2^%.2f) at %a, bound 2^%.0f %s\n",
                total.quick_worst, total.quick_worst > 0 ? std::log2(total.quick_worst) : -INFINITY,
                total.quick_worst_at, std::log2(c.quick_bound), holds ? "holds" : "FAILS");
    ok &= holds;
  }
  std::fflush(stdout);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t stride = 1;
  std::string exceptions_path;
  vrax::math_checks::CheckOptions options;
  options.parse(argc, argv, [&](const std::string& flag, const char* value) {
    if (flag == "--exceptions")
      exceptions_path = value;
    else if (flag == "--stride")
      stride = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    else
      return false;
    return true;
  });
  if (options.list) {
    for (const Check& c : kChecks) std::printf("%-20s %s\n", c.name, c.description);
    return 0;
  }
  if (options.threads < 1 || stride < 1) return 2;
  std::FILE* exceptions_file = nullptr;
  if (!exceptions_path.empty() && !(exceptions_file = std::fopen(exceptions_path.c_str(), "w"))) return 2;
  const int status = vrax::math_checks::run_chosen(
      kChecks, options, [&](const Check& c) { return run(c, options.threads, stride, exceptions_file); });
  if (exceptions_file) std::fclose(exceptions_file);
  return status;
}
