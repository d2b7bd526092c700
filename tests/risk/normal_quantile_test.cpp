// The double normal quantile (AS 241) against 22-digit values from mpmath
// (findroot of log Phi(z) = log p at 40 digits, p the double shown), through its
// three regions and both tails.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "special/normal_quantile.h"

namespace {

struct Point {
  double p, z;
};

constexpr Point kPoints[] = {
    {1e-300, -37.04709629936119923655}, {1e-100, -21.27345356096532429418},
    {1e-20, -9.262340089798407579572},  {1e-10, -6.3613409024040561991},
    {1e-05, -4.264890793922824610234},  {0.001, -3.090232306167813535358},
    {0.01, -2.326347874040841093075},   {0.02425, -1.972961051311884837603},
    {0.075, -1.43953147093845593495},   {0.1, -1.281551565544600435335},
    {0.25, -0.6744897501960817432022},  {0.3, -0.5244005127080408159695},
    {0.45, -0.1256613468550740061604},  {0.5000000009313226, 2.334479498333298139919e-9},
    {0.55, 0.1256613468550741464092},   {0.7, 0.5244005127080406563136},
    {0.9, 1.281551565544600593487},     {0.925, 1.439531470938456229063},
    {0.99, 2.326347874040840767637},    {0.999999, 4.753424308817087765688},
    {0.9999999999999999, 8.209536151601386855631},
};

TEST(NormalQuantile, AgreesWithHighPrecisionValues) {
  for (const Point& pt : kPoints) {
    const double z = vrax::special::normal_quantile(pt.p);
    EXPECT_LE(std::fabs(z - pt.z), 2e-15 * std::fabs(pt.z)) << "p = " << pt.p;
  }
}

TEST(NormalQuantile, CentreEndsAndOutsideTheDomain) {
  EXPECT_EQ(vrax::special::normal_quantile(0.5), 0.0);
  EXPECT_EQ(vrax::special::normal_quantile(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(vrax::special::normal_quantile(1.0), std::numeric_limits<double>::infinity());
  for (const double p : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_TRUE(std::isnan(vrax::special::normal_quantile(p))) << p;
  // Symmetric to rounding where 1 - p is exact.
  for (const double p : {0.01, 0.2, 0.375})
    EXPECT_NEAR(vrax::special::normal_quantile(p), -vrax::special::normal_quantile(1.0 - p),
                4e-16 * std::fabs(vrax::special::normal_quantile(p)))
        << p;
}

}  // namespace
