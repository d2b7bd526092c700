/* A host that declares the exports itself, as a foreign-function host
   does, without the library's header: every argument an address, counts
   16-bit, arrays by their first element, the stdcall convention on 32-bit
   Windows, and the exports resolved by ordinal there (by name elsewhere).
   byref_host LIBRARY */
#include <stdint.h>
#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
#if !defined(_WIN64)
#define BYREF_CALL __stdcall /* the callee removes its arguments */
#endif
#else
#include <dlfcn.h>
#endif
#ifndef BYREF_CALL
#define BYREF_CALL
#endif

/* Ordinal 10: VRAXSETSEED(ISEED: 32-bit integer) */
typedef void(BYREF_CALL *SetSeedFn)(int32_t *iseed);
/* Ordinal 16: VRAXYESNO(P: real) -> 32-bit integer */
typedef int32_t(BYREF_CALL *YesNoFn)(float *p);
/* Ordinal 6: VRAXHIST(NOBS: 16-bit, X: real array, XLO, XHI: real,
   K: 16-bit, DIV, TALLY: real arrays of K) */
typedef void(BYREF_CALL *HistFn)(int16_t *nobs, float *x, float *xlo, float *xhi, int16_t *k,
                                 float *div, float *tally);
/* Ordinal 11: VRAXSORT(N: 16-bit, RA: real array, RB: real array,
   IPERM: 16-bit array) */
typedef void(BYREF_CALL *SortFn)(int16_t *n, float *ra, float *rb, int16_t *iperm);

static void *resolve(void *library, const char *name, int ordinal) {
#if defined(_WIN32)
  (void)name;
  return (void *)GetProcAddress((HMODULE)library, MAKEINTRESOURCEA(ordinal));
#else
  (void)ordinal;
  return dlsym(library, name);
#endif
}

int main(int argc, char **argv) {
  int32_t seed = 2024;
  float p = 0.25f, x[6] = {0.0f, 0.5f, 2.0f, 2.1f, 10.0f, 10.5f}, xlo = 0.0f, xhi = 10.0f;
  float div[7], tally[7], ra[4] = {-3.0f, 1.0f, 2.5f, -0.5f}, rb[4];
  int16_t nobs = 6, k = 7, n = 4, iperm[4];
  int i, yes = 0;
  void *library;
  SetSeedFn set_seed;
  YesNoFn yes_no;
  HistFn hist;
  SortFn sort;
  if (argc < 2) return 2;
#if defined(_WIN32)
  library = (void *)LoadLibraryA(argv[1]);
#else
  library = dlopen(argv[1], RTLD_NOW);
#endif
  if (library == NULL) return 1;
  set_seed = (SetSeedFn)resolve(library, "VRAXSETSEED", 10);
  yes_no = (YesNoFn)resolve(library, "VRAXYESNO", 16);
  hist = (HistFn)resolve(library, "VRAXHIST", 6);
  sort = (SortFn)resolve(library, "VRAXSORT", 11);
  if (!set_seed || !yes_no || !hist || !sort) return 1;

  set_seed(&seed);
  for (i = 0; i < 1000; ++i) yes += yes_no(&p);
  printf("yes in %d of 1000 trials\n", yes);

  hist(&nobs, x, &xlo, &xhi, &k, div, tally);
  for (i = 0; i < k; ++i) printf("class %d: mark %g, count %g\n", i + 1, div[i], tally[i]);

  sort(&n, ra, rb, iperm); /* by absolute value: RB(I) = RA(IPERM(I)) */
  for (i = 0; i < n; ++i) printf("RB(%d) = %g = RA(%d)\n", i + 1, rb[i], iperm[i]);
  return 0;
}
