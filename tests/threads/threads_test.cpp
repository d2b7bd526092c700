// The modern interface from many threads at once: eight threads each make a
// fixed mix of fills and reductions, errors and warnings among them, on
// streams of their own, while a ninth runs the sixteen exports (the only
// thread that calls them).  Every thread's statuses, results and error texts
// must be, bit for bit, those of the same calls made one thread after
// another.  The threads run first, on a library that no call has set up
// yet, so that the first uses of every routine overlap; tools/build.sh tsan
// builds this test under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "vrax.h"
#include "vraxdll.h"

namespace {

// What a thread's calls gave, in order: statuses, the bits of every result,
// the error texts.
class Log {
 public:
  template <class T>
  void values(const T* v, std::size_t n) {
    const auto* b = reinterpret_cast<const unsigned char*>(v);
    bytes_.insert(bytes_.end(), b, b + n * sizeof(T));
  }
  template <class T>
  void value(T v) {
    values(&v, 1);
  }
  void status(std::int32_t s) {
    value(s);
    std::string text(vrax_error_text(nullptr, 0), '\0');
    vrax_error_text(text.data(), text.size() + 1);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  bool operator==(const Log&) const = default;
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
};

// Thread t's calls: fills from a stream keyed by t, reductions of what they
// drew, and calls that fail or warn.
Log modern_calls(int t) {
  Log log;
  vrax_stream s{0};
  log.status(vrax_stream_from_key(&s, 1000 + static_cast<std::uint64_t>(t)));
  for (int round = 0; round < 3; ++round) {
    const std::int64_t n = 2000 + 500 * t + 100 * round;
    std::vector<float> a(static_cast<std::size_t>(n)), b(a.size());
    std::vector<std::int32_t> k(a.size());
    log.status(vrax_normal(&s, n, 10.0f + t, 2.0f, a.data()));
    log.status(vrax_lognormal(&s, n, 3.0f, 1.0f, b.data()));
    log.values(a.data(), a.size());
    log.values(b.data(), b.size());
    log.status(vrax_triangular(&s, n, 0.0f, 1.0f, 3.0f, b.data()));
    log.status(vrax_geometric(&s, n, 0.3f, k.data()));
    log.status(vrax_yes_no(&s, n, 0.6f, k.data()));
    log.values(k.data(), k.size());
    log.status(vrax_correlated_normals(&s, n, 0.0f, 1.0f, 5.0f, 2.0f, 0.7f, a.data(), b.data()));
    log.status(vrax_stream_jump(&s, -(n / 3)));
    log.value(s.state);
    a[7] = b[11] = std::numeric_limits<float>::quiet_NaN();

    double stat[30], q[5], rho, measure;
    const double p[5] = {0.01, 0.25, 0.5, 0.75, 0.99};
    std::vector<std::int64_t> counts(50), perm(a.size());
    std::vector<float> sorted(a.size());
    log.status(vrax_statistics(n / 2, 2, a.data(), n / 2, 95.0, stat));
    log.values(stat, 30);
    const std::vector<double> ad(a.begin(), a.end());
    log.status(vrax_statistics_f64(n, 1, ad.data(), n, 90.0, stat));
    log.values(stat, 15);
    log.status(vrax_histogram(n, b.data(), 50, -3.0f, 13.0f, counts.data()));  // a NaN: rejected
    log.status(vrax_histogram_f64(n - 8, ad.data() + 8, 50, -3.0, 13.0, counts.data()));
    log.values(counts.data(), counts.size());
    log.status(vrax_quantiles(n, a.data(), 5, p, q));
    log.values(q, 5);
    log.status(vrax_sort(n, b.data(), sorted.data(), perm.data()));
    log.values(perm.data(), perm.size());
    log.status(vrax_spearman(n, a.data(), b.data(), &rho));
    log.value(rho);
    log.status(vrax_convergence(n / 10, n, b.data(), &measure));
    log.value(measure);

    // Errors and warnings, each with its report.
    const float constant[4] = {2, 2, 2, 2};
    const double bad_p[1] = {1.0};
    vrax_stream zero{0};
    log.status(vrax_uniform(&s, -1, 0.0f, 1.0f, a.data()));
    log.status(vrax_normal(&zero, 1, 0.0f, 1.0f, a.data()));
    log.status(vrax_geometric(&s, 1, 1.5f, k.data()));
    log.status(vrax_statistics(4, 1, constant, 4, 95.0, stat));
    log.values(stat, 15);
    log.status(vrax_statistics(4, 1, constant, 4, 100.0, stat));
    log.status(vrax_statistics(4, 1, constant, 2, 95.0, stat));
    log.status(vrax_histogram(4, constant, 2, 0.0f, 1.0f, counts.data()));
    log.status(vrax_quantiles(4, constant, 1, bad_p, q));
    log.status(vrax_convergence(1, 4, constant, &measure));
    log.value(measure);
  }
  // One sample large enough for the quantiles' radix selection.
  std::vector<double> big(300000);
  log.status(vrax_stream_from_key(&s, 77 + static_cast<std::uint64_t>(t)));
  std::vector<float> f(big.size());
  log.status(vrax_uniform(&s, static_cast<std::int64_t>(f.size()), -1.0f, 1.0f, f.data()));
  for (std::size_t i = 0; i < f.size(); ++i) big[i] = f[i];
  const double p[4] = {0.1, 0.25, 0.75, 0.9};
  double q[4];
  log.status(vrax_quantiles_f64(static_cast<std::int64_t>(big.size()), big.data(), 4, p, q));
  log.values(q, 4);
  return log;
}

// The sixteen exports, from one thread: draws, and statistics of them.
Log legacy_calls() {
  Log log;
  const std::int32_t seed = 4711;
  VRAXSETSEED(&seed);
  std::vector<float> x(1000), y(x.size());
  const float a = 0.0f, b = 1.0f, mean = 5.0f, sd = 2.0f, shape = 2.0f, prob = 0.4f;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = VRAXNORMAL(&mean, &sd);
      y[i] = x[i] + VRAXUNIFORM(&a, &b) + VRAXBETA(&shape, &shape) + static_cast<float>(VRAXGEOMETRIC(&prob));
    }
    log.values(x.data(), x.size());
    log.values(y.data(), y.size());
    const std::int16_t n = 1000, one = 1, k = 20, nq = 3, m = 100;
    float stat[15], div[20], tally[20], q[3], rb[1000];
    std::int16_t perm[1000];
    const float lo = 0.0f, hi = 10.0f, p[3] = {0.1f, 0.5f, 0.9f};
    VRAXSTAT(&n, &one, x.data(), &n, stat);
    log.values(stat, 14);
    VRAXHIST(&n, x.data(), &lo, &hi, &k, div, tally);
    log.values(tally, 20);
    VRAXQTIL(&n, y.data(), &nq, p, q);
    log.values(q, 3);
    VRAXSORT(&n, y.data(), rb, perm);
    log.values(perm, 1000);
    log.value(VRAXSPEAR(&n, x.data(), y.data()));
    log.value(VRAXCNVERR(&m, &n, y.data()));
    log.value(VRAXGETSEED());
  }
  return log;
}

constexpr int kThreads = 8;

TEST(Threads, ConcurrentCallsGiveTheBitsOfSerialOnes) {
  std::vector<Log> concurrent(kThreads + 1);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&concurrent, t] { concurrent[t] = modern_calls(t); });
    threads.emplace_back([&concurrent] { concurrent[kThreads] = legacy_calls(); });
    for (std::thread& thread : threads) thread.join();
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(modern_calls(t) == concurrent[t]) << "thread " << t;
  EXPECT_TRUE(legacy_calls() == concurrent[kThreads]) << "the exports' thread";
  EXPECT_GT(concurrent[0].size(), 100000u);
}

}  // namespace
