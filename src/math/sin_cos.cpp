// sin(x) and cos(x) by a table-driven method: x = k pi/256 + t with
// |t| <= pi/512, and with n = k mod 512, q = n div 128, a = (n mod 128) pi/256,
// sin x = ±sin(a + t) or ±cos(a + t) by the quadrant q, where
// sin(a + t) = sin a + cos a t + sin a (cos t - 1) + cos a (sin t - t)
// from a table of sin(j pi/256) in two parts, j = 0..128.
//
// The reduction is Cody and Waite's with pi/256 in two parts for |x| < 256
// (t to 2^-82 absolute), and Payne and Hanek's for larger |x|: x 256/pi from
// the 53-bit integer of x times a 224-bit window of the bits of 1/pi, exact
// to 2^-131.  Where the result is small (x near a zero of the function) the
// absolute error of the short reduction matters, and such x take the long one.
//
// As in exp, the largest correction, cos a times the head of t, is exact
// (27-bit head of cos a, 26-bit head of t) and Fast2Sum catches the rounding
// of the sum with sin a; the rest is below 2^-14 relative.
#include "math/sin_cos.h"

#include <cstdint>

#include "math/exact_arithmetic.h"
#include "math/sin_cos_data.h"

namespace vrax::math {
namespace detail {
namespace {

constexpr double kShift = 0x1.8p52;

// x = (n + 512 m) pi/256 + hi + lo for some integer m.
struct Reduced {
  std::uint32_t n;
  double hi, lo;
};

// |x| < 256: k < 2^15, so k times the 38-bit head of pi/256 is exact, and x
// minus it is exact (Sterbenz's lemma).
inline Reduced reduce_short(double x) {
  double kd = x * kSinInvStep + kShift;
  const auto k = static_cast<std::uint32_t>(bits_of(kd));
  kd -= kShift;
  const double t = x - kd * kSinStepHi;
  const double p = kd * kSinStepLo;
  const double hi = t - p;
  const double lo = (t - hi) - p;
  return {k & 511U, hi, lo};
}

// Bits [pos, pos + 32) of the little-endian number in words w[0..count),
// zeros outside it.
std::uint32_t bits_at(const std::uint32_t* w, int count, int pos) {
  std::uint32_t out = 0;
  for (int part = 0; part < 2; ++part) {
    const int word = (pos >> 5) + part;  // pos >> 5 rounds down for negative pos
    if (word < 0 || word >= count) continue;
    const int shift = pos - 32 * (pos >> 5);  // 0..31
    const std::uint64_t v = static_cast<std::uint64_t>(w[word]) << (32 * part);
    out |= static_cast<std::uint32_t>(v >> shift);
  }
  return out;
}

// Payne and Hanek's reduction for any finite x with |x| >= 2^-60.
[[gnu::noinline]] Reduced reduce_long(double x) {
  const std::uint64_t ix = bits_of(x) & 0x7FFFFFFFFFFFFFFFULL;
  const int e = static_cast<int>(ix >> 52) - 1075;  // |x| = m 2^e
  const std::uint64_t m = (ix & ((1ULL << 52) - 1)) | (1ULL << 52);
  // x 256/pi = sum over i >= 1 of m w_i 2^(e + 8 - 32 i), w_i the words of
  // 1/pi; terms with 32 i <= e - 1 are multiples of 512 and are left out.
  const int first = e - 1 >= 0 ? (e - 1) / 32 + 1 : 1;
  constexpr int kWindow = 7;
  std::uint32_t p[kWindow + 2] = {};
  const std::uint64_t m_lo = m & 0xFFFFFFFFU, m_hi = m >> 32;
  for (int l = 0; l < kWindow; ++l) {
    const std::uint64_t w = kInvPiWords[first + kWindow - 1 - l - 1];
    const std::uint64_t a = m_lo * w, b = m_hi * w;
    std::uint64_t acc = p[l] + (a & 0xFFFFFFFFU);
    p[l] = static_cast<std::uint32_t>(acc);
    acc = (acc >> 32) + p[l + 1] + (a >> 32) + (b & 0xFFFFFFFFU);
    p[l + 1] = static_cast<std::uint32_t>(acc);
    acc = (acc >> 32) + p[l + 2] + (b >> 32);
    p[l + 2] = static_cast<std::uint32_t>(acc);
    for (int j = l + 3; (acc >> 32) != 0 && j < kWindow + 2; ++j) {
      acc = (acc >> 32) + p[j];
      p[j] = static_cast<std::uint32_t>(acc);
    }
  }
  // x 256/pi = p 2^-point (mod 512).
  const int point = 32 * (first + kWindow - 1) - e - 8;
  std::uint32_t n = bits_at(p, kWindow + 2, point) & 511U;
  // The 160 bits below the point, rounded to the nearest integer: a
  // fraction in [-1/2, 1/2).
  constexpr int kFractionWords = 5;
  std::uint32_t f[kFractionWords];
  for (int i = 0; i < kFractionWords; ++i) f[i] = bits_at(p, kWindow + 2, point - 32 * (kFractionWords - i));
  double sign = 1.0;
  if (f[kFractionWords - 1] >> 31) {
    n = (n + 1) & 511U;
    sign = -1.0;
    std::uint64_t borrow = 1;  // 2^160 - f: the complement plus one
    for (int i = 0; i < kFractionWords; ++i) {
      const std::uint64_t v = static_cast<std::uint64_t>(~f[i]) + borrow;
      f[i] = static_cast<std::uint32_t>(v);
      borrow = v >> 32;
    }
  }
  int top = 32 * kFractionWords - 1;
  while (top >= 0 && !((f[top >> 5] >> (top & 31)) & 1)) --top;
  if (top < 0) return {n, 0.0, 0.0};
  // The fraction as two 53-bit integers from its leading bit down.
  auto chunk = [&](int high) {
    const int low = high - 52;
    const std::uint64_t v = (static_cast<std::uint64_t>(bits_at(f, kFractionWords, low + 32) & 0x1FFFFFU) << 32) |
                            bits_at(f, kFractionWords, low);
    return double_of_uint64(v) * power_of_two(low - 32 * kFractionWords);
  };
  const double c1 = chunk(top), c2 = chunk(top - 53);
  // t = (c1 + c2) pi/256.
  const auto [th, tl] = two_product(c1, kSinStep.hi);
  auto [hi, lo] = fast_two_sum(th, tl + (c1 * kSinStep.lo + c2 * kSinStep.hi));
  hi *= sign;
  lo *= sign;
  if (x < 0.0) return {(512U - n) & 511U, -hi, -lo};
  return {n, hi, lo};
}

// sin(n pi/256 + hi + lo) for |hi + lo| <= pi/512 (and a little more).
inline double sin_of_reduced(std::uint32_t n, double hi, double lo) {
  const std::uint32_t q = n >> 7, j = n & 127U;
  const bool odd = (q & 1U) != 0;
  // sin(a + t) for even q; cos(a + t) = cos a cos t - sin a sin t for odd q,
  // the same form with sin a replaced by cos a and cos a by -sin a.
  const std::uint32_t js = odd ? 128U - j : j;
  const DoubleDouble& sa = kSinTable[js];
  const DoubleDouble& ca = kSinTable[128U - js];
  const double cs = odd ? -1.0 : 1.0;
  const double chi = cs * ca.hi, clo = cs * ca.lo;
  const double t2 = hi * hi;
  const double sm1 = (hi * t2) * (kSinPoly[0] + t2 * (kSinPoly[1] + t2 * kSinPoly[2]));
  const double cm1 = t2 * (kCosPoly[0] + t2 * (kCosPoly[1] + t2 * kCosPoly[2])) - hi * lo;
  const double th = head(hi);
  const double p1 = chi * th;  // exact
  const auto [s, e] = fast_two_sum(sa.hi, p1);
  // The products with cos t - 1 and sin t - t need the full table values:
  // their low parts times t^2/2 or t^3/6 are still above 2^-60.
  const double sd = sa.hi + sa.lo, cd = chi + clo;
  const double c = e + (sa.lo + ((chi * ((hi - th) + lo) + clo * hi) + (sd * cm1 + cd * sm1)));
  const double v = s + c;
  return (q & 2U) != 0 ? -v : v;
}

constexpr std::uint32_t kHighTiny = 0x3E500000U;   // 2^-26
constexpr std::uint32_t kHighCosTiny = 0x3E400000U;  // 2^-27
constexpr std::uint32_t kHighSmall = 0x3F300000U;  // 2^-12
constexpr std::uint32_t kHighShort = 0x40700000U;  // 256
constexpr std::uint32_t kHighInf = 0x7FF00000U;
constexpr double kNearZero = 0x1p-12;

// For |t| < 2^-12 next to a zero of the function, the short reduction's
// absolute error of 2^-82 would be more than 2^-70 relative.
inline bool near_zero(std::uint32_t n, double hi) { return (n & 255U) == 0 && hi < kNearZero && -hi < kNearZero; }

}  // namespace
}  // namespace detail

double sin(double x) {
  using namespace detail;
  const std::uint32_t ah = high_word(x) & 0x7FFFFFFFU;
  if (ah < kHighTiny) return x;  // x^3/6 is below half an ulp of x
  Reduced r;
  if (ah < kHighShort) {
    r = reduce_short(x);
    if (ah >= kHighSmall && near_zero(r.n, r.hi)) r = reduce_long(x);
  } else {
    if (ah >= kHighInf) return x - x;
    r = reduce_long(x);
  }
  return sin_of_reduced(r.n, r.hi, r.lo);
}

double cos(double x) {
  using namespace detail;
  const std::uint32_t ah = high_word(x) & 0x7FFFFFFFU;
  if (ah < kHighCosTiny) return 1.0;  // x^2/2 is below half an ulp below 1
  Reduced r;
  if (ah < kHighShort) {
    r = reduce_short(x);
    if (near_zero(r.n + 128U, r.hi)) r = reduce_long(x);
  } else {
    if (ah >= kHighInf) return x - x;
    r = reduce_long(x);
  }
  return sin_of_reduced((r.n + 128U) & 511U, r.hi, r.lo);
}

void sincos(double x, double& s, double& c) {
  using namespace detail;
  const std::uint32_t ah = high_word(x) & 0x7FFFFFFFU;
  if (ah < kHighCosTiny) {
    s = x;
    c = 1.0;
    return;
  }
  Reduced r;
  if (ah < kHighShort) {
    r = reduce_short(x);
    if (ah >= kHighSmall && (near_zero(r.n, r.hi) || near_zero(r.n + 128U, r.hi))) r = reduce_long(x);
  } else {
    if (ah >= kHighInf) {
      s = c = x - x;
      return;
    }
    r = reduce_long(x);
  }
  s = sin_of_reduced(r.n, r.hi, r.lo);
  c = sin_of_reduced((r.n + 128U) & 511U, r.hi, r.lo);
}

}  // namespace vrax::math
