/*
 * vrax.h - the modern C interface of VRAXDLL: explicit streams, array fills,
 * counts of any size, errors returned, safe in threads.
 *
 * It is exported by the same library files as the sixteen exports of
 * vraxdll.h (libvraxdll.so, VRAXDLL.dll) and runs on the same code, so a
 * fill gives exactly the deviates that as many calls of its export would.
 *
 * Conventions:
 * - C linkage; scalars by value, arrays and outputs by pointer.  On 32-bit
 *   Windows every function is stdcall, exported undecorated at a fixed
 *   ordinal from 17 on (see docs/reference.md).
 * - Every function except vrax_version and vrax_error_text returns a status
 *   code of the table below.  On an error nothing is written to the outputs,
 *   the stream is unchanged, nothing is printed and the process goes on;
 *   vrax_error_text gives the report.
 * - Nothing is shared between calls on different streams: any number of
 *   threads may call these functions at once, each with its own stream.
 *   The error text is kept per thread.
 */
#ifndef VRAX_H
#define VRAX_H

#include <stddef.h>
#include <stdint.h>

#define VRAX_VERSION_MAJOR 1
#define VRAX_VERSION_MINOR 1
#define VRAX_VERSION_PATCH 0
#define VRAX_VERSION_STRING "1.1.0"

#ifndef VRAX_CALL
#if defined(_WIN32) && !defined(_WIN64)
#define VRAX_CALL __stdcall
#else
#define VRAX_CALL
#endif
#endif

#ifndef VRAX_API
#if defined(VRAX_BUILDING_LIBRARY) && !defined(_WIN32)
#define VRAX_API __attribute__((visibility("default")))
#else
#define VRAX_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
enum {
  VRAX_OK = 0,     /* success (a warning, if any, left its text) */
  VRAX_EARG = 1,   /* an argument outside its domain, NaN where a number is needed, a null pointer */
  VRAX_ECOUNT = 2, /* a count outside its range */
  VRAX_ESTATE = 3, /* a stream state outside 1 to 2147483646, e.g. a zero-filled vrax_stream */
  VRAX_ENOMEM = 4, /* storage that cannot be obtained */
  VRAX_EFAIL = 5   /* a method that failed for valid input */
};

/* "1.1.0": the version of this header and of vraxdll.h. */
VRAX_API const char *VRAX_CALL vrax_version(void);

/* Copies the report of the calling thread's last error or warning (its
   records joined by '\n', without the stop line) with snprintf semantics:
   at most size - 1 characters and a NUL, nothing with size 0; returns the
   full length without the NUL (0 when there is none).  Every other call
   first clears the thread's text. */
VRAX_API size_t VRAX_CALL vrax_error_text(char *buffer, size_t size);

/* ---- Streams ----------------------------------------------------------
   The generator is the multiplicative congruential one of the sixteen
   exports (multiplier 16807, modulus 2^31 - 1, period 2^31 - 2); its whole
   state is one integer, the value VRAXGETSEED returns and VRAXSETSEED
   accepts. */
typedef struct vrax_stream {
  int32_t state;
} vrax_stream;

/* seed 1 to 2147483646 becomes the state; any other seed is VRAX_ESTATE. */
VRAX_API int32_t VRAX_CALL vrax_stream_init(vrax_stream *s, int32_t seed);
/* A well-spread state for any key (a replication number, say):
   1 + splitmix64(key) mod 2147483646 (see docs/reference.md). */
VRAX_API int32_t VRAX_CALL vrax_stream_from_key(vrax_stream *s, uint64_t key);
/* Moves the stream k uniforms ahead (back for k < 0) in O(log |k|). */
VRAX_API int32_t VRAX_CALL vrax_stream_jump(vrax_stream *s, int64_t k);

/* ---- Fills ------------------------------------------------------------
   Each writes n deviates, bit-identical to n successive calls of its export
   from the same state, and leaves s->state where those calls leave the
   seed.  0 <= n <= 2147483647 (else VRAX_ECOUNT); with n = 0 the
   parameters are checked, nothing is written and the arrays may be null. */
VRAX_API int32_t VRAX_CALL vrax_uniform(vrax_stream *s, int64_t n, float a, float b, float *out);
/* a <= c <= b, else VRAX_EARG (a check that VRAXTRIANG does not make). */
VRAX_API int32_t VRAX_CALL vrax_triangular(vrax_stream *s, int64_t n, float a, float c, float b,
                                           float *out);
