/* Loads the library at run time, resolves three exports by name and calls
   them through pointers: load_host LIBRARY. */
#include <stdio.h>

#include "vraxdll.h" /* VRAX_CALL: __stdcall on 32-bit Windows, else nothing */

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* Opens the library named on the command line, looks up its exports and calls them only once all
   the lookups have succeeded. The casts from untyped addresses hide any mismatch from the
   compiler, so these pointer types must agree with the header in arguments and calling convention.
   Exit status 2 means a missing argument, 1 a failed load or lookup. */
typedef void(VRAX_CALL *SetSeedFn)(const int32_t *seed);
typedef float(VRAX_CALL *NormalFn)(const float *mean, const float *sd);
typedef float(VRAX_CALL *SpearFn)(const int16_t *n, const float *x, const float *y);

int main(int argc, char **argv) {
  SetSeedFn set_seed;
  NormalFn normal;
  SpearFn spear;
  const int32_t seed = 1;
  const float mean = 100.0f, sd = 10.0f;
  float x[5] = {1, 2, 3, 4, 5}, y[5] = {2.0f, 1.0f, 4.0f, 3.0f, 5.0f};
  const int16_t n = 5;
  if (argc < 2) {
    fprintf(stderr, "usage: load_host LIBRARY\n");
    return 2;
  }
#ifdef _WIN32
  HMODULE library = LoadLibraryA(argv[1]);
  if (library == NULL) return 1;
  set_seed = (SetSeedFn)(void *)GetProcAddress(library, "VRAXSETSEED");
  normal = (NormalFn)(void *)GetProcAddress(library, "VRAXNORMAL");
  spear = (SpearFn)(void *)GetProcAddress(library, "VRAXSPEAR");
#else
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) return 1;
  set_seed = (SetSeedFn)dlsym(library, "VRAXSETSEED");
  normal = (NormalFn)dlsym(library, "VRAXNORMAL");
  spear = (SpearFn)dlsym(library, "VRAXSPEAR");
#endif
  if (set_seed == NULL || normal == NULL || spear == NULL) return 1;

  set_seed(&seed);
  printf("normal(100, 10) from seed 1: %.7g\n", normal(&mean, &sd));
  /* The ranks differ by -1, 1, -1, 1, 0, so the squares sum to 4 and the coefficient is 1 - 6 x 4
     / (5 x 24) = 0.8. */
  printf("rank correlation: %.7g\n", spear(&n, x, y));
  return 0;
}
