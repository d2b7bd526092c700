/* vraxsim: a Monte-Carlo study of a project's cost.  The inputs are drawn
   with the library's sixteen exports; the cost is reduced by the exports up
   to their 16-bit counts and by the modern interface (vrax.h) beyond.
   Options are read, the stream seeded, the inputs drawn, the cost reduced,
   and the report printed. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "report.h"
#include "study.h"
#include "vraxdll.h"

enum { EXIT_USAGE = 2 };

static const char usage[] =
    "usage: vraxsim [--seed N] [--iterations N] [--tolerance X] [--svg FILE]\n";

static const char help[] =
    "Simulates the cost of a project whose duration, productivity, crew cost,\n"
    "material price, equipment hire, exchange rates and risk delay are uncertain,\n"
    "and reports the statistics, quantiles and histogram of the cost, the inputs\n"
    "ranked by their rank correlation with it, and the convergence of the run.\n"
    "\n"
    "  --seed N        start the random stream from N (1 to 2147483646);\n"
    "                  without it the seed comes from the clock and is printed\n"
    "  --iterations N  number of iterations, 100 to 10000000 (default 5000)\n"
    "  --tolerance X   convergence tolerance in standard deviations, above 0 and\n"
    "                  below 1 (default 0.02)\n"
    "  --svg FILE      also write the histogram and the convergence curve as SVG\n"
    "  --help          print this text\n"
    "\n"
    "The same seed and the same iterations give the same report on every build.\n";

typedef struct {
  int32_t seed;        /* 0: take the seed from the clock */
  int32_t iterations;
  float tolerance;
  const char *svg;
} Options;

static int fail(const char *message, const char *value) {
  fprintf(stderr, "vraxsim: %s", message);
  if (value != NULL) fprintf(stderr, " (got '%s')", value);
  fprintf(stderr, "\n%s", usage);
  return 0;
}

static int whole(const char *text, long low, long high, long *value) {
  char *end;
  long v;
  errno = 0;
  v = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < low || v > high) return 0;
  *value = v;
  return 1;
}

static int fraction(const char *text, double *value) {
  char *end;
  double v;
  errno = 0;
  v = strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !(v > 0.0 && v < 1.0)) return 0;
  *value = v;
  return 1;
}

/* Returns 1 to run, 0 on a bad command line, -1 after --help. */
static int parse(int argc, char **argv, Options *o) {
  int i;
  o->seed = 0;
  o->iterations = 5000;
  o->tolerance = 0.02f;
  o->svg = NULL;
  for (i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    const char *value = NULL;
    const char *eq = strchr(arg, '=');
    char name[32];
    size_t length = eq != NULL ? (size_t)(eq - arg) : strlen(arg);
    if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
      fputs(usage, stdout);
      fputs("\n", stdout);
      fputs(help, stdout);
      return -1;
    }
    if (strncmp(arg, "--", 2) != 0 || length >= sizeof name) return fail("unknown argument", arg);
    memcpy(name, arg, length);
    name[length] = '\0';
    if (strcmp(name, "--seed") != 0 && strcmp(name, "--iterations") != 0 &&
        strcmp(name, "--tolerance") != 0 && strcmp(name, "--svg") != 0) {
      return fail("unknown option", arg);
    }
    if (eq != NULL) {
      value = eq + 1;
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      fprintf(stderr, "vraxsim: %s needs a value\n%s", name, usage);
      return 0;
    }
    if (strcmp(name, "--seed") == 0) {
      long v;
      if (!whole(value, 1, 2147483646L, &v)) {
        return fail("--seed must be a whole number from 1 to 2147483646", value);
      }
      o->seed = (int32_t)v;
    } else if (strcmp(name, "--iterations") == 0) {
      long v;
      if (!whole(value, MIN_ITERATIONS, MAX_ITERATIONS, &v)) {
        return fail("--iterations must be a whole number from 100 to 10000000", value);
      }
      o->iterations = (int32_t)v;
    } else if (strcmp(name, "--tolerance") == 0) {
      double v;
      if (!fraction(value, &v)) return fail("--tolerance must be a number above 0 and below 1", value);
      o->tolerance = (float)v;
    } else {
      if (*value == '\0') return fail("--svg needs a file name", NULL);
      o->svg = value;
    }
  }
  return 1;
}

int main(int argc, char **argv) {
  Options options;
  RunInfo run;
  Sample sample;
  static Results results;
  FILE *svg = NULL;
  const int parsed = parse(argc, argv, &options);
  if (parsed <= 0) return parsed < 0 ? 0 : EXIT_USAGE;
  /* The picture's file is opened before the study runs, so that a path that
     cannot be written fails at once, not after the whole run.  Binary mode:
     the same bytes on every platform. */
  if (options.svg != NULL && (svg = fopen(options.svg, "wb")) == NULL) {
    fprintf(stderr, "vraxsim: cannot write %s: %s\n", options.svg, strerror(errno));
    return 1;
  }

  /* Seed 0 puts a clock seed in force; either way the seed in force is
     printed, so that the run can be repeated. */
  VRAXSETSEED(&options.seed);
  run.seed = VRAXGETSEED();
  run.clock_seed = options.seed == 0;
  run.tolerance = options.tolerance;

  if (!study_simulate(options.iterations, &sample)) {
    fprintf(stderr, "vraxsim: cannot obtain the %.0f bytes of memory for %d iterations\n",
            (double)sizeof(float) * COLUMN_COUNT * options.iterations, (int)options.iterations);
    if (svg != NULL) fclose(svg);
    return 1;
  }
  run.final_state = VRAXGETSEED();
  if (!study_reduce(&sample, &results)) {
    study_release(&sample);
    if (svg != NULL) fclose(svg);
    return 1;
  }
  report_print(stdout, &run, &sample, &results);
  if (svg != NULL && !svg_write(svg, &run, &sample, &results)) {
    fprintf(stderr, "vraxsim: cannot write %s: %s\n", options.svg, strerror(errno));
    study_release(&sample);
    return 1;
  }
  study_release(&sample);
  return 0;
}
