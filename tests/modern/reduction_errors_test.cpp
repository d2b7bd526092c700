// The reductions' errors: the status of each condition, nothing written to
// the outputs, storage that cannot be obtained, and, where the export
// rejects the same argument, the export's own report as the text.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "modern_test.h"
#include "support/library_test.h"
#include "vraxdll.h"

namespace vrax::testing {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kTwoTo31 = INT64_C(2147483648);
constexpr std::uint64_t kGuard = 0xDEADBEEFDEADBEEFu;

// Outputs of room for 64 values of each kind, filled with a guard.
struct Outputs {
  // The three arrays take 512 + 512 + 256 = 1280 bytes with no padding between or after them.
  // untouched() compares whole objects byte by byte and relies on this; a new member that brings
  // padding would put indeterminate bytes into the comparison.
  double d[64];
  std::int64_t i[64];
  float f[64];
  // The guard is copied in as bytes because an assignment would convert the number to double or
  // float and lose the pattern.
  Outputs() {
    for (int k = 0; k < 64; ++k) {
      std::memcpy(&d[k], &kGuard, 8);
      std::memcpy(&i[k], &kGuard, 8);
      std::memcpy(&f[k], &kGuard, 4);
    }
  }
  // Compares bits, not values, against a newly filled object, so even a NaN or a zero of either
  // sign stored in one element is noticed.
  bool untouched() const {
    const Outputs fresh;
    return std::memcmp(this, &fresh, sizeof fresh) == 0;
  }
};

class ReductionErrorsTest : public LibraryTest {};

// Eight values serve every shape used below: one sample of 8, the first 4 alone, or two variables
// of 4 rows with ldx 4.
const float kX[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const double kXd[8] = {1, 2, 3, 4, 5, 6, 7, 8};
// The NaN is second, behind a valid value, so a histogram that counted while it was still checking
// would already have changed its first results.
const float kWithNaN[4] = {1, kNaNf, 3, 4};
const double kP[2] = {0.25, 0.75};

TEST_F(ReductionErrorsTest, ErrorsWriteNothing) {
  const double bad_p[3] = {0.5, 1.0, 0.25};
  const double nan_p[1] = {kNaN};
  const struct {
    const char* name;
    std::int32_t status;
    std::function<std::int32_t(Outputs&)> call;
  } cases[] = {
      {"statistics: no rows", VRAX_ECOUNT, [](Outputs& o) { return vrax_statistics(0, 1, kX, 1, 95, o.d); }},
      {"statistics: 2^31 rows", VRAX_ECOUNT, [](Outputs& o) { return vrax_statistics(kTwoTo31, 1, kX, kTwoTo31, 95, o.d); }},
      {"statistics: no variables", VRAX_ECOUNT, [](Outputs& o) { return vrax_statistics(4, 0, kX, 4, 95, o.d); }},
      {"statistics: ldx below nrow", VRAX_EARG, [](Outputs& o) { return vrax_statistics(4, 2, kX, 3, 95, o.d); }},
      {"statistics: ldx 0", VRAX_EARG, [](Outputs& o) { return vrax_statistics(4, 1, kX, 0, 95, o.d); }},
      {"statistics: ldx far below", VRAX_EARG, [](Outputs& o) { return vrax_statistics(4, 1, kX, INT64_MIN, 95, o.d); }},
      {"statistics: confidence 100", VRAX_EARG, [](Outputs& o) { return vrax_statistics(4, 1, kX, 4, 100, o.d); }},
      {"statistics: confidence NaN", VRAX_EARG, [](Outputs& o) { return vrax_statistics(4, 1, kX, 4, kNaN, o.d); }},
      {"statistics: confidence infinite", VRAX_EARG,
       [](Outputs& o) { return vrax_statistics(4, 1, kX, 4, HUGE_VAL, o.d); }},
      {"statistics: null x", VRAX_EARG, [](Outputs& o) { return vrax_statistics(4, 1, nullptr, 4, 95, o.d); }},
      {"statistics: null stat", VRAX_EARG, [](Outputs&) { return vrax_statistics(4, 1, kX, 4, 95, nullptr); }},
      {"statistics f64: no rows", VRAX_ECOUNT, [](Outputs& o) { return vrax_statistics_f64(-1, 1, kXd, 1, 95, o.d); }},
      {"statistics f64: confidence 1000", VRAX_EARG,
       [](Outputs& o) { return vrax_statistics_f64(8, 1, kXd, 8, 1000, o.d); }},
      {"histogram: no values", VRAX_ECOUNT, [](Outputs& o) { return vrax_histogram(0, kX, 5, 0, 1, o.i); }},
      {"histogram: 2^31 values", VRAX_ECOUNT, [](Outputs& o) { return vrax_histogram(kTwoTo31, kX, 5, 0, 1, o.i); }},
      {"histogram: two classes", VRAX_EARG, [](Outputs& o) { return vrax_histogram(8, kX, 2, 0, 1, o.i); }},
      {"histogram: negative classes", VRAX_EARG, [](Outputs& o) { return vrax_histogram(8, kX, -4, 0, 1, o.i); }},
      {"histogram: equal limits", VRAX_EARG, [](Outputs& o) { return vrax_histogram(8, kX, 5, 1, 1, o.i); }},
      {"histogram: NaN limit", VRAX_EARG, [](Outputs& o) { return vrax_histogram(8, kX, 5, kNaNf, 1, o.i); }},
      {"histogram: a NaN value", VRAX_EARG, [](Outputs& o) { return vrax_histogram(4, kWithNaN, 5, 0, 9, o.i); }},
      {"histogram: null x", VRAX_EARG, [](Outputs& o) { return vrax_histogram(8, nullptr, 5, 0, 1, o.i); }},
      {"histogram: null counts", VRAX_EARG, [](Outputs&) { return vrax_histogram(8, kX, 5, 0, 1, nullptr); }},
      {"histogram f64: reversed limits", VRAX_EARG,
       [](Outputs& o) { return vrax_histogram_f64(8, kXd, 5, 2.0, 1.0, o.i); }},
      {"histogram: infinite limits", VRAX_EARG,
       [](Outputs& o) { return vrax_histogram(8, kX, 5, -kInff, kInff, o.i); }},
      {"histogram: infinite upper limit", VRAX_EARG, [](Outputs& o) { return vrax_histogram(8, kX, 5, 0, kInff, o.i); }},
      {"histogram f64: infinite lower limit", VRAX_EARG,
       [](Outputs& o) { return vrax_histogram_f64(8, kXd, 5, -kInf, 1.0, o.i); }},
      {"quantiles: no values", VRAX_ECOUNT, [](Outputs& o) { return vrax_quantiles(0, kX, 2, kP, o.d); }},
      {"quantiles: no proportions", VRAX_ECOUNT, [](Outputs& o) { return vrax_quantiles(8, kX, 0, kP, o.d); }},
      {"quantiles: a proportion of 1", VRAX_EARG, [=](Outputs& o) { return vrax_quantiles(8, kX, 3, bad_p, o.d); }},
      {"quantiles: a NaN proportion", VRAX_EARG, [=](Outputs& o) { return vrax_quantiles(8, kX, 1, nan_p, o.d); }},
      {"quantiles: null p", VRAX_EARG, [](Outputs& o) { return vrax_quantiles(8, kX, 2, nullptr, o.d); }},
      {"quantiles: null q", VRAX_EARG, [](Outputs&) { return vrax_quantiles(8, kX, 2, kP, nullptr); }},
      {"quantiles f64: null x", VRAX_EARG, [](Outputs& o) { return vrax_quantiles_f64(8, nullptr, 2, kP, o.d); }},
      {"sort: no values", VRAX_ECOUNT, [](Outputs& o) { return vrax_sort(0, kX, o.f, o.i); }},
      {"sort: null sorted", VRAX_EARG, [](Outputs& o) { return vrax_sort(8, kX, nullptr, o.i); }},
      {"sort: null perm", VRAX_EARG, [](Outputs& o) { return vrax_sort(8, kX, o.f, nullptr); }},
      {"sort f64: 2^31 values", VRAX_ECOUNT,
       [](Outputs& o) { return vrax_sort_f64(kTwoTo31, kXd, o.d, o.i); }},
      {"spearman: negative count", VRAX_ECOUNT, [](Outputs& o) { return vrax_spearman(-1, kX, kX, o.d); }},
      {"spearman: null y", VRAX_EARG, [](Outputs& o) { return vrax_spearman(8, kX, nullptr, o.d); }},
      {"spearman: null rho", VRAX_EARG, [](Outputs&) { return vrax_spearman(8, kX, kX, nullptr); }},
      {"spearman f64: 2^31 pairs", VRAX_ECOUNT,
       [](Outputs& o) { return vrax_spearman_f64(kTwoTo31, kXd, kXd, o.d); }},
      {"convergence: no values", VRAX_ECOUNT, [](Outputs& o) { return vrax_convergence(0, 0, kX, o.d); }},
      {"convergence: m negative", VRAX_ECOUNT, [](Outputs& o) { return vrax_convergence(-1, 8, kX, o.d); }},
      {"convergence: m = n", VRAX_ECOUNT, [](Outputs& o) { return vrax_convergence(8, 8, kX, o.d); }},
      {"convergence: null result", VRAX_EARG, [](Outputs&) { return vrax_convergence(1, 8, kX, nullptr); }},
      {"convergence f64: null x", VRAX_EARG, [](Outputs& o) { return vrax_convergence_f64(1, 8, nullptr, o.d); }},
  };
  for (const auto& c : cases) {
    Outputs o;
    EXPECT_EQ(c.call(o), c.status) << c.name << ": " << error_text();
    EXPECT_TRUE(o.untouched()) << c.name;
    EXPECT_NE(error_text().find("ERROR"), std::string::npos) << c.name << ": " << error_text();
  }
  EXPECT_EQ(output(), "");  // nothing printed
}

// A count of 0 is valid for vrax_spearman and gives a NaN coefficient, whereas the table above
// expects VRAX_ECOUNT for a negative count, and for a count of 0 in the other reductions.
TEST_F(ReductionErrorsTest, NullArraysAreAcceptedWithoutValues) {
  // Starts at 0 so that the NaN found below must have been written by the call.
  double rho = 0;
  EXPECT_EQ(vrax_spearman(0, nullptr, nullptr, &rho), VRAX_OK);
  EXPECT_TRUE(std::isnan(rho));
}

// Work storage that cannot be obtained, where a reduction needs any.
TEST_F(ReductionErrorsTest, RefusedStorageIsReported) {
  // Stays on past the loop: the two calls after it succeed only if they ask for no storage.
  fake_platform().refuse_storage = true;
  const struct {
    const char* name;
    std::function<std::int32_t(Outputs&)> call;
  } cases[] = {
      {"statistics of two variables", [](Outputs& o) { return vrax_statistics(4, 2, kX, 4, 95, o.d); }},
      {"quantiles", [](Outputs& o) { return vrax_quantiles(8, kX, 2, kP, o.d); }},
      {"sort", [](Outputs& o) { return vrax_sort_f64(8, kXd, o.d, o.i); }},
      {"spearman", [](Outputs& o) { return vrax_spearman(8, kX, kX, o.d); }},
      {"convergence", [](Outputs& o) { return vrax_convergence(2, 8, kX, o.d); }},
  };
  for (const auto& c : cases) {
    Outputs o;
    // The arguments of each row are valid, which leaves the refused storage as the reason to fail.
    EXPECT_EQ(c.call(o), VRAX_ENOMEM) << c.name;
    EXPECT_TRUE(o.untouched()) << c.name;
    EXPECT_NE(error_text().find("TERMINAL ERROR 4 from vrax_"), std::string::npos) << c.name << ": " << error_text();
  }
  // None is needed for one variable or for the histogram.
  Outputs o;
  EXPECT_EQ(vrax_statistics(8, 1, kX, 8, 95, o.d), VRAX_OK);
  EXPECT_EQ(vrax_histogram(8, kX, 5, 0, 9, o.i), VRAX_OK);
  fake_platform().refuse_storage = false;
  // A call that fails halfway must also give back whatever it had obtained, or the count would not
  // return to zero.
  EXPECT_EQ(fake_platform().blocks_outstanding, 0);
}

// Where the export rejects the argument, the text is the export's report
// without its stop line.
TEST_F(ReductionErrorsTest, RejectedArgumentsGiveTheExportsReport) {
  const float one = 1.0f, five = 5.0f, quarter = 0.25f;
  const struct {
    const char* name;
    std::function<std::int32_t()> modern;
    std::function<void()> legacy;
  } cases[] = {
      {"ldx below nrow", [] { double s[15]; return vrax_statistics(4, 1, kX, 2, 95, s); },
       [] { const std::int16_t n = 4, v = 1, ld = 2; float s[15]; VRAXSTAT(&n, &v, kX, &ld, s); }},
      {"ldx 0", [] { double s[15]; return vrax_statistics_f64(4, 1, kXd, 0, 95, s); },
       [] { const std::int16_t n = 4, v = 1, ld = 0; float s[15]; VRAXSTAT(&n, &v, kX, &ld, s); }},
      {"reversed limits", [] { std::int64_t c[5]; return vrax_histogram(8, kX, 5, 5, 1, c); },
       [&] { const std::int16_t n = 8, k = 5; float d[5], t[5]; VRAXHIST(&n, kX, &five, &one, &k, d, t); }},
      {"two classes and equal limits", [] { std::int64_t c[2]; return vrax_histogram_f64(8, kXd, 2, 1, 1, c); },
       [&] { const std::int16_t n = 8, k = 2; float d[2], t[2]; VRAXHIST(&n, kX, &one, &one, &k, d, t); }},
      {"a NaN value", [] { std::int64_t c[5]; return vrax_histogram(4, kWithNaN, 5, 0, 9, c); },
       [] { const std::int16_t n = 4, k = 5; const float lo = 0, hi = 9; float d[5], t[5]; VRAXHIST(&n, kWithNaN, &lo, &hi, &k, d, t); }},
      {"two classes and a NaN value", [] { std::int64_t c[2]; return vrax_histogram(4, kWithNaN, 2, 0, 9, c); },
       [] { const std::int16_t n = 4, k = 2; const float lo = 0, hi = 9; float d[2], t[2]; VRAXHIST(&n, kWithNaN, &lo, &hi, &k, d, t); }},
      {"a proportion of 1", [] { const double p[2] = {0.25, 1.0}; double q[2]; return vrax_quantiles(8, kX, 2, p, q); },
       [&] { const std::int16_t n = 8, np = 2; const float p[2] = {quarter, one}; float q[2]; VRAXQTIL(&n, kX, &np, p, q); }},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.modern(), VRAX_EARG) << c.name;
    const std::string modern = error_text();
    const std::string legacy = expect_process_end(c.legacy);
    EXPECT_EQ(modern + "\nStop - Program terminated.\n", legacy) << c.name;
  }
}

// The histogram checks the count, then k, lo and hi, then x and counts: a
// call with several faults reports the first of them alone, with the
// status and text of a call that has only that fault.
TEST_F(ReductionErrorsTest, TheHistogramChecksItsParametersBeforeItsArrays) {
  const double with_nan[4] = {1, kNaN, 3, 4};
  std::int64_t c[5];
  const struct {
    const char* name;
    std::function<std::int32_t()> faults, first_alone;
  } cases[] = {
      {"no values and two classes", [&] { return vrax_histogram(0, kX, 2, 0, 1, c); },
       [&] { return vrax_histogram(0, kX, 5, 0, 1, c); }},
      {"two classes and a null x", [&] { return vrax_histogram(8, nullptr, 2, 0, 1, c); },
       [&] { return vrax_histogram(8, kX, 2, 0, 1, c); }},
      {"reversed limits and a null x", [&] { return vrax_histogram(8, nullptr, 5, 2, 1, c); },
       [&] { return vrax_histogram(8, kX, 5, 2, 1, c); }},
      {"an infinite hi and a null x", [&] { return vrax_histogram(8, nullptr, 5, 0, kInff, c); },
       [&] { return vrax_histogram(8, kX, 5, 0, kInff, c); }},
      {"an infinite lo and a NaN value", [&] { return vrax_histogram_f64(4, with_nan, 5, -kInf, 9, c); },
       [&] { return vrax_histogram_f64(8, kXd, 5, -kInf, 9, c); }},
      {"a NaN value and null counts", [&] { return vrax_histogram(4, kWithNaN, 5, 0, 9, nullptr); },
       [&] { return vrax_histogram(4, kWithNaN, 5, 0, 9, c); }},
      {"a null x and null counts", [&] { return vrax_histogram_f64(8, nullptr, 5, 0, 9, nullptr); },
       [&] { return vrax_histogram_f64(8, nullptr, 5, 0, 9, c); }},
  };
  for (const auto& k : cases) {
    const std::int32_t status = k.faults();
    const std::string text = error_text();
    EXPECT_NE(status, VRAX_OK) << k.name;
    EXPECT_EQ(status, k.first_alone()) << k.name;
    EXPECT_EQ(text, error_text()) << k.name;
  }
}

TEST_F(ReductionErrorsTest, AllValuesMissingIsTheExportsWarning) {
  const float x[3] = {kNaNf, kNaNf, kNaNf};
  double q[2] = {0, 0};
  // A warning does not fail the call: the status is VRAX_OK, the results are NaN and the text is
  // set all the same.
  ASSERT_EQ(vrax_quantiles(3, x, 2, kP, q), VRAX_OK);
  EXPECT_TRUE(std::isnan(q[0]) && std::isnan(q[1]));
  const std::string modern = error_text();
  // Drops earlier output, so that output() below holds the export's warning alone.
  clear_output();
  const std::int16_t n = 3, np = 2;
  const float p[2] = {0.25f, 0.75f};
  float legacy[2];
  // Unlike the rejected arguments above, this call returns, so its message is read with output()
  // and not through expect_process_end.
  VRAXQTIL(&n, x, &np, p, legacy);
  EXPECT_EQ(modern + "\n", output());
}

}  // namespace
}  // namespace vrax::testing
