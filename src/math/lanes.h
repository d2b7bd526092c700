// Vectors of N doubles (and of 2N floats in the same bytes), in GCC's
// vector extension, with their masks: N = 2 on every build (SSE2), N = 4
// inside functions compiled for AVX2 where math/cpu_features.h allows it.
// The same IEEE operation runs in each lane, so a loop over lanes gives the
// bits of the same loop written out element by element: the lane versions
// of log and exp (math/log_lanes.h, math/exp_lanes.h) follow the scalar
// function's operations in its order and give its bits; only the integer
// steps that read the argument's bits, and the table loads, are written for
// vectors.  Masks hold all bits set for true; chosen and kept select by
// bits, without a branch.
//
// The helpers for N = 4 carry the target attribute and are not forced
// inline: they are inlined where the caller is compiled for AVX2, the only
// place a 4-lane vector is used.
#pragma once

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "math/cpu_features.h"
#if defined(VRAX_AVX2)
#include <immintrin.h>
#endif

namespace vrax::math::lanes {

template <int N>
struct Vectors {
  typedef double Doubles __attribute__((vector_size(8 * N)));
  typedef std::uint64_t Bits __attribute__((vector_size(8 * N)));
  // The type of a comparison of two Doubles: all bits set for true.
  typedef std::int64_t Mask __attribute__((vector_size(8 * N)));
  // 2N floats in the same bytes, and the type of their comparisons.
  typedef float Floats __attribute__((vector_size(8 * N)));
  typedef std::int32_t FloatMask __attribute__((vector_size(8 * N)));
};
template <int N>
using Doubles = typename Vectors<N>::Doubles;
template <int N>
using Bits = typename Vectors<N>::Bits;
template <int N>
using Mask = typename Vectors<N>::Mask;
template <int N>
using Floats = typename Vectors<N>::Floats;
template <int N>
using FloatMask = typename Vectors<N>::FloatMask;

// v in every lane.
template <int N>
[[gnu::always_inline]] inline Doubles<N> splat(double v) {
  if constexpr (N == 2) {
    return Doubles<2>{v, v};
  } else {
    return Doubles<4>{v, v, v, v};
  }
}

// Reinterpretations of the same bits.
template <int N>
[[gnu::always_inline]] inline Bits<N> bits_of(Doubles<N> x) {
  return (Bits<N>)x;
}
template <int N>
[[gnu::always_inline]] inline Doubles<N> from_bits(Bits<N> b) {
  return (Doubles<N>)b;
}

// a where `which` is set, b elsewhere.
template <int N>
[[gnu::always_inline]] inline Doubles<N> chosen(Mask<N> which, Doubles<N> a, Doubles<N> b) {
  const Bits<N> w = (Bits<N>)which;
  return from_bits<N>((bits_of<N>(a) & w) | (bits_of<N>(b) & ~w));
}

// v where `use` is set, +0 elsewhere.
template <int N>
[[gnu::always_inline]] inline Doubles<N> kept(Doubles<N> v, Mask<N> use) {
  return from_bits<N>(bits_of<N>(v) & (Bits<N>)use);
}

// |x| in every lane.
template <int N>
[[gnu::always_inline]] inline Doubles<N> magnitude(Doubles<N> x) {
  return from_bits<N>(bits_of<N>(x) & 0x7FFFFFFFFFFFFFFFULL);
}

// -x in every lane (the sign bit flipped, as unary minus does).
template <int N>
[[gnu::always_inline]] inline Doubles<N> negated(Doubles<N> x) {
  return from_bits<N>(bits_of<N>(x) ^ 0x8000000000000000ULL);
}

// The correctly rounded square root in every lane, as std::sqrt gives.
[[gnu::always_inline]] inline Doubles<2> square_root(Doubles<2> x) { return (Doubles<2>)_mm_sqrt_pd((__m128d)x); }

// a < b ? a : b and a > b ? a : b in every lane: chosen(a < b, a, b) and
// chosen(a > b, a, b) in one instruction each (b where either is NaN, and
// for a zero of either sign compared with the other).
[[gnu::always_inline]] inline Doubles<2> below_or_second(Doubles<2> a, Doubles<2> b) {
  return (Doubles<2>)_mm_min_pd((__m128d)a, (__m128d)b);
}
[[gnu::always_inline]] inline Doubles<2> above_or_second(Doubles<2> a, Doubles<2> b) {
  return (Doubles<2>)_mm_max_pd((__m128d)a, (__m128d)b);
}

// Bit j set for each lane j whose mask is set.
[[gnu::always_inline]] inline int lane_bits(Mask<2> m) { return _mm_movemask_pd((__m128d)m); }

// Each lane rounded to float and back: a value held as REAL.
[[gnu::always_inline]] inline Doubles<2> held(Doubles<2> x) {
  return (Doubles<2>)_mm_cvtps_pd(_mm_cvtpd_ps((__m128d)x));
}

// N floats from memory, as doubles; N doubles rounded to float, and
// truncated toward zero to int32 (0x80000000 where out of range), stored.
[[gnu::always_inline]] inline Doubles<2> load_floats(const float* p, Doubles<2>) {
  return (Doubles<2>)_mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))));
}
[[gnu::always_inline]] inline void store_floats(float* p, Doubles<2> x) {
  _mm_store_sd(reinterpret_cast<double*>(p), _mm_castps_pd(_mm_cvtpd_ps((__m128d)x)));
}
[[gnu::always_inline]] inline void store_truncated(std::int32_t* p, Doubles<2> x) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvttpd_epi32((__m128d)x));
}

