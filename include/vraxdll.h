/*
 * vraxdll.h - the public interface of VRAXDLL, random sampling and summary
 * statistics for Monte-Carlo hosts.
 *
 * Every argument is passed by reference (the address of the value or of the
 * first array element).  REAL is a 32-bit float, INTEGER a 32-bit signed
 * integer and every count or array size a 16-bit signed integer.  Arrays are
 * stored column by column.  On 32-bit Windows the exports use the stdcall
 * convention; elsewhere the platform's C convention.
 *
 * The library keeps all of its state in static storage and has no locks: a
 * host must never have two calls in progress at once.  Errors are never
 * returned: a bad argument prints a report on standard output and ends the
 * process with exit status 0 (see docs/).
 */
#ifndef VRAXDLL_H
#define VRAXDLL_H

#include <stdint.h>

/* The version of the library and of this header (vrax.h carries the same
   as VRAX_VERSION_*). */
#define VRAXDLL_VERSION_MAJOR 1
#define VRAXDLL_VERSION_MINOR 1
#define VRAXDLL_VERSION_PATCH 0
#define VRAXDLL_VERSION_STRING "1.1.0"

#if defined(_WIN32) && !defined(_WIN64)
#define VRAX_CALL __stdcall
#else
#define VRAX_CALL
#endif

#if defined(VRAX_BUILDING_LIBRARY) && !defined(_WIN32)
#define VRAX_API __attribute__((visibility("default")))
#else
#define VRAX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 1: one beta(PIN, QIN) deviate in (0, 1). */
VRAX_API float VRAX_CALL VRAXBETA(const float *PIN, const float *QIN);
/* Ordinal 2: largest change of six summary statistics between X(1..N-M) and
   X(1..N), in standard deviations of the partial sample. */
VRAX_API float VRAX_CALL VRAXCNVERR(const int16_t *M, const int16_t *N, const float *X);
/* Ordinal 3: a correlated pair of normal deviates into Z1, Z2; returns 1. */
VRAX_API int32_t VRAX_CALL VRAXCRNORMAL(const float *XMEAN1, const float *SD1,
                                        const float *XMEAN2, const float *SD2,
                                        const float *CORR, float *Z1, float *Z2);
/* Ordinal 4: number of trials up to and including the first success. */
VRAX_API int32_t VRAX_CALL VRAXGEOMETRIC(const float *P);
/* Ordinal 5: the current seed (a clock seed is put in force if none is). */
VRAX_API int32_t VRAX_CALL VRAXGETSEED(void);
/* Ordinal 6: histogram of K classes (first and last open-ended). */
VRAX_API void VRAX_CALL VRAXHIST(const int16_t *NOBS, const float *X, const float *XLO,
                                 const float *XHI, const int16_t *K, float *DIV,
                                 float *TALLY);
/* Ordinal 7: one lognormal deviate with arithmetic mean XMEAN and s.d. SD. */
VRAX_API float VRAX_CALL VRAXLOGNORMAL(const float *XMEAN, const float *SD);
/* Ordinal 8: one normal deviate XMEAN + SD * Z. */
VRAX_API float VRAX_CALL VRAXNORMAL(const float *XMEAN, const float *SD);
/* Ordinal 9: empirical quantiles Q(1..NQPROP) of X for proportions QPROP. */
VRAX_API void VRAX_CALL VRAXQTIL(const int16_t *NOBS, const float *X, const int16_t *NQPROP,
                                 const float *QPROP, float *Q);
/* Ordinal 10: 1..2147483646 sets the seed, 0 takes a clock seed, other
   values are ignored. */
VRAX_API void VRAX_CALL VRAXSETSEED(const int32_t *ISEED);
/* Ordinal 11: RB = RA ordered by absolute value, RB(I) = RA(IPERM(I)). */
VRAX_API void VRAX_CALL VRAXSORT(const int16_t *N, const float *RA, float *RB, int16_t *IPERM);
/* Ordinal 12: Spearman's rank correlation of X and Y, corrected for ties. */
VRAX_API float VRAX_CALL VRAXSPEAR(const int16_t *N, const float *X, const float *Y);
/* Ordinal 13: fifteen statistics per variable into STAT (15 x NVAR). */
VRAX_API void VRAX_CALL VRAXSTAT(const int16_t *NROW, const int16_t *NVAR, const float *X,
                                 const int16_t *LDX, float *STAT);
/* Ordinal 14: one triangular deviate, lower limit A, mode C, upper limit B. */
VRAX_API float VRAX_CALL VRAXTRIANG(const float *A, const float *C, const float *B);
/* Ordinal 15: one uniform deviate A + (B - A) * U, U in (0, 1). */
VRAX_API float VRAX_CALL VRAXUNIFORM(const float *A, const float *B);
/* Ordinal 16: 1 with probability P, else 0. */
VRAX_API int32_t VRAX_CALL VRAXYESNO(const float *P);

#ifdef __cplusplus
}
#endif

#endif /* VRAXDLL_H */
