/* vraxsim: a Monte-Carlo study of a project's cost.  The inputs are drawn
   with the library's sixteen exports; the cost is reduced by the exports up
   to their 16-bit counts and by the modern interface (vrax.h) beyond.
   Options are read, the stream seeded, the inputs drawn, the cost reduced,
   and the report printed. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "keyed.h"
#include "report.h"
#include "study.h"
#include "vraxdll.h"

enum { EXIT_USAGE = 2 };

/* The keyed generator's longest run: 10^8 iterations where the address
   space holds them, 10^7 in a 32-bit process. */
#if UINTPTR_MAX > 0xFFFFFFFFu
#define KEYED_MAX_ITERATIONS 100000000L
#define KEYED_LIMIT_TEXT "100000000"
#else
#define KEYED_MAX_ITERATIONS 10000000L
#define KEYED_LIMIT_TEXT "10000000"
#endif


static const char usage[] =
    "usage: vraxsim [--seed N] [--iterations N] [--tolerance X] [--svg FILE]\n"
    "               [--generator lehmer|keyed] [--sampling random|lhs] [--replicates R]\n"
    "               [--correlations FILE]\n";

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
    "  --generator G   lehmer: the sixteen exports' stream (the default);\n"
    "                  keyed: the keyed generator, input k on stream k of the\n"
    "                  seed, up to " KEYED_LIMIT_TEXT " iterations; memory about 200\n"
    "                  bytes an iteration up to 10^7 (250 with --correlations),\n"
    "                  62 at 10^8 (6.3 GB)\n"
    "  --sampling S    random (the default) or lhs: R Latin hypercube designs\n"
    "                  mapped through the inputs' quantile functions, their\n"
    "                  spread in place of the convergence table; implies keyed\n"
    "  --replicates R  designs of an lhs run, 2 to 1000 dividing the iterations\n"
    "                  (default 10)\n"
    "  --correlations FILE\n"
    "                  rank correlations among the inputs, one 'NAME NAME VALUE'\n"
    "                  line a pair, names as the report prints them, others 0\n"
    "                  (the exchange rates' own unless listed); implies keyed\n"
    "  --help          print this text\n"
    "\n"
    "With the keyed generator the report adds the rank regression measures and\n"
    "the SVG a tornado chart.  The same seed and the same iterations give the\n"
    "same report on every build.\n";

enum { GENERATOR_DEFAULT = 0, GENERATOR_LEHMER = 1, GENERATOR_KEYED = 2 };

typedef struct {
  int32_t seed;        /* 0: take the seed from the clock */
  int32_t iterations;
  float tolerance;
  const char *svg;
  int generator;
  const char *iterations_text; /* NULL: the default count */
  KeyedPlan plan;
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
  o->generator = GENERATOR_DEFAULT;
  o->iterations_text = NULL;
  o->plan.sampling = SAMPLING_RANDOM;
  o->plan.replicates = 10;
  o->plan.correlated = 0;
  keyed_default_targets(&o->plan);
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
        strcmp(name, "--tolerance") != 0 && strcmp(name, "--svg") != 0 &&
        strcmp(name, "--generator") != 0 && strcmp(name, "--sampling") != 0 &&
        strcmp(name, "--replicates") != 0 && strcmp(name, "--correlations") != 0) {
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
      if (!whole(value, MIN_ITERATIONS, KEYED_MAX_ITERATIONS, &v)) v = 0;
      o->iterations = (int32_t)v; /* checked below, once the generator is known */
      o->iterations_text = value;
    } else if (strcmp(name, "--tolerance") == 0) {
      double v;
      if (!fraction(value, &v)) return fail("--tolerance must be a number above 0 and below 1", value);
      o->tolerance = (float)v;
    } else if (strcmp(name, "--generator") == 0) {
      if (strcmp(value, "lehmer") == 0) {
        o->generator = GENERATOR_LEHMER;
      } else if (strcmp(value, "keyed") == 0) {
        o->generator = GENERATOR_KEYED;
      } else {
        return fail("--generator must be lehmer or keyed", value);
      }
    } else if (strcmp(name, "--sampling") == 0) {
      if (strcmp(value, "random") == 0) {
        o->plan.sampling = SAMPLING_RANDOM;
      } else if (strcmp(value, "lhs") == 0) {
        o->plan.sampling = SAMPLING_LHS;
      } else {
        return fail("--sampling must be random or lhs", value);
      }
    } else if (strcmp(name, "--replicates") == 0) {
      long v;
      if (!whole(value, 2, 1000, &v)) return fail("--replicates must be a whole number from 2 to 1000", value);
      o->plan.replicates = (int32_t)v;
    } else if (strcmp(name, "--correlations") == 0) {
      if (*value == '\0') return fail("--correlations needs a file name", NULL);
      if (o->plan.correlated) return fail("--correlations is given twice", NULL);
      if (!keyed_read_correlations(value, &o->plan)) return 0;
    } else {
      if (*value == '\0') return fail("--svg needs a file name", NULL);
      o->svg = value;
    }
  }
  /* Latin hypercube sampling and correlations imply the keyed generator. */
  if (o->plan.sampling == SAMPLING_LHS || o->plan.correlated) {
    if (o->generator == GENERATOR_LEHMER) {
      return fail("--sampling lhs and --correlations need the keyed generator", NULL);
    }
    o->generator = GENERATOR_KEYED;
  }
  if (o->iterations_text != NULL) {
    if (o->generator != GENERATOR_KEYED && (o->iterations == 0 || o->iterations > MAX_ITERATIONS)) {
      return fail("--iterations must be a whole number from 100 to 10000000", o->iterations_text);
    }
    if (o->iterations == 0) {
      return fail("--iterations must be a whole number from 100 to " KEYED_LIMIT_TEXT
                  " with the keyed generator", o->iterations_text);
    }
  }
  if (o->plan.sampling == SAMPLING_LHS && o->iterations % o->plan.replicates != 0) {
    return fail("--iterations must be a multiple of --replicates with --sampling lhs", NULL);
  }
  return 1;
}

/* A run of the keyed generator: the sample, the reductions of study.c, the
   keyed measures, and the report. */
static int run_keyed(const Options *options, RunInfo *run, FILE *svg) {
  Sample sample;
  static Results results;
  static KeyedResults extra;
  int ok;
  run->plan = &options->plan;
  run->extra = &extra;
  run->final_state = 0;
  if (!keyed_simulate((uint64_t)run->seed, options->iterations, &options->plan, &sample, &extra)) {
    if (sample.sample == NULL) {
      fprintf(stderr, "vraxsim: cannot obtain the %.0f bytes of memory for %d iterations\n",
              keyed_bytes(options->iterations, &options->plan), (int)options->iterations);
    }
    study_release(&sample);
    if (svg != NULL) fclose(svg);
    return 1;
  }
  ok = study_reduce(&sample, &results) && keyed_reduce(&sample, &options->plan, &extra);
  if (ok) report_print(stdout, run, &sample, &results);
  if (ok && svg != NULL) {
    ok = svg_write(svg, run, &sample, &results);
    if (!ok) fprintf(stderr, "vraxsim: cannot write %s: %s\n", options->svg, strerror(errno));
    svg = NULL;
  }
  if (svg != NULL) fclose(svg);
  study_release(&sample);
  return ok ? 0 : 1;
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
  run.plan = NULL;
  run.extra = NULL;
  if (options.generator == GENERATOR_KEYED) return run_keyed(&options, &run, svg);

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
