// The same bits on every build: each reduction's results on fixed samples
// (drawn by the fills, which are the same everywhere), hashed and compared
// with the hash of the native build, so that the 32-bit and 64-bit DLLs'
// runs of this test check them against it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "modern_test.h"

namespace vrax::testing {
namespace {

// A running hash: each add continues from the state the last one left, so the order of the calls
// counts as much as their data.
class Hash {
 public:
  // Hashes the bytes in memory, so -0 and +0, or two NaNs with different bits, give different
  // hashes.
  template <class T>
  void add(const T* v, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(v);
    for (std::size_t i = 0; i < n * sizeof(T); ++i) h_ = (h_ ^ p[i]) * 0x100000001B3u;
  }
  // With the status in the hash, a call that starts or stops failing changes the final value.
  void status(std::int32_t s) { add(&s, 1); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325u;
};

TEST(ReductionBits, AreThoseOfTheNativeBuild) {
  vrax_stream s = stream_at(2027);
  const std::int64_t n = 50000;
  std::vector<float> x(static_cast<std::size_t>(2 * n)), big(300000);
  ASSERT_EQ(vrax_normal(&s, n, 100.0f, 3.0f, x.data()), VRAX_OK);
  ASSERT_EQ(vrax_lognormal(&s, n, 2.0f, 1.5f, x.data() + n), VRAX_OK);
  ASSERT_EQ(vrax_uniform(&s, static_cast<std::int64_t>(big.size()), -1.0f, 1.0f, big.data()), VRAX_OK);
  for (std::size_t i = 0; i < x.size(); i += 997) x[i] = std::nanf("");
  for (std::size_t i = 5; i < big.size(); i += 101) big[i] = i % 2 ? 0.0f : -0.0f;
  const std::vector<double> xd(x.begin(), x.end()), bigd(big.begin(), big.end());
  const double p[7] = {0.001, 0.1, 0.25, 0.5, 0.75, 0.9, 0.999};

  Hash h;
  double stat[30], q[7], rho, measure;
  std::vector<std::int64_t> counts(100), perm(x.size());
  std::vector<float> sorted(x.size());
  std::vector<double> sortedd(x.size());
  h.status(vrax_statistics(n, 2, x.data(), n, 95.0, stat));
  h.add(stat, 30);
  h.status(vrax_statistics_f64(2 * n - 1, 1, xd.data() + 1, 2 * n - 1, 99.0, stat));
  h.add(stat, 15);
  h.status(vrax_histogram(n - 1, x.data() + 1, 100, 90.0f, 110.0f, counts.data()));
  h.add(counts.data(), counts.size());
  h.status(vrax_histogram_f64(n - 1, xd.data() + n + 1, 100, 0.0, 30.0, counts.data()));
  h.add(counts.data(), counts.size());
  h.status(vrax_quantiles(2 * n, x.data(), 7, p, q));
  h.add(q, 7);
  h.status(vrax_quantiles(static_cast<std::int64_t>(big.size()), big.data(), 7, p, q));
  h.add(q, 7);
  h.status(vrax_quantiles_f64(static_cast<std::int64_t>(bigd.size()), bigd.data(), 7, p, q));
  h.add(q, 7);
  h.status(vrax_sort(2 * n, x.data(), sorted.data(), perm.data()));
  h.add(sorted.data(), sorted.size());
  h.add(perm.data(), perm.size());
  h.status(vrax_sort_f64(2 * n, xd.data(), sortedd.data(), perm.data()));
  h.add(perm.data(), perm.size());
  h.status(vrax_spearman(n, x.data(), x.data() + n, &rho));
  h.add(&rho, 1);
  h.status(vrax_spearman_f64(n, xd.data(), bigd.data(), &rho));
  h.add(&rho, 1);
  h.status(vrax_convergence(1000, n, x.data(), &measure));
  h.add(&measure, 1);
  h.status(vrax_convergence_f64(100, n, xd.data() + n, &measure));
  h.add(&measure, 1);
  EXPECT_EQ(h.value(), 0xdacdd47ee22e96f8u) << std::hex << "0x" << h.value();
}

}  // namespace
}  // namespace vrax::testing