// Four floats: from memory, stored, and from two pairs of doubles rounded
// to float (a in lanes 0, 1, b in lanes 2, 3).
[[gnu::always_inline]] inline Floats<2> float_lanes_at(const float* p) { return (Floats<2>)_mm_loadu_ps(p); }
[[gnu::always_inline]] inline void store_float_lanes(float* p, Floats<2> x) { _mm_storeu_ps(p, (__m128)x); }
[[gnu::always_inline]] inline Floats<2> floats_of(Doubles<2> a, Doubles<2> b) {
  return (Floats<2>)_mm_movelh_ps(_mm_cvtpd_ps((__m128d)a), _mm_cvtpd_ps((__m128d)b));
}
// Lanes 0, 1 and lanes 2, 3 of x as doubles.
[[gnu::always_inline]] inline Doubles<2> low_doubles(Floats<2> x) { return (Doubles<2>)_mm_cvtps_pd((__m128)x); }
[[gnu::always_inline]] inline Doubles<2> high_doubles(Floats<2> x) {
  return (Doubles<2>)_mm_cvtps_pd(_mm_movehl_ps((__m128)x, (__m128)x));
}
// The even lanes (0, 2 of a, then 0, 2 of b) and the odd lanes of the eight
// floats a, b: the first and second of four pairs stored one after another.
[[gnu::always_inline]] inline Floats<2> even_lanes(Floats<2> a, Floats<2> b) {
  return (Floats<2>)_mm_shuffle_ps((__m128)a, (__m128)b, _MM_SHUFFLE(2, 0, 2, 0));
}
[[gnu::always_inline]] inline Floats<2> odd_lanes(Floats<2> a, Floats<2> b) {
  return (Floats<2>)_mm_shuffle_ps((__m128)a, (__m128)b, _MM_SHUFFLE(3, 1, 3, 1));
}
// Bit j set for each float lane j whose mask is set (a name of its own:
// clang converts between vectors of one size, so an overload of lane_bits
// would be ambiguous).
[[gnu::always_inline]] inline int float_lane_bits(FloatMask<2> m) { return _mm_movemask_ps((__m128)m); }

// The low 32 bits of each lane (a table index).
[[gnu::always_inline]] inline void indices(Bits<2> i, unsigned (&out)[2]) {
  const __m128i v = (__m128i)i;
  out[0] = static_cast<unsigned>(_mm_cvtsi128_si32(v));
  out[1] = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// Rows of a table of 16-byte pairs, row[index[j]] for each lane j,
// transposed: first[j] and second[j] are the two doubles of lane j's row.
[[gnu::always_inline]] inline void pairs(const double* table, Bits<2> index, Doubles<2>& first,
                                         Doubles<2>& second) {
  unsigned i[2];
  indices(index, i);
  const __m128d r0 = _mm_loadu_pd(table + 2 * i[0]), r1 = _mm_loadu_pd(table + 2 * i[1]);
  first = (Doubles<2>)_mm_unpacklo_pd(r0, r1);
  second = (Doubles<2>)_mm_unpackhi_pd(r0, r1);
}

// The same for a table of 32-byte rows of four doubles.
[[gnu::always_inline]] inline void quads(const double* table, Bits<2> index, Doubles<2> (&field)[4]) {
  unsigned i[2];
  indices(index, i);
  const double* p0 = table + 4 * i[0];
  const double* p1 = table + 4 * i[1];
  const __m128d a0 = _mm_loadu_pd(p0), b0 = _mm_loadu_pd(p0 + 2);
  const __m128d a1 = _mm_loadu_pd(p1), b1 = _mm_loadu_pd(p1 + 2);
  field[0] = (Doubles<2>)_mm_unpacklo_pd(a0, a1);
  field[1] = (Doubles<2>)_mm_unpackhi_pd(a0, a1);
  field[2] = (Doubles<2>)_mm_unpacklo_pd(b0, b1);
  field[3] = (Doubles<2>)_mm_unpackhi_pd(b0, b1);
}

#if defined(VRAX_AVX2)
[[gnu::target("avx2")]] inline int lane_bits(Mask<4> m) { return _mm256_movemask_pd((__m256d)m); }

[[gnu::target("avx2")]] inline Doubles<4> square_root(Doubles<4> x) {
  return (Doubles<4>)_mm256_sqrt_pd((__m256d)x);
}

[[gnu::target("avx2")]] inline Doubles<4> held(Doubles<4> x) {
  return (Doubles<4>)_mm256_cvtps_pd(_mm256_cvtpd_ps((__m256d)x));
}

[[gnu::target("avx2")]] inline Doubles<4> load_floats(const float* p, Doubles<4>) {
  return (Doubles<4>)_mm256_cvtps_pd(_mm_loadu_ps(p));
}
[[gnu::target("avx2")]] inline void store_floats(float* p, Doubles<4> x) {
  _mm_storeu_ps(p, _mm256_cvtpd_ps((__m256d)x));
}
[[gnu::target("avx2")]] inline void store_truncated(std::int32_t* p, Doubles<4> x) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32((__m256d)x));
}

