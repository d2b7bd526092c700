// The hostile values of the sweep, the data patterns that fill its arrays,
// and a case built from two functions: the call made in the child and the
// checks of its documented results made in the parent.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sweep/child_runner.h"
#include "sweep/guarded_array.h"
#include "sweep/report_check.h"

namespace vrax::sweep {

// The hostile values, and two ordinary ones to pair them with.
inline const std::vector<float> kReals = {
    std::numeric_limits<float>::quiet_NaN(),  std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),  0.0f,
    -0.0f,                                    -1.0f,
    std::numeric_limits<float>::denorm_min(), FLT_MAX,
    0.5f,                                     2.0f,
};
inline const std::vector<std::int16_t> kCounts = {-32768, -1, 0, 1, 2, 32767};

// Fills for an array of n elements.
struct Pattern {
  const char* name;
  std::vector<float> (*fill)(std::size_t n);
};
const std::vector<Pattern>& data_patterns();

// Elements an array of count n has (none for a count below 1).
inline std::size_t elements(long n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

std::string show(float x);
inline std::string bits_of(float x) { return std::to_string(std::bit_cast<std::uint32_t>(x)); }
inline float float_of(const std::string& bits) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(bits)));
}

// Arrays shared with the child.
using Floats = std::shared_ptr<GuardedArray<float>>;
inline Floats guarded(const std::vector<float>& values) { return std::make_shared<GuardedArray<float>>(values); }
inline Floats guarded(std::size_t n, float fill) { return guarded(std::vector<float>(n, fill)); }

// Marks output elements the call has not written.
constexpr float kUnwritten = -12345.678f;

// Empty when no array was written before its first element.
std::string intact(std::initializer_list<const GuardedArray<float>*> arrays);

inline std::string count_text(long n) { return std::to_string(n); }

// A case from a call made in the child (it may write a result) and the
// checks of a returned result made in the parent; `always` runs whatever
// the outcome (guards, unchanged inputs).
class CallCase : public Case {
 public:
  CallCase(std::string description, std::function<void(std::string&)> call,
           std::function<std::string(const std::string&)> check_returned = {},
           std::function<std::string()> always = {}, std::vector<std::string> console_lines = {})
      : description_(std::move(description)),
        call_(std::move(call)),
        check_returned_(std::move(check_returned)),
        always_(std::move(always)),
        console_lines_(std::move(console_lines)) {}

  void run(std::string& result) override { call_(result); }
  std::string judge(const Outcome& outcome) override {
    std::string what = check_reports(outcome.output, !outcome.returned, console_lines_);
    if (what.empty() && always_) what = always_();
    if (what.empty() && outcome.returned && check_returned_) what = check_returned_(outcome.result);
    return what;
  }
  std::string describe() const override { return description_; }

 private:
  std::string description_;
  std::function<void(std::string&)> call_;
  std::function<std::string(const std::string&)> check_returned_;
  std::function<std::string()> always_;
  std::vector<std::string> console_lines_;
};

// Runs the cases and fails the test for each bad outcome (the first few
// shown in full); prints how many calls returned and how many ended.
void expect_all_sound(std::size_t count, const std::function<std::unique_ptr<Case>(std::size_t)>& make);

// Index i of a product of tables, split into one digit per table.
std::vector<std::size_t> digits(std::size_t i, const std::vector<std::size_t>& sizes);
std::size_t product(const std::vector<std::size_t>& sizes);

}  // namespace vrax::sweep
