// The keyed fills with a parameter per value: value k of an array fill has
// the bits of the scalar fill with value k's parameters at the same
// position, for every sampler and across the methods each one switches
// between; consecutive array fills equal one; a bad parameter is reported by
// its first element with nothing written and the generator unchanged.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vrax.h"

namespace {

constexpr int64_t kCount = 90;

// kCount values taken in turn from `values`, each `repeat` times.
template <class T>
std::vector<T> cycle(std::vector<T> values, int repeat) {
  std::vector<T> out;
  for (int64_t k = 0; k < kCount; ++k) out.push_back(values[static_cast<size_t>(k / repeat) % values.size()]);
  return out;
}

struct Row {
  const char* name;
  size_t size;
  // The scalar fill of one value with value k's parameters.
  std::function<int32_t(vrax_gen*, int64_t k, void*)> one;
  // The array fill of values from .. from + count - 1.
  std::function<int32_t(vrax_gen*, int64_t from, int64_t count, void*)> array;
};

using D = std::vector<double>;
using I = std::vector<int64_t>;

std::vector<Row> rows() {
  // Parameters that cross each sampler's switches of method: gamma's shapes
  // below 1 and its zero scale, Poisson's means below and above the
  // rejection's and the runs of its inversion table, binomial's
  // p above 1/2 and its trivial cases, t's infinite df.
  static const D a = cycle<double>({0, -3, 1e6}, 1), b = cycle<double>({1, 2, 1e6 + 0.5, 7}, 1);
  static const D mean = cycle<double>({0, 5, -1e3}, 2), sd = cycle<double>({1, 0, 0.25, 30}, 3);
  static const D shape = cycle<double>({2.5, 0.3, 1, 1e-3, 50}, 2), scale = cycle<double>({1, 3, 0, 1e300, 0.5}, 1);
  static const D df = cycle<double>({1, 0.5, 7, INFINITY, 300}, 1);
  static const D low = cycle<double>({0, -2}, 1), mode = cycle<double>({0.5, -2, 1}, 1),
                 high = cycle<double>({1, 4, 1}, 1), lambda = cycle<double>({4, 0.5, 12}, 1);
  static const D mu = cycle<double>({3, 0, 0.5, 1e5, 3, 9.99, 10, 1e12}, 1);
  // Poisson: a run of 40 equal means (the table from the start), then a
  // run of 20 and two means in turn (the table once a mean has been met 32
  // times).
  static const D runs = [] {
    D x = cycle<double>({3}, 1);
    for (int64_t k = 40; k < kCount; ++k) x[static_cast<size_t>(k)] = k < 60 ? 2.0 : (k % 3 == 0) ? 250.0 : 2.0;
    return x;
  }();
  static const I turns = cycle<int64_t>({20, 300}, 1);
  static const D third = cycle<double>({0.3}, 1);
  static const I trials = cycle<int64_t>({10, 0, 1000, int64_t{1} << 54, 40}, 1);
  static const D p = cycle<double>({0.3, 0.9, 0, 1, 0.02, 0.5}, 1);
  static const D q = cycle<double>({0.3, 1, 1e-9, 0.75}, 1), pz = cycle<double>({0.3, 0, 1, 0.999}, 1);
  static const I lo = cycle<int64_t>({0, -5, INT64_MIN, 7}, 1), hi = cycle<int64_t>({1, 5, INT64_MAX, 1000}, 1);
#define ROW1(NAME, T, P1)                                                                              \
  Row{#NAME, sizeof(T),                                                                               \
      [](vrax_gen* g, int64_t k, void* o) { return vrax_gen_##NAME(g, 1, P1[k], static_cast<T*>(o)); }, \
      [](vrax_gen* g, int64_t f, int64_t n, void* o) {                                                 \
        return vrax_gen_##NAME##_array(g, n, P1.data() + f, static_cast<T*>(o));                       \
      }}
#define ROW2(NAME, T, P1, P2)                                                                                 \
  Row{#NAME, sizeof(T),                                                                                      \
      [](vrax_gen* g, int64_t k, void* o) { return vrax_gen_##NAME(g, 1, P1[k], P2[k], static_cast<T*>(o)); }, \
      [](vrax_gen* g, int64_t f, int64_t n, void* o) {                                                        \
        return vrax_gen_##NAME##_array(g, n, P1.data() + f, P2.data() + f, static_cast<T*>(o));               \
      }}
  return {
      ROW2(uniform, double, a, b),
      ROW2(normal, double, mean, sd),
      ROW2(lognormal, double, mean, sd),
      ROW1(exponential, double, scale),
      ROW2(gamma, double, shape, scale),
      ROW2(beta, double, shape, lambda),
      ROW1(chisquare, double, shape),
      ROW1(student_t, double, df),
      ROW2(weibull, double, shape, scale),
      Row{"triangular", sizeof(double),
          [](vrax_gen* g, int64_t k, void* o) {
            return vrax_gen_triangular(g, 1, low[k], mode[k] < low[k] ? low[k] : mode[k], high[k] + 1,
                                       static_cast<double*>(o));
          },
          [](vrax_gen* g, int64_t f, int64_t n, void* o) {
            D m(mode.begin() + f, mode.begin() + f + n), h(high.begin() + f, high.begin() + f + n);
            for (int64_t k = 0; k < n; ++k) {
              if (m[k] < low[f + k]) m[k] = low[f + k];
              h[k] += 1;
            }
            return vrax_gen_triangular_array(g, n, low.data() + f, m.data(), h.data(), static_cast<double*>(o));
          }},
      Row{"pert", sizeof(double),
          [](vrax_gen* g, int64_t k, void* o) {
            return vrax_gen_pert(g, 1, low[k], mode[k] < low[k] ? low[k] : mode[k], high[k] + 1, lambda[k],
                                 static_cast<double*>(o));
          },
          [](vrax_gen* g, int64_t f, int64_t n, void* o) {
            D m(mode.begin() + f, mode.begin() + f + n), h(high.begin() + f, high.begin() + f + n);
            for (int64_t k = 0; k < n; ++k) {
              if (m[k] < low[f + k]) m[k] = low[f + k];
              h[k] += 1;
            }
            return vrax_gen_pert_array(g, n, low.data() + f, m.data(), h.data(), lambda.data() + f,
                                       static_cast<double*>(o));
          }},
      ROW1(poisson, int64_t, mu),
      Row{"poisson runs", sizeof(int64_t),
          [](vrax_gen* g, int64_t k, void* o) { return vrax_gen_poisson(g, 1, runs[k], static_cast<int64_t*>(o)); },
          [](vrax_gen* g, int64_t f, int64_t n, void* o) {
            return vrax_gen_poisson_array(g, n, runs.data() + f, static_cast<int64_t*>(o));
          }},
      ROW2(binomial, int64_t, trials, p),
      ROW2(binomial, int64_t, turns, third),
      ROW1(geometric, int64_t, q),
      ROW1(bernoulli, int32_t, pz),
      ROW2(integers, int64_t, lo, hi),
  };
#undef ROW1
#undef ROW2
}

vrax_gen at(uint64_t position) {
  vrax_gen g{};
  vrax_gen_init(&g, 0x5eed2027, 4);
  g.position = position;
  return g;
}

TEST(KeyedArray, EachValueIsTheScalarFillAtItsPosition) {
  constexpr uint64_t kStart = 5;  // not at a block's first value
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned char> whole(kCount * row.size), one(row.size);
    vrax_gen g = at(kStart);
    ASSERT_EQ(row.array(&g, 0, kCount, whole.data()), VRAX_OK);
    EXPECT_EQ(g.position, kStart + kCount);
    for (int64_t k = 0; k < kCount; ++k) {
      vrax_gen s = at(kStart + static_cast<uint64_t>(k));
      ASSERT_EQ(row.one(&s, k, one.data()), VRAX_OK);
      EXPECT_EQ(std::memcmp(one.data(), whole.data() + k * row.size, row.size), 0) << "value " << k;
    }
  }
}

TEST(KeyedArray, ConsecutiveFillsEqualOne) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned char> whole(kCount * row.size), parts(kCount * row.size);
    vrax_gen g = at(2);
    ASSERT_EQ(row.array(&g, 0, kCount, whole.data()), VRAX_OK);
    vrax_gen h = at(2);
    int64_t from = 0;
    for (const int64_t count : {1, 0, 6, 33, 50}) {
      ASSERT_EQ(row.array(&h, from, count, parts.data() + from * row.size), VRAX_OK);
      from += count;
    }
    ASSERT_EQ(from, kCount);
    EXPECT_EQ(h.position, g.position);
    EXPECT_EQ(whole, parts);
  }
}

