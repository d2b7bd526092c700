// Reports print REAL values with seven significant digits (render_real), and
// every build must print the same text for every float.  Checked against the
// correctly rounded text, from the exact decimal expansion of the float
// rounded half to even: every float exactly halfway between two seven-digit
// decimals (where formatting routines are known to disagree), with both
// signs, and a sample of floats of every binary exponent.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "errors/message_format.h"

namespace vrax::message {
namespace {

// "d.ddddddE+XX" for the seven digits `digits` (10^6 <= digits < 10^7) and
// the decimal exponent of the first.
std::string text_of(bool negative, std::uint32_t digits, int exponent) {
  char s[32];
  std::snprintf(s, sizeof s, "%s%u.%06uE%c%02d", negative ? "-" : "", static_cast<unsigned>(digits / 1000000),
                static_cast<unsigned>(digits % 1000000), exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return s;
}

// Seven digits rounded half to even from the digits d of the truncation
// and whether the rest is below, at or above half.
void round_half_even(std::uint32_t& digits, int& exponent, int rest_vs_half) {
  if (rest_vs_half > 0 || (rest_vs_half == 0 && (digits & 1))) ++digits;
  if (digits == 10000000) {
    digits = 1000000;
    ++exponent;
  }
}

float float_of(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The exact decimal expansion of a float: an integer in base 10^9 limbs.
class Decimal {
 public:
  explicit Decimal(std::uint32_t n) : limbs_{n % kBase, n / kBase} { trim(); }
  void multiply(std::uint32_t k) {  // k < 2^31
    std::uint64_t carry = 0;
    for (std::uint32_t& l : limbs_) {
      const std::uint64_t v = std::uint64_t(l) * k + carry;
      l = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  std::string digits() const {
    std::string s = std::to_string(limbs_.back());
    char part[16];
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(limbs_[i]));
      s += part;
    }
    return s;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  void trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The correctly rounded text of a finite float.
std::string correct_text(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = bits >> 31;
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t m = bits & 0x7FFFFF;
  if (field) m |= 0x800000;
  if (m == 0) return text_of(negative, 0, 0);  // "0.000000E+00", signed
  int e = (field ? field : 1) - 150;  // v = m 2^e
  Decimal d(m);
  int point = 0;  // v = d 10^-point
  while (e > 0) {
    const int n = e < 16 ? e : 16;
    d.multiply(1U << n);
    e -= n;
  }
  for (; e < 0; e += 13, point += 13) {
    const int n = -e < 13 ? -e : 13;
    std::uint32_t five = 1;
    for (int i = 0; i < n; ++i) five *= 5;
    d.multiply(five);
    if (n < 13) point -= 13 - n;
  }
  const std::string s = d.digits();
  int exponent = static_cast<int>(s.size()) - 1 - point;
  std::uint32_t digits = 0;
  for (std::size_t i = 0; i < 7; ++i) digits = digits * 10 + (i < s.size() ? s[i] - '0' : 0);
  int rest_vs_half = -1;
  if (s.size() > 7) {
    if (s[7] > '5') rest_vs_half = 1;
    else if (s[7] == '5') rest_vs_half = s.find_first_not_of('0', 8) == std::string::npos ? 0 : 1;
  }
  round_half_even(digits, exponent, rest_vs_half);
  return text_of(negative, digits, exponent);
}

TEST(RealFormat, ExactDecimalReference) {
  EXPECT_EQ(correct_text(1.5f), "1.500000E+00");
  EXPECT_EQ(correct_text(0x1p-149f), "1.401298E-45");
  EXPECT_EQ(correct_text(3.4028235e38f), "3.402823E+38");
  EXPECT_EQ(correct_text(4.8828125e-4f), "4.882812E-04");  // 2^-11, a tie rounded to even
  EXPECT_EQ(correct_text(-0.0f), "-0.000000E+00");
}

// Every float halfway between two seven-digit decimals: (d + 1/2) 10^(E-6)
// for 10^6 <= d < 10^7 is a float when it is m 2^-(j+1) with m = 2d + 1 an
// odd multiple of 5^j below 2^24 (E = 6 - j, j = 0..10), or 5 m for
// E = 7: 10316329 of them.  Each is printed positive, and every 64th
// negative too (the sign is printed apart from the digits).
TEST(RealFormat, EveryTieAtSevenDigits) {
  std::size_t ties = 0, wrong = 0;
  auto check = [&](float value, std::uint32_t d, int exponent) {
    std::uint32_t digits = d;
    round_half_even(digits, exponent, 0);
    for (const bool negative : {false, true}) {
      if (negative && ties % 64 != 0) continue;
      const std::string got = render_real(negative ? -value : value);
      if (got != text_of(negative, digits, exponent) && ++wrong <= 10)
        ADD_FAILURE() << got << " for " << std::hexfloat << (negative ? -value : value) << ", expected "
                      << text_of(negative, digits, exponent);
    }
    ++ties;
  };
  std::uint64_t five = 1;
  for (int j = 0; j <= 10; ++j, five *= 5) {
    // m odd, 2 10^6 < m 5^j < 2 10^7
    for (std::uint64_t m = (2000001 + five - 1) / five | 1; m * five < 20000000 && m < (1U << 24); m += 2) {
      const std::uint64_t twice = m * five;  // 2d + 1
      check(static_cast<float>(m) * (1.0f / static_cast<float>(1U << (j + 1))),
            static_cast<std::uint32_t>(twice / 2), 6 - j);
    }
  }
  for (std::uint64_t m = 2000001; 5 * m < (1U << 24); m += 2)
    check(static_cast<float>(5 * m), static_cast<std::uint32_t>(m / 2), 7);
  EXPECT_EQ(wrong, 0u) << "of " << ties << " ties";
  EXPECT_EQ(ties, 10316329u);
}

// A sample of every binary exponent, subnormals included: the smallest and
// largest significands and 1500 from a fixed stream, both signs.
TEST(RealFormat, SamplePerBinaryExponent) {
  std::uint64_t s = 88172645463325252ULL;
  std::size_t wrong = 0, count = 0;
  for (std::uint32_t field = 0; field < 255; ++field) {
    for (int k = 0; k < 1502; ++k) {
      s ^= s << 13;
      s ^= s >> 7;
      s ^= s << 17;
      const std::uint32_t fraction = k == 0 ? (field ? 0 : 1) : k == 1 ? 0x7FFFFF : static_cast<std::uint32_t>(s) & 0x7FFFFF;
      const float v = float_of((static_cast<std::uint32_t>(s >> 32) & 0x80000000U) | field << 23 | fraction);
      ++count;
      const std::string expected = correct_text(v);
      const std::string got = render_real(v);
      if (got != expected && ++wrong <= 10) ADD_FAILURE() << got << " for " << std::hexfloat << v << ", expected " << expected;
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << count;
}

}  // namespace
}  // namespace vrax::message
