// Standard normal deviates of Kinderman and Ramage's method for a whole
// array, the same deviates as one call after another: runs of pairs (U, V)
// that fall in the main region (U below B0, 88 % of them) are formed four at
// a time in vector lanes, and the first pair outside it goes to the
// method's own code, which draws what it needs from the same stream.
#pragma once

#include <cstdint>

#include "core/real.h"
#include "modern/uniform_block.h"
#include "random/normal_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrax::modern {

using detail::held;

// out[i] = MEAN + SD * Z(i), carried in double and held as REAL, for n
// deviates Z of the stream.
inline void normal_fill(BlockStream& stream, std::int64_t n, double mean, double sd, float* out) {
  using Method = detail::KindermanRamage;
  std::int64_t i = 0;
#if defined(__SSE2__)
  const __m128d xi = _mm_set1_pd(Method::kXi), slope = _mm_set1_pd(Method::kSlope),
                one = _mm_set1_pd(1.0), m = _mm_set1_pd(mean), d = _mm_set1_pd(sd);
  const __m128 b0 = _mm_set1_ps(Method::kB0);
  // z = XI (SLOPE U + V - 1) held as REAL, then MEAN + SD z held as REAL.
  auto two = [&](__m128 u, __m128 v) {
    const __m128d z = _mm_cvtps_pd(_mm_cvtpd_ps(
        _mm_mul_pd(xi, _mm_sub_pd(_mm_add_pd(_mm_mul_pd(slope, _mm_cvtps_pd(u)), _mm_cvtps_pd(v)), one))));
    return _mm_cvtpd_ps(_mm_add_pd(m, _mm_mul_pd(d, z)));
  };
  while (n - i >= 4) {
    stream.make_available(8);
    const float* p = stream.ahead();
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    const __m128 u = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 v = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 z = _mm_movelh_ps(two(u, v), two(_mm_movehl_ps(u, u), _mm_movehl_ps(v, v)));
    // All four are stored; the pairs before the first one outside the main
    // region are kept, the others rewritten.
    _mm_storeu_ps(out + i, z);
    const int main = _mm_movemask_ps(_mm_cmplt_ps(u, b0));
    const int kept = __builtin_ctz(~main);  // 4 when all are in the main region
    i += kept;
    stream.skip(2 * kept);
    if (kept == 4) continue;
    float first, second;
    stream.pair(first, second);
    out[i++] = held(mean + sd * Method::outside_main_region(stream, first, second));
  }
#endif
  for (; i < n; ++i) out[i] = held(mean + sd * Method::deviate(stream));
}

}  // namespace vrax::modern