VRAX_API int32_t VRAX_CALL vrax_normal(vrax_stream *s, int64_t n, float mean, float sd, float *out);
VRAX_API int32_t VRAX_CALL vrax_lognormal(vrax_stream *s, int64_t n, float mean, float sd,
                                          float *out);
VRAX_API int32_t VRAX_CALL vrax_beta(vrax_stream *s, int64_t n, float p, float q, float *out);
VRAX_API int32_t VRAX_CALL vrax_geometric(vrax_stream *s, int64_t n, float p, int32_t *out);
VRAX_API int32_t VRAX_CALL vrax_yes_no(vrax_stream *s, int64_t n, float p, int32_t *out);
VRAX_API int32_t VRAX_CALL vrax_correlated_normals(vrax_stream *s, int64_t n, float mean1,
                                                   float sd1, float mean2, float sd2, float corr,
                                                   float *z1, float *z2);

/* ---- Reductions -------------------------------------------------------
   Any count from 1 to 2147483647 (vrax_spearman from 0), computed in double
   precision; NaN values are missing.  The definitions are those of the
   sixteen exports.  Each has a twin for double data (_f64). */

/* 15 rows per variable (column j at stat[15 * j]), in the layout of
   VRAXSTAT; 0 < confidence < 100 (percent) gives the limits (rows 11-14),
   confidence <= 0 leaves them NaN; row 15 is NaN. */
VRAX_API int32_t VRAX_CALL vrax_statistics(int64_t nrow, int32_t nvar, const float *x, int64_t ldx,
                                           double confidence, double *stat);
VRAX_API int32_t VRAX_CALL vrax_statistics_f64(int64_t nrow, int32_t nvar, const double *x,
                                               int64_t ldx, double confidence, double *stat);
/* k classes including the two open ones, as VRAXHIST: x <= lo, k - 2 equal
   classes open on the left, x > hi.  Exact counts.  lo and hi finite, else
   VRAX_EARG; any finite lo < hi is classified, also where hi - lo
   overflows. */
VRAX_API int32_t VRAX_CALL vrax_histogram(int64_t n, const float *x, int32_t k, float lo, float hi,
                                          int64_t *counts);
VRAX_API int32_t VRAX_CALL vrax_histogram_f64(int64_t n, const double *x, int32_t k, double lo,
                                              double hi, int64_t *counts);
/* q[i]: the value at position p[i] (n + 1) of the ordered sample. */
VRAX_API int32_t VRAX_CALL vrax_quantiles(int64_t n, const float *x, int32_t nprop, const double *p,
                                          double *q);
VRAX_API int32_t VRAX_CALL vrax_quantiles_f64(int64_t n, const double *x, int32_t nprop,
                                              const double *p, double *q);
/* Magnitude order, with a 0-based permutation: sorted[i] = x[perm[i]]. */
VRAX_API int32_t VRAX_CALL vrax_sort(int64_t n, const float *x, float *sorted, int64_t *perm);
VRAX_API int32_t VRAX_CALL vrax_sort_f64(int64_t n, const double *x, double *sorted, int64_t *perm);
/* Spearman's rank correlation with midranks and tie corrections; n <= 1
   gives NaN with VRAX_OK. */
VRAX_API int32_t VRAX_CALL vrax_spearman(int64_t n, const float *x, const float *y, double *rho);
VRAX_API int32_t VRAX_CALL vrax_spearman_f64(int64_t n, const double *x, const double *y,
                                             double *rho);
/* The convergence measure of VRAXCNVERR: x[0 .. n-m-1] against x[0 .. n-1]. */
VRAX_API int32_t VRAX_CALL vrax_convergence(int64_t m, int64_t n, const float *x, double *result);
VRAX_API int32_t VRAX_CALL vrax_convergence_f64(int64_t m, int64_t n, const double *x,
                                                double *result);

/* ---- The keyed generator ----------------------------------------------
   Philox4x32-10 (Salmon, Moraes, Dror and Shaw, SC 2011), counter-based:
   the value at position i of a sampler is a function of (seed, stream, i,
   the parameters) alone, so fills split anywhere, jumps are additions and
   threads may draw any ranges of positions (docs/reference.md, "Keyed
   generator": the block layout, the kinds and each sampler's method).
   Double precision unless marked _f32.  Every sampler has the form
   vrax_gen_NAME(g, n, parameters, out): 0 <= n <= 2^62 (else VRAX_ECOUNT),
   a fill of n values advances g->position by exactly n, and one that would
   pass 2^64 - 1 is VRAX_ECOUNT; on any error g is unchanged and nothing is
   written, except for VRAX_EFAIL from a value that would need 2^24 blocks
   of draws (odds below 2^-(2^24)), where the values before it are. */