// Text with its runs of spaces, line breaks and the report's " ***" margins
// as single spaces.
std::string words(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      c = ' ';
      if (text.compare(i + 1, 4, " ***") == 0) i += 4;
    }
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out.push_back(c);
  }
  return out;
}

std::string report() {
  char text[1024];
  vrax_error_text(text, sizeof text);
  return words(text);
}

TEST(KeyedArray, RefusalsNameTheFirstBadElementAndWriteNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  D one(40, 1.0), half(40, 0.5), bad(40, 1.0);
  bad[17] = -1;
  bad[30] = -2;
  D unfinite(40, 1.0);
  unfinite[3] = INFINITY;
  D nans(40, 0.5);
  nans[9] = nan;
  I small(40, 0), large(40, 5), negative(40, 3);
  large[21] = 0;
  negative[2] = -1;
  struct Case {
    const char* name;
    std::function<int32_t(vrax_gen*, int64_t, double*)> call;  // into out (as bytes)
    int32_t status;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"sd", [&](vrax_gen* g, int64_t n, double* o) { return vrax_gen_normal_array(g, n, one.data(), bad.data(), o); },
       VRAX_EARG, "sd[17] = -1.  sd[17] must not be negative."},
      {"mean", [&](vrax_gen* g, int64_t n, double* o) { return vrax_gen_normal_array(g, n, unfinite.data(), bad.data(), o); },
       VRAX_EARG, "mean[3] = "},
      {"shape", [&](vrax_gen* g, int64_t n, double* o) { return vrax_gen_gamma_array(g, n, bad.data(), one.data(), o); },
       VRAX_EARG, "shape[17] = -1.  shape[17] must be finite and greater than 0."},
      {"scale", [&](vrax_gen* g, int64_t n, double* o) { return vrax_gen_gamma_array(g, n, one.data(), bad.data(), o); },
       VRAX_EARG, "scale[17] = -1.  scale[17] must be finite and at least 0."},
      {"b", [&](vrax_gen* g, int64_t n, double* o) { return vrax_gen_beta_array(g, n, one.data(), bad.data(), o); },
       VRAX_EARG, "b[17] = -1."},
      {"lambda", [&](vrax_gen* g, int64_t n, double* o) {
         return vrax_gen_poisson_array(g, n, bad.data(), reinterpret_cast<int64_t*>(o)); },
       VRAX_EARG, "lambda[17] = -1.  lambda[17] must be at least 0 and at most 1e12."},
      {"p nan", [&](vrax_gen* g, int64_t n, double* o) {
         return vrax_gen_bernoulli_array(g, n, nans.data(), reinterpret_cast<int32_t*>(o)); },
       VRAX_EARG, "p[9]"},
      {"trials", [&](vrax_gen* g, int64_t n, double* o) {
         return vrax_gen_binomial_array(g, n, negative.data(), half.data(), reinterpret_cast<int64_t*>(o)); },
       VRAX_EARG, "trials[2] = -1.  trials[2] must be at least 0."},
      {"hi", [&](vrax_gen* g, int64_t n, double* o) {
         return vrax_gen_integers_array(g, n, small.data(), large.data(), reinterpret_cast<int64_t*>(o)); },
       VRAX_EARG, "lo[21] = 0 and hi[21] = 0.  lo must be less than hi."},
      {"mode", [&](vrax_gen* g, int64_t n, double* o) {
         return vrax_gen_triangular_array(g, n, one.data(), half.data(), one.data(), o); },
       VRAX_EARG, "low[0] = 1, mode[0] = 0.5"},
      {"null parameters", [&](vrax_gen* g, int64_t n, double* o) { return vrax_gen_normal_array(g, n, one.data(), nullptr, o); },
       VRAX_EARG, "sd"},
      // The parameters are checked before out.
      {"parameters before out", [&](vrax_gen* g, int64_t n, double*) {
         return vrax_gen_normal_array(g, n, one.data(), bad.data(), nullptr); },
       VRAX_EARG, "sd[17]"},
      {"null out", [&](vrax_gen* g, int64_t n, double*) {
         return vrax_gen_normal_array(g, n, one.data(), one.data(), nullptr); },
       VRAX_EARG, "out"},
      {"count", [&](vrax_gen* g, int64_t, double* o) { return vrax_gen_normal_array(g, -1, one.data(), bad.data(), o); },
       VRAX_ECOUNT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vrax_gen g = at(11);
    const vrax_gen before = g;
    std::vector<double> out(40, 12345.0);
    EXPECT_EQ(c.call(&g, 40, out.data()), c.status);
    EXPECT_NE(report().find(words(c.text)), std::string::npos) << report();
    EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0);
    EXPECT_EQ(out, std::vector<double>(40, 12345.0));
  }
  // A null generator, and n = 0 with null arrays.
  EXPECT_EQ(vrax_gen_normal_array(nullptr, 1, one.data(), one.data(), one.data()),
            vrax_gen_normal(nullptr, 1, 0.0, 1.0, one.data()));
  vrax_gen g = at(3);
  EXPECT_EQ(vrax_gen_gamma_array(&g, 0, nullptr, nullptr, nullptr), VRAX_OK);
  EXPECT_EQ(g.position, 3u);
}

}  // namespace
