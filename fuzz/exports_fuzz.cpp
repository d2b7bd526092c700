// Every export with arbitrary arguments, several calls per input in any
// order, with storage refused from an input-chosen request on.  Arrays are
// allocated with exactly the documented number of elements, so that the
// sanitizer sees any access outside them; inputs must come back unchanged,
// storage must all be given back, and results must be of the documented
// kind.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vraxdll.h"

namespace {

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

// An array of exactly n elements on the heap (n = 0 gives a block that may
// not be touched at all).
template <class T>
struct Exact {
  // `new T[n]` leaves float and int16 elements uninitialised, so an output array has no known
  // contents until the export fills it.
  explicit Exact(std::size_t n) : size(n), data(new T[n]) {}
  Exact(const std::vector<T>& values) : Exact(values.size()) {
    std::copy(values.begin(), values.end(), data.get());
  }
  // Compares bytes, not values, so a NaN matches itself and -0.0 differs from 0.0. The size test
  // guards memcmp against an empty vector, whose data() may be null.
  bool same_as(const std::vector<T>& values) const {
    return values.size() == size &&
           (size == 0 || std::memcmp(values.data(), data.get(), size * sizeof(T)) == 0);
  }
  std::size_t size;
  std::unique_ptr<T[]> data;
};

// A negative count gives arrays of no elements, while the export still receives the count as read:
// -4 is passed as -4 with blocks that hold nothing.
std::size_t elements(std::int16_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// The limits may come in either order. A NaN x fails both comparisons, so it counts as outside.
bool within(float x, float a, float b) { return x >= std::min(a, b) && x <= std::max(a, b); }

void set_seed(Bytes& in) {
  const std::int32_t seed = in.integer();
  VRAXSETSEED(&seed);
}

void get_seed(Bytes&) {
  const std::int32_t seed = VRAXGETSEED();
  // This must hold whatever set_seed passed earlier in the same input, values such as 0 or
  // INT32_MIN included.
  check(seed >= 1 && seed <= 2147483646, "VRAXGETSEED returned a value that is no seed");
}

void uniform(Bytes& in) {
  const float a = in.real(), b = in.real();
  const float x = VRAXUNIFORM(&a, &b);
  // With an infinite or NaN limit there is no interval to test, so such a call is judged by the
  // sanitizer and the storage check alone.
  if (std::isfinite(a) && std::isfinite(b))
    check(within(x, a, b), "VRAXUNIFORM outside its limits");
}

void triangular(Bytes& in) {
  const float a = in.real(), c = in.real(), b = in.real();
  const float x = VRAXTRIANG(&a, &c, &b);
  // The bounds are claimed only for a proper triangle. With a = 2, c = 1, b = 3 the test a <= c
  // fails and the deviate is not judged.
  if (std::isfinite(a) && std::isfinite(b) && a < b && a <= c && c <= b)
    check(x >= a && x <= b, "VRAXTRIANG outside its limits");
}

void normal(Bytes& in) {
  const float mean = in.real(), sd = in.real();
  // The deviate is dropped because no range can be claimed for it.
  VRAXNORMAL(&mean, &sd);
}

void lognormal(Bytes& in) {
  const float mean = in.real(), sd = in.real();
  // Written as a negated comparison so that a NaN deviate passes; `>= 0` would reject it.
  check(!(VRAXLOGNORMAL(&mean, &sd) < 0.0f), "a negative lognormal deviate");
}

void beta(Bytes& in) {
  const float p = in.real(), q = in.real();
  const float y = VRAXBETA(&p, &q);
  check(!(y < 0.0f || y > 1.0f), "a beta deviate outside [0, 1]");
}

void geometric(Bytes& in) {
  const float p = in.real();
  check(VRAXGEOMETRIC(&p) >= 1, "a geometric deviate below 1");
}

void yes_no(Bytes& in) {
  const float p = in.real();
  const std::int32_t y = VRAXYESNO(&p);
  check(y == 0 || y == 1, "a yes/no deviate other than 0 or 1");
}

void correlated_pair(Bytes& in) {
  float p[5];
  for (float& v : p) v = in.real();
  Exact<float> z1(1), z2(1);
  check(VRAXCRNORMAL(&p[0], &p[1], &p[2], &p[3], &p[4], z1.data.get(), z2.data.get()) == 1,
        "VRAXCRNORMAL returned other than 1");
}

void histogram(Bytes& in) {
  const std::int16_t nobs = in.count(), k = in.count();
  const float xlo = in.real(), xhi = in.real();
  // At most 64 values are read and then repeated, so a count of 32767 does not use up the input
  // meant for later calls.
  const std::vector<float> values = in.reals(elements(nobs), 64);
  Exact<float> x(values), div(elements(k)), tally(elements(k));
  VRAXHIST(&nobs, x.data.get(), &xlo, &xhi, &k, div.data.get(), tally.data.get());
  check(x.same_as(values), "VRAXHIST changed X");
  // Whole counts of at most 32767 observations add exactly in double, so the comparison below
  // needs no tolerance.
  double total = 0.0;
  for (std::size_t j = 0; j < tally.size; ++j) total += tally.data[j];
  check(total == nobs, "the class counts do not add up to NOBS");
}

void quantiles(Bytes& in) {
  const std::int16_t nobs = in.count(), nqprop = in.count();
  const std::vector<float> values = in.reals(elements(nobs), 64);
  const std::vector<float> proportions = in.reals(elements(nqprop), 8);
  Exact<float> x(values), qprop(proportions), q(elements(nqprop));
  VRAXQTIL(&nobs, x.data.get(), &nqprop, qprop.data.get(), q.data.get());
  check(x.same_as(values) && qprop.same_as(proportions), "VRAXQTIL changed X or QPROP");
}

void sort(Bytes& in) {
  const std::int16_t n = in.count();
  const std::vector<float> values = in.reals(elements(n), 64);
  Exact<float> ra(values), rb(elements(n));
  Exact<std::int16_t> iperm(elements(n));
  VRAXSORT(&n, ra.data.get(), rb.data.get(), iperm.data.get());
  check(ra.same_as(values), "VRAXSORT changed RA");
  std::vector<bool> seen(elements(n), false);
  for (std::size_t i = 0; i < elements(n); ++i) {
    const int p = iperm.data[i];
    // The range is tested before `seen` is indexed. N entries in 1..N without a repeat are a
    // permutation: for N = 3, IPERM 3, 1, 2 marks seen[2], seen[0], seen[1].
    check(p >= 1 && p <= n && !seen[p - 1], "IPERM is not a permutation of 1..N");
    seen[p - 1] = true;
    check(std::memcmp(&rb.data[i], &values[p - 1], sizeof(float)) == 0, "RB(I) differs from RA(IPERM(I))");
  }
}

void spearman(Bytes& in) {
  const std::int16_t n = in.count();
  const std::vector<float> xv = in.reals(elements(n), 64), yv = in.reals(elements(n), 64);
  Exact<float> x(xv), y(yv);
  const float rho = VRAXSPEAR(&n, x.data.get(), y.data.get());
  check(x.same_as(xv) && y.same_as(yv), "VRAXSPEAR changed X or Y");
  // A NaN or infinite coefficient is let through; the margin above 1 allows for float rounding.
  if (std::isfinite(rho)) check(std::fabs(rho) <= 1.000001f, "a rank correlation outside [-1, 1]");
}

// X of LDX x NVAR elements, at most this many.
constexpr std::size_t kLargestX = std::size_t{1} << 20;
constexpr std::int16_t kMostVariables = 300;
// Compared with == after the call, so it has to be an ordinary number: a NaN would never equal
// itself.
constexpr float kUnwritten = -7777.0f;

void statistics(Bytes& in) {
  const std::int16_t nrow = in.count(), ldx = in.count();
  // Each variable costs two inverse distributions; the largest counts are
  // the bad-input sweep's business.
  std::int16_t nvar = std::min(in.count(), kMostVariables);
  // Lowers nvar until LDX x NVAR fits: ldx = 32767 with nvar = 300 asks for 9830100 elements, so
  // nvar becomes 1048576 / 32767 = 32. The division cannot be by zero, since the product exceeded
  // the limit.
  if (elements(ldx) * elements(nvar) > kLargestX) nvar = static_cast<std::int16_t>(kLargestX / elements(ldx));
  const std::vector<float> values = in.reals(elements(ldx) * elements(nvar), 64);
  Exact<float> x(values);
  Exact<float> stat(std::vector<float>(15 * elements(nvar), kUnwritten));
  VRAXSTAT(&nrow, &nvar, x.data.get(), &ldx, stat.data.get());
  check(x.same_as(values), "VRAXSTAT changed X");
  // STAT is stored by columns of 15, so STAT(15, J) for the one-based J = j + 1 is at index 15 * j
  // + 14.
  for (std::size_t j = 0; j < elements(nvar); ++j)
    check(stat.data[15 * j + 14] == kUnwritten, "VRAXSTAT wrote STAT(15, J)");
}

void convergence(Bytes& in) {
  const std::int16_t m = in.count(), n = in.count();
  const std::vector<float> values = in.reals(elements(n), 64);
  Exact<float> x(values);
  check(!(VRAXCNVERR(&m, &n, x.data.get()) < 0.0f), "a negative convergence measure");
  check(x.same_as(values), "VRAXCNVERR changed X");
}

using Call = void (*)(Bytes&);
// The position in this table decides which export an input byte selects, so adding or moving an
// entry changes what saved inputs do.
constexpr Call kExports[] = {
    set_seed,  get_seed,  uniform, triangular,      normal,    lognormal, beta,
    geometric, yes_no,    correlated_pair,          histogram, quantiles, sort,
    spearman,  statistics, convergence,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  const std::uint8_t refuse = in.byte();
  // First bytes 224..255 refuse storage from request 0..31 on: 230 grants requests 0 to 5 and
  // refuses from 6. Smaller bytes refuse none.
  if (refuse >= 224) session.refuse_storage_from(refuse - 224);
  // An export that ends the process throws out of this loop, so the rest of the input is not used
  // and the checks after that call are skipped.
  session.run([&] {
    while (!in.empty()) {
      kExports[in.byte() % std::size(kExports)](in);
      check(session.blocks_outstanding() == 0, "an export returned holding storage");
    }
  });
  return 0;
}
