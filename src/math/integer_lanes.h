// Vectors of 32-bit unsigned integers in GCC's vector extension: four lanes
// (SSE2) on every build, eight inside functions compiled for AVX2 where
// math/cpu_features.h allows it.  The operators + - & | << >> == work lane
// by lane; the helpers here give the steps that have none: loads and
// stores, the exact 32 x 32 -> 64-bit products of the even and of the odd
// lanes (with AVX2 also the low and high halves of every lane's product), the interleaved store of four vectors (a transpose), the
// conversion to double, and the test of a mask.  WordPairs are the same
// bits as 64-bit lanes, Signed as signed 32-bit lanes (for arithmetic
// shifts); a comparison of Words gives a WordMask.
//
// As in math/lanes.h, the eight-lane helpers carry the target attribute:
// they are called only from code compiled for AVX2.
#pragma once

#include <cstdint>

#include <emmintrin.h>

#include "math/cpu_features.h"
#include "math/lanes.h"
#if defined(VRAX_AVX2)
#include <immintrin.h>
#endif

namespace vrax::math::lanes {

template <int N>
struct IntegerVectors {
  typedef std::uint32_t Words __attribute__((vector_size(4 * N)));
  typedef std::uint64_t WordPairs __attribute__((vector_size(4 * N)));
  typedef std::int32_t Signed __attribute__((vector_size(4 * N)));
  typedef std::int32_t WordMask __attribute__((vector_size(4 * N)));
};
template <int N>
using Words = typename IntegerVectors<N>::Words;
template <int N>
using WordPairs = typename IntegerVectors<N>::WordPairs;
template <int N>
using Signed = typename IntegerVectors<N>::Signed;
template <int N>
using WordMask = typename IntegerVectors<N>::WordMask;

// Four words from and to 16-byte aligned memory (the second argument of
// load_words gives only the type).
[[gnu::always_inline]] inline Words<4> load_words(const std::uint32_t* p, Words<4>) {
  return (Words<4>)_mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline void store_words(std::uint32_t* p, Words<4> x) {
  _mm_store_si128(reinterpret_cast<__m128i*>(p), (__m128i)x);
}

// a[j] b[j] for the even lanes j, exact, in 64-bit lanes.
[[gnu::always_inline]] inline WordPairs<4> even_products(Words<4> a, Words<4> b) {
  return (WordPairs<4>)_mm_mul_epu32((__m128i)a, (__m128i)b);
}

// a[j] b[j] for the odd lanes j, exact, in 64-bit lanes.
[[gnu::always_inline]] inline WordPairs<4> odd_products(Words<4> a, Words<4> b) {
  return (WordPairs<4>)_mm_mul_epu32(_mm_srli_epi64((__m128i)a, 32), _mm_srli_epi64((__m128i)b, 32));
}

// Four vectors a, b, c, d stored interleaved: p[4 k + 0 .. 3] = a[k], b[k],
// c[k], d[k] (a 4 x 4 transpose); p needs no alignment.
[[gnu::always_inline]] inline void store_interleaved(std::uint32_t* p, Words<4> a, Words<4> b, Words<4> c,
                                                     Words<4> d) {
  const __m128i ab0 = _mm_unpacklo_epi32((__m128i)a, (__m128i)b);  // a0 b0 a1 b1
  const __m128i ab1 = _mm_unpackhi_epi32((__m128i)a, (__m128i)b);  // a2 b2 a3 b3
  const __m128i cd0 = _mm_unpacklo_epi32((__m128i)c, (__m128i)d);
  const __m128i cd1 = _mm_unpackhi_epi32((__m128i)c, (__m128i)d);
  __m128i* q = reinterpret_cast<__m128i*>(p);
  _mm_storeu_si128(q + 0, _mm_unpacklo_epi64(ab0, cd0));
  _mm_storeu_si128(q + 1, _mm_unpackhi_epi64(ab0, cd0));
  _mm_storeu_si128(q + 2, _mm_unpacklo_epi64(ab1, cd1));
  _mm_storeu_si128(q + 3, _mm_unpackhi_epi64(ab1, cd1));
}

// Lanes 0, 1 and lanes 2, 3 as doubles (read as signed integers).
[[gnu::always_inline]] inline Doubles<2> low_doubles(Words<4> x) { return (Doubles<2>)_mm_cvtepi32_pd((__m128i)x); }
[[gnu::always_inline]] inline Doubles<2> high_doubles(Words<4> x) {
  return (Doubles<2>)_mm_cvtepi32_pd(_mm_shuffle_epi32((__m128i)x, 0xEE));
}

// Whether any lane of the mask is set.
[[gnu::always_inline]] inline bool any_set(WordMask<4> m) { return _mm_movemask_epi8((__m128i)m) != 0; }

#if defined(VRAX_AVX2)
[[gnu::target("avx2"), gnu::always_inline]] inline Words<8> load_words(const std::uint32_t* p, Words<8>) {
  return (Words<8>)_mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void store_words(std::uint32_t* p, Words<8> x) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(p), (__m256i)x);
}
[[gnu::target("avx2"), gnu::always_inline]] inline WordPairs<8> even_products(Words<8> a, Words<8> b) {
  return (WordPairs<8>)_mm256_mul_epu32((__m256i)a, (__m256i)b);
}
[[gnu::target("avx2"), gnu::always_inline]] inline WordPairs<8> odd_products(Words<8> a, Words<8> b) {
  return (WordPairs<8>)_mm256_mul_epu32(_mm256_srli_epi64((__m256i)a, 32), _mm256_srli_epi64((__m256i)b, 32));
}
// The low and the high halves of the 64-bit products a[j] b[j], lane by
// lane: the low halves in one instruction, the high ones from the even and
// the odd products merged by a blend.
[[gnu::target("avx2"), gnu::always_inline]] inline Words<8> low_products(Words<8> a, Words<8> b) {
  return (Words<8>)_mm256_mullo_epi32((__m256i)a, (__m256i)b);
}
[[gnu::target("avx2"), gnu::always_inline]] inline Words<8> high_products(Words<8> a, Words<8> b) {
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32((__m256i)a, (__m256i)b), 32);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64((__m256i)a, 32), _mm256_srli_epi64((__m256i)b, 32));
  return (Words<8>)_mm256_blend_epi32(even, odd, 0xAA);
}
// p[4 k + 0 .. 3] = a[k], b[k], c[k], d[k] for k < 8; p needs no alignment.
[[gnu::target("avx2"), gnu::always_inline]] inline void store_interleaved(std::uint32_t* p, Words<8> a,
                                                                          Words<8> b, Words<8> c,
                                                                          Words<8> d) {
  // Within each 128-bit half as in the four-lane form: rows k and k + 4.
  const __m256i ab0 = _mm256_unpacklo_epi32((__m256i)a, (__m256i)b);
  const __m256i ab1 = _mm256_unpackhi_epi32((__m256i)a, (__m256i)b);
  const __m256i cd0 = _mm256_unpacklo_epi32((__m256i)c, (__m256i)d);
  const __m256i cd1 = _mm256_unpackhi_epi32((__m256i)c, (__m256i)d);
  const __m256i r0 = _mm256_unpacklo_epi64(ab0, cd0);  // rows 0 | 4
  const __m256i r1 = _mm256_unpackhi_epi64(ab0, cd0);  // rows 1 | 5
  const __m256i r2 = _mm256_unpacklo_epi64(ab1, cd1);  // rows 2 | 6
  const __m256i r3 = _mm256_unpackhi_epi64(ab1, cd1);  // rows 3 | 7
  __m256i* q = reinterpret_cast<__m256i*>(p);
  _mm256_storeu_si256(q + 0, _mm256_permute2x128_si256(r0, r1, 0x20));  // rows 0, 1
  _mm256_storeu_si256(q + 1, _mm256_permute2x128_si256(r2, r3, 0x20));  // rows 2, 3
  _mm256_storeu_si256(q + 2, _mm256_permute2x128_si256(r0, r1, 0x31));  // rows 4, 5
  _mm256_storeu_si256(q + 3, _mm256_permute2x128_si256(r2, r3, 0x31));  // rows 6, 7
}
// p[2 k] = x[k], p[2 k + 1] = y[k] for k < 4; p needs no alignment.
[[gnu::target("avx2"), gnu::always_inline]] inline void store_interleaved(double* p, Doubles<4> x, Doubles<4> y) {
  const __m256d low = _mm256_unpacklo_pd((__m256d)x, (__m256d)y);   // x0 y0 | x2 y2
  const __m256d high = _mm256_unpackhi_pd((__m256d)x, (__m256d)y);  // x1 y1 | x3 y3
  _mm256_storeu_pd(p, _mm256_permute2f128_pd(low, high, 0x20));
  _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(low, high, 0x31));
}
// Lanes 0 to 3 and lanes 4 to 7 as doubles.
[[gnu::target("avx2"), gnu::always_inline]] inline Doubles<4> low_doubles(Words<8> x) {
  return (Doubles<4>)_mm256_cvtepi32_pd(_mm256_castsi256_si128((__m256i)x));
}
[[gnu::target("avx2"), gnu::always_inline]] inline Doubles<4> high_doubles(Words<8> x) {
  return (Doubles<4>)_mm256_cvtepi32_pd(_mm256_extracti128_si256((__m256i)x, 1));
}
[[gnu::target("avx2"), gnu::always_inline]] inline bool any_set(WordMask<8> m) {
  return _mm256_movemask_epi8((__m256i)m) != 0;
}
#endif

}  // namespace vrax::math::lanes