[[gnu::target("avx2")]] inline void indices(Bits<4> i, unsigned (&out)[4]) {
  const __m128i low = _mm256_castsi256_si128((__m256i)i), high = _mm256_extracti128_si256((__m256i)i, 1);
  out[0] = static_cast<unsigned>(_mm_cvtsi128_si32(low));
  out[1] = static_cast<unsigned>(_mm_extract_epi32(low, 2));
  out[2] = static_cast<unsigned>(_mm_cvtsi128_si32(high));
  out[3] = static_cast<unsigned>(_mm_extract_epi32(high, 2));
}

[[gnu::target("avx2")]] inline void pairs(const double* table, Bits<4> index, Doubles<4>& first,
                                          Doubles<4>& second) {
  unsigned i[4];
  indices(index, i);
  // [row 0 | row 2] and [row 1 | row 3]: the unpacks give lanes 0, 1 | 2, 3.
  const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(table + 2 * i[0])),
                                         _mm_loadu_pd(table + 2 * i[2]), 1);
  const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(table + 2 * i[1])),
                                         _mm_loadu_pd(table + 2 * i[3]), 1);
  first = (Doubles<4>)_mm256_unpacklo_pd(a, b);
  second = (Doubles<4>)_mm256_unpackhi_pd(a, b);
}

[[gnu::target("avx2")]] inline void quads(const double* table, Bits<4> index, Doubles<4> (&field)[4]) {
  unsigned i[4];
  indices(index, i);
  const __m256d r0 = _mm256_loadu_pd(table + 4 * i[0]), r1 = _mm256_loadu_pd(table + 4 * i[1]);
  const __m256d r2 = _mm256_loadu_pd(table + 4 * i[2]), r3 = _mm256_loadu_pd(table + 4 * i[3]);
  // A 4 x 4 transpose.
  const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
  const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
  field[0] = (Doubles<4>)_mm256_permute2f128_pd(t0, t2, 0x20);
  field[1] = (Doubles<4>)_mm256_permute2f128_pd(t1, t3, 0x20);
  field[2] = (Doubles<4>)_mm256_permute2f128_pd(t0, t2, 0x31);
  field[3] = (Doubles<4>)_mm256_permute2f128_pd(t1, t3, 0x31);
}
#endif

template <int N>
[[gnu::always_inline]] inline Doubles<N> floats_at(const float* p) {
  return load_floats(p, Doubles<N>{});
}

// y with the lanes whose bit is set in `which` replaced by f of their
// argument: the scalar function, for the arguments outside a lane
// version's main path.
template <int N, class F>
[[gnu::always_inline]] inline Doubles<N> with_scalar(Doubles<N> x, Doubles<N> y, int which, F f) {
  alignas(32) double xs[N], ys[N];
  __builtin_memcpy(xs, &x, sizeof x);
  __builtin_memcpy(ys, &y, sizeof y);
  for (int j = 0; j < N; ++j)
    if (which & (1 << j)) ys[j] = f(xs[j]);
  __builtin_memcpy(&y, ys, sizeof y);
  return y;
}

// Whether x[0 .. n-1] holds a NaN; every value is read, 16 bytes at a time.
template <class Values, class Found, class T>
bool has_nan_in(const T* x, std::int64_t n) {
  constexpr std::int64_t kLanes = sizeof(Values) / sizeof(T);
  Found any = {};
  std::int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Values v;
    std::memcpy(&v, x + i, sizeof v);
    any |= v != v;
  }
  bool found = false;
  for (std::int64_t lane = 0; lane < kLanes; ++lane) found |= any[lane] != 0;
  for (; i < n; ++i) found |= x[i] != x[i];
  return found;
}
inline bool has_nan(const float* x, std::int64_t n) { return has_nan_in<Floats<2>, FloatMask<2>>(x, n); }
inline bool has_nan(const double* x, std::int64_t n) { return has_nan_in<Doubles<2>, Mask<2>>(x, n); }

}  // namespace vrax::math::lanes