typedef struct vrax_gen {
  uint64_t seed;     /* the key: k0 = low 32 bits, k1 = high 32 bits */
  uint32_t stream;   /* one of 2^32 substreams of a seed */
  uint32_t reserved; /* 0; anything else is VRAX_ESTATE */
  uint64_t position; /* the number of values drawn so far */
} vrax_gen;

/* Position 0 of the given seed and stream. */
VRAX_API int32_t VRAX_CALL vrax_gen_init(vrax_gen *g, uint64_t seed, uint32_t stream);
/* position + k; leaving 0 .. 2^64 - 1 is VRAX_ECOUNT, g unchanged. */
VRAX_API int32_t VRAX_CALL vrax_gen_jump(vrax_gen *g, int64_t k);
/* The bijection itself: out = Philox4x32-10(counter, key). */
VRAX_API int32_t VRAX_CALL vrax_philox4x32_10(const uint32_t counter[4], const uint32_t key[2],
                                              uint32_t out[4]);
/* Child k of a generator: stream 0, position 0, and a seed mixed from the
   parent's seed, stream and k (docs/reference.md). */
VRAX_API int32_t VRAX_CALL vrax_gen_spawn(const vrax_gen *parent, uint64_t k, vrax_gen *child);

VRAX_API int32_t VRAX_CALL vrax_gen_bits(vrax_gen *g, int64_t n, uint32_t *out);
/* a + (b - a) u, u on the grid of 2^-53 in [0, 1): [a, b], b only by
   rounding; a, b and b - a finite, else VRAX_EARG. */
