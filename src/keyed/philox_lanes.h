// Philox4x32-10 in vector lanes: N consecutive blocks (j, kind, 0),
// j = j0 .. j0 + N - 1, one a lane, through the integer lanes of
// math/integer_lanes.h (four lanes with SSE2 on every build, eight with AVX2
// where the processor has it, chosen at run time).  The rounds are those of
// keyed/philox.h word for word: the 64-bit products of the even and of the
// odd lanes give each lane its low and high halves.  Every lane has the bits
// of the scalar form (tests/keyed/philox_lanes_test.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "keyed/blocks.h"
#include "keyed/philox.h"

namespace vrax::keyed {

// The widths first_blocks can run: 1 (the scalar form), 4 and, where the
// build compiles AVX2 code and the processor has it, 8.
int widest_philox_lanes();

// out[4 t .. 4 t + 3] = the words of block(key, j0 + t, kind, 0) for
// t < count, at the widest width (width 0) or at the given one (1, 4 or 8,
// which must be available; for the tests).  out needs no alignment.
void first_blocks(const Key& key, std::uint64_t j0, Kind kind, std::size_t count, std::uint32_t* out,
                  int width = 0);

// Uniform doubles straight from the lanes: out[2 t], out[2 t + 1] =
// a + width u with u from words (0, 1) and (2, 3) of block (j0 + t, kind, 0),
// the bits of the scalar form, for the first blocks t < count that the
// widest lanes take whole; returns how many (0 where eight lanes do not run).
std::size_t uniform_blocks(const Key& key, std::uint64_t j0, Kind kind, std::size_t count, double a, double width,
                           double* out);

// The width every later call of width 0 runs, process-wide (1, 4 or an
// available 8; 0 puts back the widest): the tests run the fills at each.
void set_philox_lanes(int width);

}  // namespace vrax::keyed
