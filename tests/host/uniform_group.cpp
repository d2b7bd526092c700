// The uniform stream through the exports: seeds, the first deviates,
// triangular deviates and a long stream.
#include "host/host.h"

VRAX_HOST_GROUP(uniform) {
  const std::int32_t one = 1;
  api.VRAXSETSEED(&one);
  const float zero = 0.0f, unit = 1.0f, ten = 10.0f, twenty = 20.0f, half = 0.5f;
  for (int i = 1; i <= 5; ++i) out.real("VRAXUNIFORM(0,1) #" + std::to_string(i), api.VRAXUNIFORM(&zero, &unit));
  out.integer("VRAXGETSEED", api.VRAXGETSEED());
  // Reseeding rewinds the shared stream, so this deviate is built from the same first uniform as
  // #1 above.
  api.VRAXSETSEED(&one);
  out.real("VRAXUNIFORM(10,20)", api.VRAXUNIFORM(&ten, &twenty));
  api.VRAXSETSEED(&one);
  out.real("VRAXTRIANG(0,0.5,1)", api.VRAXTRIANG(&zero, &half, &unit));
  // Not reseeded, so this call carries on where the previous triangular deviate left the stream.
  out.real("VRAXTRIANG(0,0,1)", api.VRAXTRIANG(&zero, &zero, &unit));

  const std::int32_t seed = 20261222;
  api.VRAXSETSEED(&seed);
  out.begin_stream();
  // The mode splits the range at (1 + 3.5) / 10.75 = 0.419, so the stream exercises both sides of
  // the triangle.
  const float lo = -3.5f, hi = 7.25f, mode = 1.0f;
  for (int i = 0; i < 200000; ++i) {
    out.add(api.VRAXUNIFORM(&lo, &hi));
    out.add(api.VRAXTRIANG(&lo, &mode, &hi));
  }
  out.end_stream("200000 uniform and triangular pairs from seed 20261222");
  out.integer("VRAXGETSEED", api.VRAXGETSEED());
}
