// Sorting with permutation, empirical quantiles and histograms through the
// exports: the worked examples, then samples of the largest size with many
// equal keys, whose permutation depends on every step of the sort.
#include <cmath>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

// Sorts a small sample and prints both outputs with subscripts from 1. The outputs are sized
// before the call because the export writes into them through bare pointers. The count is an
// int16_t, so a sample may hold at most 32767 values.
void print_sort(const vrax_host::Api& api, vrax_host::Printer& out, const std::string& label,
                std::vector<float> ra) {
  const auto n = static_cast<std::int16_t>(ra.size());
  std::vector<float> rb(n);
  std::vector<std::int16_t> iperm(n);
  api.VRAXSORT(&n, ra.data(), rb.data(), iperm.data());
  for (int i = 0; i < n; ++i) {
    out.real(label + " RB(" + std::to_string(i + 1) + ")", rb[i]);
    out.integer(label + " IPERM(" + std::to_string(i + 1) + ")", iperm[i]);
  }
}

// Sets the seed before drawing, so the sample does not depend on where earlier calls left it. The
// seed parameter is a local copy whose address can be passed on.
std::vector<float> uniform_sample(const vrax_host::Api& api, std::int32_t seed, int n, float a, float b) {
  api.VRAXSETSEED(&seed);
  std::vector<float> x(n);
  for (float& v : x) v = api.VRAXUNIFORM(&a, &b);
  return x;
}

}  // namespace

VRAX_HOST_GROUP(sort_quantile_histogram) {
  print_sort(api, out, "sort 3 1 2", {3, 1, 2});
  print_sort(api, out, "sort -3 1 2", {-3, 1, 2});
  // Has only two magnitudes, 1 and 2, so IPERM shows how entries of equal magnitude are arranged.
  print_sort(api, out, "sort 2 -1 1 -2 1", {2, -1, 1, -2, 1});

  const std::int16_t largest = 32767;
  // Whole numbers from -40 to 40: about 400 copies of each absolute value.
  std::vector<float> ties = uniform_sample(api, 424242, largest, -40.5f, 40.5f);
  // In the default rounding mode halves go to even, so even an end point of 40.5 would become 40.
  // That leaves 81 whole numbers for 32767 draws, about 404 of each signed value.
  for (float& v : ties) v = std::nearbyint(v);
  std::vector<float> rb(largest);
  std::vector<std::int16_t> iperm(largest);
  api.VRAXSORT(&largest, ties.data(), rb.data(), iperm.data());
  out.begin_stream();
  for (int i = 0; i < largest; ++i) {
    out.add(rb[i]);
    out.add(static_cast<std::int32_t>(iperm[i]));
  }
  out.end_stream("VRAXSORT of 32767 whole numbers with ties, RB and IPERM");

  const std::vector<float> sample = uniform_sample(api, 777, largest, -5.0f, 15.0f);
  const std::vector<std::vector<float>> proportion_sets = {
      {0.1f, 0.25f, 0.75f, 0.9f}, {0.05f, 0.2f}, {0.85f, 0.95f, 0.999f}, {0.5f}};
  for (const auto& sorted_first : {false, true}) {
    std::vector<float> x = sample;
    if (sorted_first) {
      std::vector<std::int16_t> unused(largest);
      std::vector<float> positive(largest);
      // The sort orders by absolute value. Adding 5 moves the range from (-5, 15) to (0, 20),
      // where that order is also the numerical one. The shifted values stay in x, so the ordered
      // quantiles lie about 5 above the unordered ones.
      for (int i = 0; i < largest; ++i) positive[i] = x[i] + 5.0f;
      api.VRAXSORT(&largest, positive.data(), x.data(), unused.data());
    }
    for (const auto& qprop : proportion_sets) {
      const auto nqprop = static_cast<std::int16_t>(qprop.size());
      std::vector<float> q(nqprop);
      api.VRAXQTIL(&largest, x.data(), &nqprop, qprop.data(), q.data());
      for (int i = 0; i < nqprop; ++i)
        out.real(std::string(sorted_first ? "ordered" : "unordered") + " sample VRAXQTIL(" +
                     std::to_string(qprop[i]) + ")",
                 q[i]);
    }
  }

  const std::int16_t seven = 7, few = 6;
  const float worked[] = {0, 4, 10, 10.5f, -3, 1}, zero = 0, ten = 10;
  float div[7], tally[7];
  // The six observations include both bounds, 0 and 10, and a value beyond each, -3 and 10.5. The
  // count passed must match the array, and div and tally need one element per class.
  api.VRAXHIST(&few, worked, &zero, &ten, &seven, div, tally);
  for (int j = 0; j < 7; ++j) {
    out.real("VRAXHIST worked example DIV(" + std::to_string(j + 1) + ")", div[j]);
    out.real("VRAXHIST worked example TALLY(" + std::to_string(j + 1) + ")", tally[j]);
  }
  for (const std::int16_t k : {std::int16_t{10}, std::int16_t{30000}}) {
    // These bounds lie inside the sample's range of -5 to 15, so values fall outside at both ends.
    // About 26200 of the 32767 fall between them, so with 30000 classes many must be empty.
    const float xlo = -3.0f, xhi = 13.0f;
    std::vector<float> classes(k), counts(k);
    api.VRAXHIST(&largest, sample.data(), &xlo, &xhi, &k, classes.data(), counts.data());
    out.begin_stream();
    for (int j = 0; j < k; ++j) {
      out.add(classes[j]);
      out.add(counts[j]);
    }
    out.end_stream("VRAXHIST of 32767 uniforms on (-3, 13] in " + std::to_string(k) + " classes, DIV and TALLY");
  }
}
