// The sampling exports through the loaded library: the first deviates from
// seed 1 and long streams of every export over a range of parameters, each
// followed by the seed it leaves, so that every build must agree on every
// deviate and on the uniforms consumed.
#include <cstdlib>

#include "host/host.h"

namespace {

// The exports take their arguments by address, so this wrapper lets callers pass a plain number.
void seed(const vrax_host::Api& api, std::int32_t value) { api.VRAXSETSEED(&value); }

// "NAME(a,b,...) x COUNT", each parameter in the fewest digits that give it
// back as a float.
std::string label(const char* name, std::initializer_list<float> parameters, int count) {
  std::string text = std::string(name) + "(";
  for (float p : parameters) {
    char digits[32];
    // Nine significant digits always identify a float, so the loop ends with a text that reads
    // back exactly. For 0.5000001f six digits give "0.5", which reads back as a different float,
    // and seven give "0.5000001".
    for (int precision = 6; precision <= 9; ++precision) {
      std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(p));
      if (std::strtof(digits, nullptr) == p) break;
    }
    // The text ends in '(' only before the first parameter, so commas appear just between
    // parameters.
    if (text.back() != '(') text += ',';
    text += digits;
  }
  return text + ") x " + std::to_string(count);
}

}  // namespace

VRAX_HOST_GROUP(distributions) {
  // Named constants are needed because each argument is passed by address.
  const float f100 = 100, f10 = 10, f1 = 1, f2 = 2, f3 = 3, f20 = 20, f05 = 0.5f, f03 = 0.3f, f07 = 0.7f;
  seed(api, 1);
  out.real("VRAXNORMAL(100,10)", api.VRAXNORMAL(&f100, &f10));
  seed(api, 1);
  out.real("VRAXLOGNORMAL(1,1)", api.VRAXLOGNORMAL(&f1, &f1));
  seed(api, 1);
  out.real("VRAXBETA(2,3)", api.VRAXBETA(&f2, &f3));
  out.integer("VRAXGETSEED", api.VRAXGETSEED());
  seed(api, 1);
  out.integer("VRAXGEOMETRIC(0.5)", api.VRAXGEOMETRIC(&f05));
  seed(api, 1);
  // The seed is set once before the loop, so these are five successive draws, not the same one
  // repeated.
  for (int i = 1; i <= 5; ++i) out.integer("VRAXYESNO(0.3) #" + std::to_string(i), api.VRAXYESNO(&f03));
  seed(api, 1);
  for (int i = 1; i <= 5; ++i) out.integer("VRAXYESNO(0.7) #" + std::to_string(i), api.VRAXYESNO(&f07));
  seed(api, 1);
  float z1 = 0, z2 = 0;
  // The call writes z1 and z2 and returns a separate integer, so it must come before the lines
  // that print them.
  out.integer("VRAXCRNORMAL(10,2,20,3,0.5)", api.VRAXCRNORMAL(&f10, &f2, &f20, &f3, &f05, &z1, &z2));
  out.real("Z1", z1);
  out.real("Z2", z2);

  const struct {
    float a, b;
  } normal[] = {{0, 1}, {-3.5f, 0.25f}, {1e4f, -7}}, lognormal[] = {{1, 1}, {3, 1.2f}, {0.01f, 0.001f}};
  for (const auto& c : normal) {
    // Each parameter set restarts from the same seed, so the streams differ only through their
    // parameters.
    seed(api, 20261222);
    out.begin_stream();
    for (int i = 0; i < 200000; ++i) out.add(api.VRAXNORMAL(&c.a, &c.b));
    // The count in the label is written by hand and must follow the loop bound. The line also
    // prints the number of values actually added.
    out.end_stream(label("VRAXNORMAL", {c.a, c.b}, 200000));
    out.integer("VRAXGETSEED", api.VRAXGETSEED());
  }
  for (const auto& c : lognormal) {
    seed(api, 20261222);
    out.begin_stream();
    for (int i = 0; i < 200000; ++i) out.add(api.VRAXLOGNORMAL(&c.a, &c.b));
    out.end_stream(label("VRAXLOGNORMAL", {c.a, c.b}, 200000));
    out.integer("VRAXGETSEED", api.VRAXGETSEED());
  }

  const struct {
    float pin, qin;
  } beta[] = {{2, 3},       {5, 5},      {0.5f, 0.5f}, {0.3f, 0.3f}, {0.2f, 0.45f}, {0.5f, 2},
              {2, 0.5f},    {1, 3},      {3, 1},       {1, 1},       {1.5f, 10},    {300, 200},
              {0.05f, 0.9f}, {0.7f, 8.5f}};
  // The pairs cover parameters below, at and above 1, mirrored pairs such as (0.5, 2) and (2,
  // 0.5), and a large pair, (300, 200).
  for (const auto& c : beta) {
    seed(api, 777);
    out.begin_stream();
    for (int i = 0; i < 100000; ++i) out.add(api.VRAXBETA(&c.pin, &c.qin));
    out.end_stream(label("VRAXBETA", {c.pin, c.qin}, 100000));
    out.integer("VRAXGETSEED", api.VRAXGETSEED());
  }

  // For 1e-9f and 1e-20f the float difference 1 - p rounds to exactly 1, so these cases expose a
  // computation that relies on that difference.
  for (float p : {0.5f, 0.1f, 0.9f, 0.001f, 1e-9f, 1e-20f}) {
    seed(api, 4242);
    out.begin_stream();
    for (int i = 0; i < 100000; ++i) out.add(api.VRAXGEOMETRIC(&p));
    out.end_stream(label("VRAXGEOMETRIC", {p}, 100000));
  }
  // 0.5 and 0.5000001 test the two sides of one half, only two floats apart.
  for (float p : {0.3f, 0.7f, 0.5f, 0.5000001f, 0.999f, 1e-6f}) {
    seed(api, 4242);
    out.begin_stream();
    for (int i = 0; i < 100000; ++i) out.add(api.VRAXYESNO(&p));
    out.end_stream(label("VRAXYESNO", {p}, 100000));
  }

  const struct {
    float m1, s1, m2, s2, corr;
  } pairs[] = {{10, 2, 20, 3, 0.5f}, {0, 1, 0, 1, -0.9f}, {5, 0, -5, 2, 0}, {1, 3, 2, -4, 1}};
  // The sets include correlations of 0 and 1, a zero second value and a negative fourth one.
  for (const auto& c : pairs) {
    seed(api, 99);
    out.begin_stream();
    for (int i = 0; i < 100000; ++i) {
      // Adds three values per call, so the line reports 300000 values although its label counts
      // 100000 calls. The result is added first, then the two outputs the call has just written.
      out.add(api.VRAXCRNORMAL(&c.m1, &c.s1, &c.m2, &c.s2, &c.corr, &z1, &z2));
      out.add(z1);
      out.add(z2);
    }
    out.end_stream(label("VRAXCRNORMAL", {c.m1, c.s1, c.m2, c.s2, c.corr}, 100000));
    out.integer("VRAXGETSEED", api.VRAXGETSEED());
  }

  // All exports interleaved on one stream.
  seed(api, 31);
  out.begin_stream();
  // There is no reseeding inside the loop: each export continues from the seed left by the one
  // before, so a change in the uniforms used by one shifts the draws that follow. Nine values per
  // round give 450000 in the checksum.
  for (int i = 0; i < 50000; ++i) {
    out.add(api.VRAXNORMAL(&f100, &f10));
    out.add(api.VRAXBETA(&f05, &f2));
    out.add(api.VRAXYESNO(&f03));
    out.add(api.VRAXLOGNORMAL(&f3, &f2));
    out.add(api.VRAXGEOMETRIC(&f03));
    out.add(api.VRAXCRNORMAL(&f1, &f2, &f3, &f1, &f07, &z1, &z2));
    out.add(z1);
    out.add(z2);
    out.add(api.VRAXBETA(&f2, &f3));
  }
  out.end_stream("all sampling exports interleaved x 50000");
  out.integer("VRAXGETSEED", api.VRAXGETSEED());
}
