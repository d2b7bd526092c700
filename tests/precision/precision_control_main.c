/* Runs a set of the DLL's computations under the default x87 control word,
   then again with the precision control set to 24 bits (single, as some
   graphics hosts leave it) and to 53 bits (double, the start-up value of
   some C run-times), and compares the results' bits: the library
   computes in SSE2, so the precision control must change nothing.  The
   Spearman sample is large enough that the 128-bit sums' conversion to
   double takes values of 2^63 and more.  Exits 1 on any difference. */
#include <float.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrax.h"
#include "vraxdll.h"

enum { SPEARMAN_N = 1400000, SMALL_N = 4001, NVAR = 3, NPROP = 5 };

typedef struct Results {
  double spearman;
  double statistics[15 * NVAR];
  double quantiles[NPROP];
  float spear_export;
  float stat_export[15 * NVAR];
  float normals[SMALL_N];
} Results;

static float *xs, *ys;
static double *xd;

/* Deterministic data from the library's own uniform fill. */
static void make_data(void) {
  vrax_stream s;
  float *noise = malloc(sizeof(float) * SPEARMAN_N);
  xs = malloc(sizeof(float) * SPEARMAN_N);
  ys = malloc(sizeof(float) * SPEARMAN_N);
  xd = malloc(sizeof(double) * SMALL_N * NVAR);
  if (!noise || !xs || !ys || !xd) exit(2);
  vrax_stream_init(&s, 12345);
  vrax_uniform(&s, SPEARMAN_N, 0.0f, 1.0f, xs);
  vrax_uniform(&s, SPEARMAN_N, 0.0f, 0.25f, noise);
  for (int i = 0; i < SPEARMAN_N; ++i) ys[i] = xs[i] + noise[i];
  for (int i = 0; i < SMALL_N * NVAR; ++i) xd[i] = (double)xs[i] * (1 + i % NVAR) + ys[i];
  free(noise);
}

static int check(const char *what, int32_t status) {
  if (status != VRAX_OK) fprintf(stderr, "%s: status %d\n", what, (int)status);
  return status == VRAX_OK;
}

static int compute(Results *r) {
  static const double p[NPROP] = {0.01, 0.25, 0.5, 0.9, 0.999};
  const int16_t n16 = 30000, nrow16 = 4000, nvar16 = NVAR, ldx16 = 4000;
  vrax_stream s;
  int ok = 1;
  memset(r, 0, sizeof *r);
  ok &= check("vrax_spearman", vrax_spearman(SPEARMAN_N, xs, ys, &r->spearman));
  ok &= check("vrax_statistics_f64", vrax_statistics_f64(SMALL_N, NVAR, xd, SMALL_N, 95.0, r->statistics));
  ok &= check("vrax_quantiles_f64", vrax_quantiles_f64(SMALL_N * NVAR, xd, NPROP, p, r->quantiles));
  r->spear_export = VRAXSPEAR(&n16, xs, ys);
  VRAXSTAT(&nrow16, &nvar16, xs, &ldx16, r->stat_export);
  vrax_stream_init(&s, 777);
  ok &= check("vrax_normal", vrax_normal(&s, SMALL_N, 10.0f, 2.0f, r->normals));
  return ok;
}

#define FIELD(name) {#name, offsetof(Results, name), sizeof(((Results *)0)->name)}
static const struct {
  const char *name;
  size_t offset, size;
} fields[] = {FIELD(spearman),     FIELD(statistics),  FIELD(quantiles),
              FIELD(spear_export), FIELD(stat_export), FIELD(normals)};

int main(void) {
  static const struct {
    const char *name;
    unsigned int control;
  } settings[] = {{"24-bit", _PC_24}, {"53-bit", _PC_53}};
  static Results reference, under;
  const unsigned int saved = _controlfp(0, 0);
  int failed = 0;
  make_data();
  if (!compute(&reference)) return 1;
  for (size_t k = 0; k < sizeof settings / sizeof settings[0]; ++k) {
    int ok;
    _controlfp(settings[k].control, _MCW_PC);
    ok = compute(&under);
    _controlfp(saved, _MCW_PC);
    if (!ok) return 1;
    for (size_t f = 0; f < sizeof fields / sizeof fields[0]; ++f) {
      if (memcmp((const char *)&reference + fields[f].offset, (const char *)&under + fields[f].offset,
                 fields[f].size) != 0) {
        printf("%s precision control: %s differs from the default's\n", settings[k].name, fields[f].name);
        failed = 1;
      }
    }
  }
  printf("spearman %.17g\n", reference.spearman);
  if (_controlfp(0, 0) != saved) {
    printf("control word not restored\n");
    failed = 1;
  }
  return failed;
}
