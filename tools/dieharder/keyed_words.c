/* keyed_words MODE [SEED] [N]: writes the raw 32-bit words of vrax_gen_bits
   to standard output, in the machine's byte order, for dieharder's raw
   input (-g 200).  N words, or without end if N is absent or 0.
     one          stream 0 of SEED, words in order
     substreams   streams 0, 1, 2, 3 of SEED, interleaved word by word
     seeds        stream 0 of seeds SEED, SEED+1, SEED+2, SEED+3,
                  interleaved word by word
   The default seed is 20270104. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrax.h"

enum { LANES = 4, CHUNK = 4096 };

static int usage(void) {
  fputs("usage: keyed_words one|substreams|seeds [SEED] [N]\n", stderr);
  return 2;
}

int main(int argc, char **argv) {
  if (argc < 2 || argc > 4) return usage();
  int lanes;
  int by_seed = 0;
  int planted = 0;
  if (strcmp(argv[1], "one") == 0) {
    lanes = 1;
  } else if (strcmp(argv[1], "planted") == 0) {
    lanes = 1;
    planted = 1;
  } else if (strcmp(argv[1], "substreams") == 0) {
    lanes = LANES;
  } else if (strcmp(argv[1], "seeds") == 0) {
    lanes = LANES;
    by_seed = 1;
  } else {
    return usage();
  }
  uint64_t seed = argc > 2 ? strtoull(argv[2], NULL, 0) : 20270104u;
  uint64_t left = argc > 3 ? strtoull(argv[3], NULL, 0) : 0;
  int forever = left == 0;

  vrax_gen gens[LANES];
  for (int k = 0; k < lanes; ++k) {
    if (vrax_gen_init(&gens[k], by_seed ? seed + (uint64_t)k : seed,
                      by_seed ? 0u : (uint32_t)k) != 0) {
      fputs("keyed_words: vrax_gen_init failed\n", stderr);
      return 1;
    }
  }
  static uint32_t lane[LANES][CHUNK];
  static uint32_t out[LANES * CHUNK];
  while (forever || left > 0) {
    for (int k = 0; k < lanes; ++k) {
      if (vrax_gen_bits(&gens[k], CHUNK, lane[k]) != 0) {
        fputs("keyed_words: vrax_gen_bits failed\n", stderr);
        return 1;
      }
    }
    for (int j = 0; j < CHUNK; ++j)
      for (int k = 0; k < lanes; ++k) out[j * lanes + k] = lane[k][j];
    if (planted)
      for (int j = 0; j < CHUNK; j += 4) out[j + 3] = out[j];
    size_t count = (size_t)CHUNK * (size_t)lanes;
    if (!forever && left < count) count = (size_t)left;
    if (fwrite(out, sizeof out[0], count, stdout) != count) {
      /* dieharder closes the pipe when it is done: that is the end. */
      return errno == EPIPE ? 0 : 1;
    }
    if (!forever) left -= count;
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