VRAX_API int32_t VRAX_CALL vrax_gen_uniform(vrax_gen *g, int64_t n, double a, double b,
                                            double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_uniform_f32(vrax_gen *g, int64_t n, float a, float b,
                                                float *out);
/* [lo, hi), unbiased; lo >= hi is VRAX_EARG. */
VRAX_API int32_t VRAX_CALL vrax_gen_integers(vrax_gen *g, int64_t n, int64_t lo, int64_t hi,
                                             int64_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_normal(vrax_gen *g, int64_t n, double mean, double sd,
                                           double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_normal_f32(vrax_gen *g, int64_t n, float mean, float sd,
                                               float *out);
/* exp of a normal with mean mu and sd sigma (the logarithm's parameters). */
VRAX_API int32_t VRAX_CALL vrax_gen_lognormal(vrax_gen *g, int64_t n, double mu, double sigma,
                                              double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_exponential(vrax_gen *g, int64_t n, double scale, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_gamma(vrax_gen *g, int64_t n, double shape, double scale,
                                          double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_beta(vrax_gen *g, int64_t n, double a, double b, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_chisquare(vrax_gen *g, int64_t n, double df, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_student_t(vrax_gen *g, int64_t n, double df, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_weibull(vrax_gen *g, int64_t n, double shape, double scale,
                                            double *out);
/* low <= mode <= high, low < high. */
VRAX_API int32_t VRAX_CALL vrax_gen_triangular(vrax_gen *g, int64_t n, double low, double mode,
                                               double high, double *out);
/* beta(1 + lambda (mode - low)/(high - low), 1 + lambda (high - mode)/(high - low))
   on [low, high]; lambda = 4 is the classic PERT. */
VRAX_API int32_t VRAX_CALL vrax_gen_pert(vrax_gen *g, int64_t n, double low, double mode,
                                         double high, double lambda, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_poisson(vrax_gen *g, int64_t n, double lambda, int64_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_binomial(vrax_gen *g, int64_t n, int64_t trials, double p,
                                             int64_t *out);
/* Trials to the first success, 1 or more; saturates at 2^63 - 1. */
VRAX_API int32_t VRAX_CALL vrax_gen_geometric(vrax_gen *g, int64_t n, double p, int64_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_bernoulli(vrax_gen *g, int64_t n, double p, int32_t *out);
/* n rows of d values (row i at out[i d]); 1 <= d <= 10000; cov is d x d,
   symmetric positive semidefinite within the tolerance of docs/reference.md. */
VRAX_API int32_t VRAX_CALL vrax_gen_multivariate_normal(vrax_gen *g, int64_t n, int32_t d,
                                                        const double *mean, const double *cov,
                                                        double *out);
/* Indices 0 .. k - 1 with probabilities proportional to weights. */
VRAX_API int32_t VRAX_CALL vrax_gen_choice(vrax_gen *g, int64_t n, int64_t k,
                                           const double *weights, int64_t *out);
/* A uniformly random permutation of 0 .. n - 1; one result of n positions. */
VRAX_API int32_t VRAX_CALL vrax_gen_permutation(vrax_gen *g, int64_t n, int64_t *out);

/* ---- Keyed fills with a parameter per value ----------------------------
   vrax_gen_NAME_array(g, n, p1, p2, ..., out): each parameter array holds n
   values and value k is the value the scalar fill vrax_gen_NAME with the
   parameters p1[k], p2[k], ... gives at the same position.  The checks of
   the scalar fill, then the parameter arrays and every parameter of every
   value (the report names the first bad element, "sd[17]"), then out;
   nothing is written and g is unchanged on any error. */
VRAX_API int32_t VRAX_CALL vrax_gen_uniform_array(vrax_gen *g, int64_t n, const double *a,
                                                  const double *b, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_normal_array(vrax_gen *g, int64_t n, const double *mean,
                                                 const double *sd, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_lognormal_array(vrax_gen *g, int64_t n, const double *mu,
                                                    const double *sigma, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_exponential_array(vrax_gen *g, int64_t n, const double *scale,
                                                      double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_gamma_array(vrax_gen *g, int64_t n, const double *shape,
                                                const double *scale, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_beta_array(vrax_gen *g, int64_t n, const double *a,
                                               const double *b, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_chisquare_array(vrax_gen *g, int64_t n, const double *df,
                                                    double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_student_t_array(vrax_gen *g, int64_t n, const double *df,
                                                    double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_weibull_array(vrax_gen *g, int64_t n, const double *shape,
                                                  const double *scale, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_triangular_array(vrax_gen *g, int64_t n, const double *low,
                                                     const double *mode, const double *high,
                                                     double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_pert_array(vrax_gen *g, int64_t n, const double *low,
                                               const double *mode, const double *high,
                                               const double *lambda, double *out);
VRAX_API int32_t VRAX_CALL vrax_gen_poisson_array(vrax_gen *g, int64_t n, const double *lambda,
                                                  int64_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_binomial_array(vrax_gen *g, int64_t n, const int64_t *trials,
                                                   const double *p, int64_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_geometric_array(vrax_gen *g, int64_t n, const double *p,
                                                    int64_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_bernoulli_array(vrax_gen *g, int64_t n, const double *p,
                                                    int32_t *out);
VRAX_API int32_t VRAX_CALL vrax_gen_integers_array(vrax_gen *g, int64_t n, const int64_t *lo,
                                                   const int64_t *hi, int64_t *out);

/* A Latin hypercube design of n rows and d columns, column j at out[j n]
   (the layout of the risk toolkit with ldx = n): in each column floor(n u)
   is a permutation of 0 .. n - 1 and u is uniform within its stratum.  One
   result of n positions (docs/reference.md, "Risk toolkit"); consecutive
   calls give independent replicates.  0 <= n <= 2147483647 (else
   VRAX_ECOUNT), 1 <= d <= 65536. */
VRAX_API int32_t VRAX_CALL vrax_gen_lhs(vrax_gen *g, int64_t n, int32_t d, double *out);
/* The spread of an estimate over r replicates (r consecutive designs of n
   rows, the model's outputs of replicate k at y[k n]): for statistic s = 0,
   the mean, and s = 1 .. nprop, the quantile p[s - 1] (position p (n + 1)
   of the ordered replicate), result[5 s .. 5 s + 4] = the mean over the
   replicates, their standard deviation, the standard error, and the lower
   and upper limits for confidence percent by Student's t with r - 1
   degrees of freedom (NaN for confidence <= 0 or >= 100; spread and
   limits NaN for r = 1).  1 <= r, n <= 2147483647, r n <= 2^40,
   0 <= nprop <= 10^6, 0 <= p <= 1, y finite. */
VRAX_API int32_t VRAX_CALL vrax_lhs_replicates(int64_t r, int64_t n, const double *y, int32_t nprop,
                                               const double *p, double confidence, double *result);

/* ---- The risk toolkit -------------------------------------------------
   Double precision; matrices d x d with element (i, j) at c[i + j d];
   samples n x d with column j at x[j ldx], ldx >= n where d > 1, all
   values finite (else VRAX_EARG).  A correlation matrix is symmetric with
   a unit diagonal and entries in [-1, 1], none NaN (else VRAX_EARG). */

/* The nearest correlation matrix to c in the Frobenius norm (Higham's
   alternating projections); 1 <= d <= 100.  A positive semidefinite c comes
   back unchanged with *change = 0; otherwise *change = ||c - out||_F and a
   warning gives it. */
VRAX_API int32_t VRAX_CALL vrax_nearest_correlation(int32_t d, const double *c, double *out,
                                                    double *change);
/* Reorders each column of x in place, its values unchanged, so that the
   sample's Spearman matrix approaches target (Iman and Conover);
   0 <= n <= 2147483647, 1 <= d <= 100.  A target whose Pearson form is not
   semidefinite is repaired, with a warning.  No random draws. */
VRAX_API int32_t VRAX_CALL vrax_rank_correlate(int64_t n, int32_t d, double *x, int64_t ldx,
                                               const double *target);
/* Per input j, table[4 j .. 4 j + 3]: Spearman's rho with y, the
   standardised rank regression coefficient, the partial rank correlation
   coefficient, the contribution to variance; table[4 d]: the R^2 of the
   rank regression.  Midranks for ties; 0 <= n <= 2147483647,
   1 <= d <= 1000; the regression measures are NaN where n <= d + 1 or the
   ranks are collinear. */
VRAX_API int32_t VRAX_CALL vrax_sensitivity(int64_t n, int32_t d, const double *x, int64_t ldx,
                                            const double *y, double *table);

/* ---- Distributions -------------------------------------------------
   A law set up by one of the constructors below, which check its
   parameters (VRAX_EARG, nothing written, where they are outside the
   domain); then its functions on arrays, all in double precision, the same
   bits on every build.  The layout is fixed: kind is a VRAX_DIST_* code
   (0, a zero-filled struct, is no law: VRAX_ESTATE); p holds the
   parameters in the order of the constructor's arguments (PERT: low, mode,
   high, lambda; beta: a, b, low, high; Student's t: df, location, scale);
   truncated is 1 after vrax_dist_truncate, with lo, hi the limits and
   f_lo, s_lo, f_hi, s_hi the law's own F and 1 - F there; table and m are
   reserved (NULL, 0). */
enum {
  VRAX_DIST_UNIFORM = 1,
  VRAX_DIST_TRIANGULAR = 2,
  VRAX_DIST_PERT = 3,
  VRAX_DIST_NORMAL = 4,
  VRAX_DIST_LOGNORMAL = 5,
  VRAX_DIST_EXPONENTIAL = 6,
  VRAX_DIST_GAMMA = 7,
  VRAX_DIST_BETA = 8,
  VRAX_DIST_WEIBULL = 9,
  VRAX_DIST_STUDENT_T = 10,
  VRAX_DIST_POISSON = 11,
  VRAX_DIST_BINOMIAL = 12,
  VRAX_DIST_GEOMETRIC = 13
};
typedef struct vrax_dist {
  int32_t kind;
  int32_t truncated;
  double p[4];
  double lo, hi;
  double f_lo, s_lo, f_hi, s_hi;
  const double *table;
  int64_t m;
} vrax_dist;

/* low < high, both finite. */
VRAX_API int32_t VRAX_CALL vrax_dist_uniform(vrax_dist *d, double low, double high);
/* low <= mode <= high, low < high, all finite. */
VRAX_API int32_t VRAX_CALL vrax_dist_triangular(vrax_dist *d, double low, double mode, double high);
/* The beta law on [low, high] with shapes 1 + lambda (mode - low) / (high - low)
   and 1 + lambda (high - mode) / (high - low); lambda > 0 finite (4 is the
   classic PERT), low <= mode <= high, low < high. */
VRAX_API int32_t VRAX_CALL vrax_dist_pert(vrax_dist *d, double low, double mode, double high,
                                          double lambda);
/* sd > 0; mean, sd finite. */
VRAX_API int32_t VRAX_CALL vrax_dist_normal(vrax_dist *d, double mean, double sd);
/* ln X normal with meanlog, sdlog > 0. */
VRAX_API int32_t VRAX_CALL vrax_dist_lognormal(vrax_dist *d, double meanlog, double sdlog);
/* rate > 0 finite; mean 1 / rate. */
VRAX_API int32_t VRAX_CALL vrax_dist_exponential(vrax_dist *d, double rate);
/* shape > 0, scale > 0, finite. */
VRAX_API int32_t VRAX_CALL vrax_dist_gamma(vrax_dist *d, double shape, double scale);
/* a > 0, b > 0 on [low, high], low < high, all finite. */
VRAX_API int32_t VRAX_CALL vrax_dist_beta(vrax_dist *d, double a, double b, double low, double high);
/* F(x) = 1 - exp(-(x / scale)^shape); shape > 0, scale > 0, finite. */
VRAX_API int32_t VRAX_CALL vrax_dist_weibull(vrax_dist *d, double shape, double scale);
/* location + scale T, T Student's t with df > 0 (df may be +inf: the
   normal), scale > 0. */
VRAX_API int32_t VRAX_CALL vrax_dist_student_t(vrax_dist *d, double df, double location,
                                               double scale);
/* Laws of integers: the density is the mass at x (0 off the integers), F(x)
   = P(X <= x), ppf(u) the least k with F(k) >= u and isf(q) the least k with
   1 - F(k) <= q; not truncated.  Poisson: mean >= 0 finite; binomial:
   0 <= trials <= 2^53, 0 <= p <= 1; geometric: trials to the first
   success (1, 2, ...), 0 < p <= 1. */
VRAX_API int32_t VRAX_CALL vrax_dist_poisson(vrax_dist *d, double mean);
VRAX_API int32_t VRAX_CALL vrax_dist_binomial(vrax_dist *d, int64_t trials, double p);
VRAX_API int32_t VRAX_CALL vrax_dist_geometric(vrax_dist *d, double p);
/* The normal and the lognormal law with the 10th and 90th percentiles p10 < p90
   (0 < p10 for the lognormal). */
VRAX_API int32_t VRAX_CALL vrax_dist_normal_from_percentiles(vrax_dist *d, double p10, double p90);
VRAX_API int32_t VRAX_CALL vrax_dist_lognormal_from_percentiles(vrax_dist *d, double p10,
                                                                double p90);
/* The triangular (PERT with lambda) law with this mode whose 10th and 90th
   percentiles are p10 < p90, its limits solved for; VRAX_EARG with a report
   that says so where no such law exists. */
VRAX_API int32_t VRAX_CALL vrax_dist_triangular_from_percentiles(vrax_dist *d, double p10,
                                                                 double mode, double p90);
VRAX_API int32_t VRAX_CALL vrax_dist_pert_from_percentiles(vrax_dist *d, double p10, double mode,
                                                           double p90, double lambda);
/* The law truncated to [a, b] (a < b, either may be infinite; cut to the
   support, and to the previous truncation): VRAX_EARG where it has no mass
   there. */
VRAX_API int32_t VRAX_CALL vrax_dist_truncate(vrax_dist *d, double a, double b);
/* out[k] = the density, F, 1 - F of x[k]; the quantile of a probability
   x[k] (ppf) or of an upper-tail probability x[k] (isf), NaN outside
   [0, 1]; NaN for NaN.  0 <= n <= 2^62; out may be x. */
VRAX_API int32_t VRAX_CALL vrax_dist_pdf(const vrax_dist *d, int64_t n, const double *x, double *out);
VRAX_API int32_t VRAX_CALL vrax_dist_cdf(const vrax_dist *d, int64_t n, const double *x, double *out);
VRAX_API int32_t VRAX_CALL vrax_dist_sf(const vrax_dist *d, int64_t n, const double *x, double *out);
VRAX_API int32_t VRAX_CALL vrax_dist_ppf(const vrax_dist *d, int64_t n, const double *x, double *out);
VRAX_API int32_t VRAX_CALL vrax_dist_isf(const vrax_dist *d, int64_t n, const double *x, double *out);
/* The mean and standard deviation of the (untruncated) law; +inf or NaN
   where they do not exist (Student's t: NaN mean for df <= 1, sd +inf for
   1 < df <= 2); for a truncated law VRAX_EARG. */
VRAX_API int32_t VRAX_CALL vrax_dist_moments(const vrax_dist *d, double *mean, double *sd);
/* n values by inversion (kind 23 of the keyed generator, 2 values a
   block): the value's 64 bits b give t = top bit of b >> 11 and
   v = ((b >> 11) mod 2^52 + 1/2) 2^-53 in (0, 1/2); the value is ppf(v)
   for t = 0 and isf(v) for t = 1, so both tails keep their digits. */
VRAX_API int32_t VRAX_CALL vrax_dist_sample(const vrax_dist *d, vrax_gen *g, int64_t n, double *out);

#ifdef __cplusplus
}
#endif

#endif /* VRAX_H */
