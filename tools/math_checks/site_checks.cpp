// The call sites whose argument is a double formed from several values
// (tools/math_checks/call_sites.md): for each, 10^9 arguments drawn as the
// site forms them from random parameters and deviates, the library's result
// against the correctly rounded value from quadruple precision
// (quad_reference.h, 113 bits), and against the analytic error bound of the
// function there.  A result that is not the correctly rounded one is an
// exception; for each, the site's own next step (the REAL it holds, or the
// decision it takes) is formed from both values, and the exception is
// harmless where they agree.  Where the result enters more double arithmetic
// before anything is held, that step is the REAL rounding of the result
// itself (marked "proxy").  The separate and the fused variant are compared
// on every argument.  An extended-precision first reference screens out the
// results that are surely correctly rounded (see `extended`).
//
// Usage: vrax_math_site [--count N] [--threads T] [SITE...]
//   default: 10^9 arguments per site, 8 threads; --list names the sites.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check_driver.h"
#include "math/exp.h"
#include "math/log.h"
#include "math/log1p.h"
#include "math/pow.h"
#include "math/variant.h"
#include "quad_reference.h"
#include "support/splitmix64.h"

namespace {

using vrax::math::Variant;
using vrax::math_checks::quad;

float held(double x) { return static_cast<float>(x); }
std::uint64_t float_bits(double x) {
  const float f = static_cast<float>(x);
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// The checks' random stream, with the parameters' and deviates' shapes.
struct Stream : vrax::testing::SplitMix64 {
  // A float log-uniform in [a, b].
  float log_uniform(double a, double b) { return held(std::exp(in(std::log(a), std::log(b)))); }
  // A standard normal deviate held as REAL.
  float normal() {
    const double u = (double(next() >> 11) + 0.5) * 0x1p-53, v = unit();
    return held(std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v));
  }
};

enum class Function { log, log1p, exp, pow };

// The arguments of one call and what the site's next step needs besides
// the result.
struct Sample {
  double x = 0.0, y = 0.0;
  double c[8] = {};
};

struct Site {
  const char* name;
  const char* call;  // the call as src/ writes it
  Function function;
  void (*draw)(Stream&, Sample&);
  // The site's next step from the result r: the bits of the REAL it holds,
  // or the decision it takes.
  std::uint64_t (*next_step)(const Sample&, double r);
  const char* next_step_description;
};

double ours(Function f, Variant v, const Sample& s) {
  switch (f) {
    case Function::log: return vrax::math::detail::log_in(v, s.x);
    case Function::log1p: return vrax::math::log1p(s.x);
    case Function::exp: return vrax::math::detail::exp_in(v, s.x);
    case Function::pow: return vrax::math::detail::pow_in(v, s.x, s.y);
  }
  return 0.0;
}

quad exact(Function f, const Sample& s) {
  switch (f) {
    case Function::log: return logq(s.x);
    case Function::log1p: return log1pq(s.x);
    case Function::exp: return expq(s.x);
    case Function::pow: return powq(s.x, s.y);
  }
  return 0;
}

// The analytic bounds (call_sites.md, "Error bounds"), in ulps of the exact
// value: 1/2 plus the relative error before the last rounding times 2^53.
// A first reference in x87 extended precision: the C library's logl,
// log1pl, expl and powl are within a few units of the 64-bit format's last
// place, which is 2^-11 of an ulp of double.  A result more than kScreenMargin
// ulps closer to this value than the rounding midpoints is the correctly
// rounded one, and the quadruple-precision reference (some forty times
// slower) is computed only for the others.  The first block of every site
// computes both on every argument and counts where the first reference's
// verdict is wrong (none may be).

long double extended(Function f, const Sample& s) {
  const long double x = s.x;
  switch (f) {
    case Function::log: return logl(x);
    case Function::log1p: return log1pl(x);
    case Function::exp: return expl(x);
    case Function::pow: return powl(x, static_cast<long double>(s.y));
  }
  return 0;
}


double bound(Function f, quad e) {
  switch (f) {
    case Function::log: return 0.5 + 0x1p-8;
    case Function::log1p: return 0.5 + 0x1p-14;
    case Function::exp: return 0.5 + 0x1p-15;
    case Function::pow: {
      // |y ln x| from the exact result; 2^-87.5 |y ln x| + 2^-81 relative.
      const double z = e > 0 ? std::fabs(static_cast<double>(logq(e))) : 746.0;
      return 0.5 + 0x1p53 * (0x1.6a09e667f3bcdp-88 * z + 0x1p-81);
    }
  }
  return 0.0;
}

std::uint64_t held_result(const Sample&, double r) { return float_bits(r); }

// ---- src/random/beta.cpp: B4PE's density at its set-up points ----------
// exp(bm ln(1 - x) + am ln x + const), am, bm = PIN - 1, QIN - 1 above 0,
// const = ab ln ab - am ln am - bm ln bm, ab = am + bm, all held as REAL; x a
// set-up point near the mode am/ab.
void draw_b4pe_density(Stream& g, Sample& s) {
  const float am = held(g.log_uniform(1.0, 1000.0) - 1.0), bm = held(g.log_uniform(1.0, 1000.0) - 1.0);
  if (am <= 0.0f || bm <= 0.0f) return draw_b4pe_density(g, s);
  const float ab = held(double(am) + bm);
  const float c = held(ab * vrax::math::log(ab) - am * vrax::math::log(am) - bm * vrax::math::log(bm));
  const double xm = am / double(ab), del = std::sqrt(am * double(bm) / (ab - 1.0)) / ab;
  const float x = held(std::clamp(xm + g.in(-3.0, 3.0) * del, 0x1p-24, 1.0 - 0x1p-24));
  s.x = bm * vrax::math::log(1.0 - x) + am * vrax::math::log(double(x)) + c;
}

// ---- src/random/beta_kernel.h -------------------------------------------
// Johnk: U^(1/PIN), U a uniform deviate, 1/PIN held as REAL, PIN below 1.
void draw_johnk_power(Stream& g, Sample& s) {
  s.x = g.unit_float();
  s.y = held(1.0 / g.log_uniform(1e-3, 1.0));
}
// Johnk's ratio from logarithms, both parameters below 1/2 and U1^(1/PIN)
// below 2^-24: 1/(1 + exp(ln U2/QIN - ln U1/PIN)) held as REAL.
void draw_johnk_ratio(Stream& g, Sample& s) {
  const float pin = g.log_uniform(1e-3, 0.5), qin = g.log_uniform(1e-3, 0.5);
  const double u1 = g.unit_float(), u2 = g.unit_float();
  if (!(vrax::math::log(u1) / pin < -24.0 * 0.6931471805599453)) return draw_johnk_ratio(g, s);
  s.x = vrax::math::log(u2) / qin - vrax::math::log(u1) / pin;
}
std::uint64_t johnk_ratio_step(const Sample&, double r) { return float_bits(1.0 / (1.0 + r)); }
// Inversion for PIN or QIN 1: U^E, E the reciprocal of the other held as
// REAL; the deviate is the power or 1 minus it, held as REAL.
void draw_inversion(Stream& g, Sample& s) {
  s.x = g.unit_float();
  s.y = held(1.0 / g.log_uniform(1e-3, 1e3));
}
std::uint64_t inversion_step(const Sample&, double r) { return float_bits(r) << 32 | float_bits(1.0 - r); }
// The switching method, A below 1 below B: its set-up and its two branches.
struct Switching {
  double a, b, t, ta, ps, ra, rb;
  explicit Switching(Stream& g) {
    a = g.log_uniform(1e-3, 1.0);
    if (a >= 1.0) a = 0.5;
    b = g.log_uniform(1.0, 1e3);
    if (b <= 1.0) b = 2.0;
    t = held((1.0 - a) / (b + 1.0 - a));
    ta = held(vrax::math::pow(t, a - 1.0));
    ps = held(t * b / (t * b + a * vrax::math::pow(1.0 - t, b)));
    ra = held(1.0 / a);
    rb = held(1.0 / b);
  }
};
void draw_switching_t(Stream& g, Sample& s) {
  const Switching m(g);
  s.x = m.t;
  s.y = m.a - 1.0;
}
void draw_switching_one_minus_t(Stream& g, Sample& s) {
  const Switching m(g);
  s.x = 1.0 - m.t;
  s.y = m.b;
  s.c[0] = m.t;
  s.c[1] = m.b;
  s.c[2] = m.a;
}
std::uint64_t switching_ps_step(const Sample& s, double r) {
  return float_bits(s.c[0] * s.c[1] / (s.c[0] * s.c[1] + s.c[2] * r));
}
void draw_switching_left(Stream& g, Sample& s) {
  const Switching m(g);
  const double u1 = g.unit() * m.ps;  // u1 <= ps
  s.x = double(held(u1)) / m.ps;
  s.y = m.ra;
  s.c[0] = m.t;
}
std::uint64_t switching_left_step(const Sample& s, double r) { return float_bits(s.c[0] * r); }
void draw_switching_left_test(Stream& g, Sample& s) {
  const Switching m(g);
  const double u1 = held(g.unit() * m.ps);
  const float x = held(m.t * vrax::math::pow(u1 / m.ps, m.ra));
  s.x = 1.0 - x;
  s.y = m.b - 1.0;
  s.c[0] = g.unit_float();  // u2
}
std::uint64_t switching_left_test_step(const Sample& s, double r) { return s.c[0] <= r; }
void draw_switching_right(Stream& g, Sample& s) {
  const Switching m(g);
  const double u1 = held(m.ps + g.unit() * (1.0 - m.ps));
  s.x = (1.0 - u1) / (1.0 - m.ps);
  s.y = m.rb;
  s.c[0] = m.t;
}
std::uint64_t switching_right_step(const Sample& s, double r) { return float_bits(1.0 - (1.0 - s.c[0]) * r); }
void draw_switching_right_test(Stream& g, Sample& s) {
  const Switching m(g);
  const double u1 = held(m.ps + g.unit() * (1.0 - m.ps));
  const float x = held(1.0 - (1.0 - m.t) * vrax::math::pow((1.0 - u1) / (1.0 - m.ps), m.rb));
  s.x = x;
  s.y = m.a - 1.0;
  s.c[0] = g.unit_float() * m.ta;  // u2 ta
}
std::uint64_t switching_right_test_step(const Sample& s, double r) { return s.c[0] <= r; }
// Cheng's BB, both parameters above 1: the exact test rr + al ln(al/(b + w))
// < tt, from one attempt's two uniforms.
void draw_cheng(Stream& g, Sample& s) {
  const float p = g.log_uniform(1.0, 1000.0), q = g.log_uniform(1.0, 1000.0);
  if (!(p > 1.0f && q > 1.0f)) return draw_cheng(g, s);
  const double a = std::min(p, q), b = std::max(p, q);
  const double al = held(a + b);
  const double beta = held(std::sqrt((al - 2.0) / (2.0 * a * b - al)));
  const double gamma = held(a + 1.0 / beta);
  const double u1 = g.unit_float(), u2 = g.unit_float();
  const double v = held(beta * vrax::math::log(u1 / (1.0 - u1)));
  const double w = held(a * vrax::math::exp(v));
  const double z = held(u1 * u1 * u2);
  s.x = al / (b + w);
  s.c[0] = held(gamma * v - 1.386294f);     // rr
  s.c[1] = held(vrax::math::log(z));        // tt
  s.c[2] = al;
}
std::uint64_t cheng_step(const Sample& s, double r) { return s.c[0] + s.c[2] * r < s.c[1]; }

// ---- src/random/binomial.cpp: BTPE's final test and the inversion's q^n ----
// The final test SUM < A of one attempt, its counts exact: N above 20 and
// NP above 10, IX with 20 < |IX - M| < NPQ/2 - 1, A a ln V held as REAL near
// the sum (so that the decision is often close).  c[0..2] the coefficients
// of the three logarithms, c[3..5] the logarithms, c[6] the Stirling terms,
// c[7] A.
double stirling(double x) {
  const double x2 = x * x;
  return (13860.0 - (462.0 - (132.0 - (99.0 - 140.0 / x2) / x2) / x2) / x2) / x * double(6.012506e-6f);
}
template <int kIndex>
void draw_btpe(Stream& g, Sample& s) {
  double n, p, q, m, ix, npq;
  do {
    n = std::floor(std::exp(g.in(std::log(25.0), std::log(1e7))));
    p = held(std::exp(g.in(std::log(10.5 / n), std::log(0.5))));
    q = held(1.0 - p);
    const float np = held(n * p);
    m = std::floor(held(double(np) + p));
    npq = held(double(np) * q);
    const double kmax = npq / 2.0 - 1.0;
    if (kmax <= 21.0) continue;
    const double k = std::floor(g.in(21.0, kmax));
    ix = g.next() & 1 ? m + k : m - k;
  } while (!(npq / 2.0 - 1.0 > 21.0) || ix < 0 || ix > n);
  const double fm = m, xm = held(fm + 0.5);
  const double x1 = ix + 1.0, f1 = fm + 1.0, z = n + 1.0 - fm, w = n - ix + 1.0;
  const double arguments[3] = {f1 / x1, z / w, w * p / (x1 * q)};
  s.c[0] = xm;
  s.c[1] = n - m + 0.5;
  s.c[2] = ix - m;
  for (int i = 0; i < 3; ++i) s.c[3 + i] = vrax::math::log(arguments[i]);
  s.c[6] = stirling(f1) + stirling(z) + stirling(x1) + stirling(w);
  const double sum = s.c[0] * s.c[3] + s.c[1] * s.c[4] + s.c[2] * s.c[5] + s.c[6];
  s.c[7] = held(sum + g.in(-1e-6, 1e-6) * std::fabs(sum));
  s.x = arguments[kIndex];
}
// The sum in the order of the source, with the site's logarithm r.
template <int kIndex>
std::uint64_t btpe_step(const Sample& s, double r) {
  double l[3] = {s.c[3], s.c[4], s.c[5]};
  l[kIndex] = r;
  const double sum = s.c[0] * l[0] + s.c[1] * l[1] + s.c[2] * l[2] + s.c[6];
  return sum < s.c[7];
}
// The inversion's first term q^N, held as REAL: NP at most 10 or P below
// 2^-23, q = 1 - P held as REAL.
void draw_binomial_qn(Stream& g, Sample& s) {
  const double n = std::floor(std::exp(g.in(std::log(2.0), std::log(1e7))));
  const float p = held(std::min(0.5, std::exp(g.in(std::log(1e-9), std::log(10.0 / n)))));
  s.x = held(1.0 - double(p));
  s.y = n;
}

// ---- src/random/lognormal.h ----------------------------------------------
// The parameters: ln(1 + CV^2), CV = SD/XMEAN in double from two REALs; the
// set-up holds -ln(1 + CV^2)/2 and its square root as REAL.
void draw_lognormal_spread(Stream& g, Sample& s) {
  const float xmean = g.log_uniform(1e-6, 1e6), sd = g.log_uniform(1e-6, 1e6);
  const double cv = sd / double(xmean);
  s.x = 1.0 + cv * cv;
}
std::uint64_t lognormal_spread_step(const Sample&, double r) {
  return float_bits(-0.5 * r) << 32 | float_bits(std::sqrt(r));
}
// The deviate exp(XM + S Z), held as REAL: XM and S from random XMEAN and
// SD, Z a normal deviate.
void draw_lognormal_deviate(Stream& g, Sample& s) {
  const float xmean = g.log_uniform(1e-3, 1e5), sd = g.log_uniform(1e-3 * xmean, 3.0 * xmean);
  const double cv = sd / double(xmean);
  const double spread = vrax::math::log(1.0 + cv * cv);
  const float t = held(-0.5 * spread);
  const float mu = held(vrax::math::log(double(xmean)) + t), sigma = held(std::sqrt(spread));
  s.x = double(mu) + double(sigma) * g.normal();
}

// ---- src/special/chi_square_distribution.cpp -------------------------------
// Wilson and Hilferty: (CHSQ/DF)^(1/3) for DF above 65, CHSQ at least 2;
// z = ((...) - (1 - h))/sqrt(h) held as REAL.
void draw_chi_cube_root(Stream& g, Sample& s) {
  const float df = g.log_uniform(65.0001, 1e7);
  const float chsq = held(std::max(2.0, df * g.in(0.3, 2.5)));
  s.x = chsq / double(df);
  s.y = double(0.33333334f);
  s.c[0] = double(0.22222222f) / df;
}
std::uint64_t chi_cube_root_step(const Sample& s, double r) { return float_bits((r - (1.0 - s.c[0])) / std::sqrt(s.c[0])); }
// The series' factor x^a e^-x, a = DF/2 and x = CHSQ/2 held as REAL, DF up
// to 65, CHSQ up to 200 (proxy).
void draw_chi_scale(Stream& g, Sample& s) {
  const float a = held(0.5 * g.in(0.5, 65.0)), x = held(0.5 * g.in(1e-12, 200.0));
  s.x = a * vrax::math::log(double(x)) - x;
}

// ---- src/special/inverse_t.cpp: Hill's approximation ----------------------
// (d pp)^(2/df), df above 2, pp a two-tailed probability held as REAL
// (proxy: the result is compared and used further in double).
double hill_d(double df) {
  const double a = 1.0 / (df - 0.5), b = 48.0 / (a * a);
  const double c = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36;
  return ((94.5 / (b + c) - 3.0) / b + 1.0) * std::sqrt(a * double(1.57079637f)) * df;
}
void draw_hill_power(Stream& g, Sample& s) {
  const double df = g.log_uniform(2.0001, 1e6);
  const float pp = held(2.0 * double(g.unit_float()) * 0.5);
  s.x = hill_d(df) * pp;
  s.y = 2.0 / df;
}
// exp(y) - 1 for y = a y'^2 > 0.002 from the expansion about the normal
// deviate x (proxy).
void draw_hill_exp(Stream& g, Sample& s) {
  const double df = g.log_uniform(2.0001, 1e3);
  const double a = 1.0 / (df - 0.5), b = 48.0 / (a * a);
  double c = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36;
  const double d = hill_d(df);
  const double x = g.normal() * 2.0;
  double y = x * x;
  if (df < 5.0) c += 0.3 * (df - 4.5) * (x + 0.6);
  c = (((0.05 * d * x - 5.0) * x - 7.0) * x - 2.0) * x + b + c;
  y = (((((0.4 * y + 6.3) * y + 36.0) * y + 94.5) / c - y - 3.0) / b + 1.0) * x;
  y = a * y * y;
  if (!(y > 0.002) || !(y < 700.0)) return draw_hill_exp(g, s);
  s.x = y;
}
std::uint64_t hill_exp_step(const Sample&, double r) { return float_bits(r - 1.0); }

// ---- src/special/inverse_erfc.cpp: the Newton steps ------------------------
// exp(x^2 + ln z) for the tail probability z <= 1/4 (a REAL) and a Newton
// iterate x next to the root; the step x + d is held as REAL, d from the
// REAL ERFCE(x) (computed here in quadruple precision).
void draw_erfci(Stream& g, Sample& s) {
  const float z = held(std::exp(g.in(std::log(1e-37), std::log(0.25))));
  const double lz = vrax::math::log(double(z));
  const double w = -vrax::math::log(1.7724539f * double(z));
  const double lw = vrax::math::log(w);
  float x = held(std::sqrt(w - 0.5 * lw + (0.25 * lw - 0.5) / w));
  x = held(double(x) * (1.0 + g.in(-1e-3, 1e-3)));
  const quad xq = x;
  s.x = double(x) * x + lz;
  s.c[0] = x;
  s.c[1] = held(static_cast<double>(erfcq(xq) * expq(xq * xq)));  // ERFCE(x)
}
std::uint64_t erfci_step(const Sample& s, double r) {
  return float_bits(s.c[0] + (s.c[1] - r) * double(1.7724539f) * 0.5);
}

// ---- src/special/incomplete_beta.cpp: the front factor of I_x(a, b) ----------
// a, b the parameters, x the argument, REALs; the front factor is
// exp(log_front), which multiplies the continued fraction (proxy: the REAL
// rounding of the front factor).
struct BetaFront {
  double a, b, x, big, other;
  explicit BetaFront(Stream& g) {
    a = g.log_uniform(1e-2, 1e5);
    b = g.log_uniform(1e-2, 1e5);
    x = g.unit_float();
    big = std::max(a, b);
    other = std::min(a, b);
  }
};
constexpr double kLanczosFirst = 1.000000000190015;
constexpr double kLanczos[6] = {76.18009172947146, -86.50532032941678, 24.01409824083091,
                                -1.231739572450155, 0.001208650973866179, -5.395239384953e-6};
double lanczos_argument(double x) {
  double y = x, sum = kLanczosFirst;
  for (double c : kLanczos) {
    y += 1.0;
    sum += c / y;
  }
  return 2.5066282746310007 * sum / x;
}
void draw_lanczos_rest_sum(Stream& g, Sample& s) {
  const BetaFront f(g);
  s.x = lanczos_argument(f.big + f.other);
}
void draw_front_log1p(Stream& g, Sample& s) {
  const BetaFront f(g);
  s.x = f.other / (f.big + 5.5);
}
void draw_front_log(Stream& g, Sample& s) {
  const BetaFront f(g);
  s.x = f.big + f.other + 5.5;
}
void draw_front_exp(Stream& g, Sample& s) {
  using vrax::math::log;
  const BetaFront f(g);
  auto lead = [](double x) { return (x + 0.5) * log(x + 5.5) - (x + 5.5); };
  auto rest = [](double x) { return log(lanczos_argument(x)); };
  const double leads = (f.big + 0.5) * vrax::math::log1p(f.other / (f.big + 5.5)) +
                       f.other * log(f.big + f.other + 5.5) - f.other;
  s.x = leads + rest(f.big + f.other) - rest(f.big) - lead(f.other) - rest(f.other) + f.a * log(f.x) +
        f.b * vrax::math::log1p(-f.x);
}

const Site kSites[] = {
    {"b4pe_density", "math::exp(bm_ * math::log(1.0 - x) + am_ * math::log(x) + const_)", Function::exp,
     draw_b4pe_density, held_result, "the density held as REAL"},
    {"johnk_power", "math::pow(u1, rp_)", Function::pow, draw_johnk_power, held_result, "X held as REAL"},
    {"johnk_ratio", "math::exp(ln_y_over_x)", Function::exp, draw_johnk_ratio, johnk_ratio_step,
     "1/(1 + e) held as REAL"},
    {"inversion", "math::pow(static_cast<double>(u), exponent_)", Function::pow, draw_inversion, inversion_step,
     "the power and 1 minus it held as REAL"},
    {"switching_ta", "math::pow(t_, a_ - 1.0)", Function::pow, draw_switching_t, held_result, "TA held as REAL"},
    {"switching_ps", "math::pow(1.0 - t_, b_)", Function::pow, draw_switching_one_minus_t, switching_ps_step,
     "PS held as REAL"},
    {"switching_left", "math::pow(u1 / ps_, ra_)", Function::pow, draw_switching_left, switching_left_step,
     "X held as REAL"},
    {"switching_left_test", "math::pow(1.0 - x, b_ - 1.0)", Function::pow, draw_switching_left_test,
     switching_left_test_step, "the acceptance U2 <= ..."},
    {"switching_right", "math::pow((1.0 - u1) / (1.0 - ps_), rb_)", Function::pow, draw_switching_right,
     switching_right_step, "X held as REAL"},
    {"switching_right_test", "math::pow(static_cast<double>(x), a_ - 1.0)", Function::pow,
     draw_switching_right_test, switching_right_test_step, "the acceptance U2 TA <= ..."},
    {"cheng_exact", "math::log(al / (b + w))", Function::log, draw_cheng, cheng_step, "the exact test ... < TT"},
    {"btpe_f1", "math::log(f1 / x1)", Function::log, draw_btpe<0>, btpe_step<0>, "the final test SUM < A"},
    {"btpe_z", "math::log(z / w)", Function::log, draw_btpe<1>, btpe_step<1>, "the final test SUM < A"},
    {"btpe_w", "math::log(w * p / (x1 * q))", Function::log, draw_btpe<2>, btpe_step<2>, "the final test SUM < A"},
    {"binomial_qn", "math::pow(static_cast<double>(q), static_cast<double>(n))", Function::pow, draw_binomial_qn,
     held_result, "QN held as REAL"},
    {"lognormal_spread", "math::log(1.0 + cv * cv)", Function::log, draw_lognormal_spread, lognormal_spread_step,
     "-SPREAD/2 and SIGMA held as REAL"},
    {"lognormal_deviate", "math::exp(static_cast<double>(xm) + static_cast<double>(s) * z)", Function::exp,
     draw_lognormal_deviate, held_result, "the deviate held as REAL"},
    {"chi_cube_root", "math::pow(chsq / df, double(kOneThird))", Function::pow, draw_chi_cube_root,
     chi_cube_root_step, "Z held as REAL"},
    {"chi_scale", "math::exp(ad * math::log(xd) - xd)", Function::exp, draw_chi_scale, held_result,
     "proxy: the factor held as REAL"},
    {"hill_power", "math::pow(x, 2.0 / df)", Function::pow, draw_hill_power, held_result,
     "proxy: Y held as REAL"},
    {"hill_exp", "math::exp(y)", Function::exp, draw_hill_exp, hill_exp_step, "proxy: Y - 1 held as REAL"},
    {"erfci_newton", "math::exp(xd * xd + lz)", Function::exp, draw_erfci, erfci_step,
     "the Newton step held as REAL"},
    {"lanczos_rest_sum", "math::log(kSqrtTwoPi * sum / x)", Function::log, draw_lanczos_rest_sum, held_result,
     "proxy: the logarithm held as REAL"},
    {"beta_front_log1p", "math::log1p(other / (big + 5.5))", Function::log1p, draw_front_log1p, held_result,
     "proxy: the logarithm held as REAL"},
    {"beta_front_log", "math::log(big + other + 5.5)", Function::log, draw_front_log, held_result,
     "proxy: the logarithm held as REAL"},
    {"beta_front_exp", "math::exp(log_front(ad, bd, xd))", Function::exp, draw_front_exp, held_result,
     "proxy: the front factor held as REAL"},
};

struct Tally {
  std::uint64_t count = 0, correct = 0, undecided = 0, over_bound = 0, changed_step = 0;
  std::uint64_t variants_compared = 0, variants_differ = 0;
  std::uint64_t screened = 0, screen_checked = 0, screen_wrong = 0;
  double worst = 0.0, worst_x = 0.0, worst_y = 0.0, worst_bound = 0.0;
  std::vector<std::pair<double, double>> changed_at;  // (x, y) of exceptions whose next step changed
  void merge(const Tally& t) {
    count += t.count;
    correct += t.correct;
    undecided += t.undecided;
    over_bound += t.over_bound;
    changed_step += t.changed_step;
    variants_compared += t.variants_compared;
    variants_differ += t.variants_differ;
    screened += t.screened;
    screen_checked += t.screen_checked;
    screen_wrong += t.screen_wrong;
    if (t.worst > worst) {
      worst = t.worst;
      worst_x = t.worst_x;
      worst_y = t.worst_y;
      worst_bound = t.worst_bound;
    }
    for (const auto& c : t.changed_at)
      if (changed_at.size() < 10) changed_at.push_back(c);
  }
};

void run_block(const Site& site, std::uint64_t seed, std::uint64_t count, bool check_screen, Tally& t) {
  Stream g{seed};
  const bool both = vrax::math::fused_variant_available();
  for (std::uint64_t i = 0; i < count; ++i) {
    Sample s;
    site.draw(g, s);
    const double r = ours(site.function, Variant::separate, s);
    if (both) {
      ++t.variants_compared;
      t.variants_differ += vrax::math_checks::bits(ours(site.function, Variant::fused, s)) != vrax::math_checks::bits(r);
    }
    const bool sure = vrax::math_checks::surely_correct(r, extended(site.function, s));
    if (sure && !check_screen) {
      ++t.count;
      ++t.correct;
      ++t.screened;
      continue;
    }
    const quad e = exact(site.function, s);
    const vrax::math_checks::Judgement j = vrax::math_checks::judge(r, e);
    if (sure) {
      ++t.screen_checked;
      t.screen_wrong += !j.correct;
    }
    ++t.count;
    t.undecided += j.undecided;
    const double b = bound(site.function, e);
    if (j.ulps > t.worst) {
      t.worst = j.ulps;
      t.worst_x = s.x;
      t.worst_y = s.y;
      t.worst_bound = b;
    }
    if (j.ulps > b) ++t.over_bound;
    if (j.correct) {
      ++t.correct;
      continue;
    }
    const double rounded = static_cast<double>(e);
    if (site.next_step(s, r) != site.next_step(s, rounded)) {
      ++t.changed_step;
      if (t.changed_at.size() < 10) t.changed_at.emplace_back(s.x, s.y);
    }
  }
}

bool run(const Site& site, int threads, std::uint64_t count) {
  constexpr std::uint64_t kBlock = 1U << 20;
  const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
  std::uint64_t site_seed = 0;
  for (const char* c = site.name; *c; ++c) site_seed = site_seed * 131 + static_cast<unsigned char>(*c);
  const Tally total = vrax::math_checks::tally_in_parallel<Tally>(threads, blocks, [&](std::uint64_t b, Tally& t) {
    const std::uint64_t n = std::min(kBlock, count - b * kBlock);
    run_block(site, site_seed * 0x100000000ULL + b, n, b == 0, t);
  });
  const std::uint64_t exceptions = total.count - total.correct;
  std::printf("%-20s %s\n  %llu arguments, correctly rounded %.7f %%, exceptions %llu, undecided %llu; "
              "largest error %.6f ulp (bound %.6f) at %a, %a; above the bound %llu\n"
              "  exceptions that change %s: %llu",
              site.name, site.call, static_cast<unsigned long long>(total.count),
              100.0 * double(total.correct) / double(total.count), static_cast<unsigned long long>(exceptions),
              static_cast<unsigned long long>(total.undecided), total.worst, total.worst_bound, total.worst_x,
              total.worst_y, static_cast<unsigned long long>(total.over_bound), site.next_step_description,
              static_cast<unsigned long long>(total.changed_step));
  for (const auto& c : total.changed_at) std::printf(" (%a, %a)", c.first, c.second);
  std::printf("\n");
  if (total.variants_compared)
    std::printf("  variants: %s on all %llu arguments\n", total.variants_differ ? "DIFFER" : "the same bits",
                static_cast<unsigned long long>(total.variants_compared));
  std::printf("  quadruple precision needed for %llu arguments; the first reference's verdict checked on %llu, "
              "wrong on %llu\n",
              static_cast<unsigned long long>(total.count - total.screened),
              static_cast<unsigned long long>(total.screen_checked),
              static_cast<unsigned long long>(total.screen_wrong));
  std::fflush(stdout);
  return total.over_bound == 0 && total.variants_differ == 0 && total.screen_wrong == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 1000000000ULL;
  vrax::math_checks::CheckOptions options;
  options.parse(argc, argv, [&](const std::string& flag, const char* value) {
    if (flag != "--count") return false;
    count = std::strtoull(value, nullptr, 10);
    return true;
  });
  if (options.list) {
    for (const Site& s : kSites) std::printf("%-22s %s\n", s.name, s.call);
    return 0;
  }
  if (options.threads < 1 || count < 1) return 2;
  return vrax::math_checks::run_chosen(kSites, options,
                                       [&](const Site& s) { return run(s, options.threads, count); });
}
