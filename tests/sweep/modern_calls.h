// Many calls of the modern interface in one child process.  The child makes
// them on guarded arrays of exactly the lengths the calls are given, checks
// each call's results at once and notes its status, what is wrong with it,
// and the error text it left; the parent fails the case on any problem, on
// a child that did not come back, on anything printed, and on an error
// text that is not a report of the library's layout (an error's ending at a
// TERMINAL or FATAL report, a success's holding warnings only).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sweep/child_runner.h"
#include "sweep/guarded_array.h"

namespace vrax::sweep {

// What a child saw.
class CallLog {
 public:
  // A call that returned `status`; `problem` is empty when its results
  // were sound.  Takes the thread's error text.
  void note(const std::string& call, std::int32_t status, const std::string& problem);
  std::string serialized() const;
  // In the parent: empty when the notes are sound; adds the calls made to
  // `calls`.
  static std::string judge(const std::string& serialized, std::size_t& calls);

 private:
  std::size_t calls_ = 0, problems_ = 0;
  std::vector<std::string> first_problems_;
  std::set<std::pair<bool, std::string>> texts_;  // (left by an error, the text)
};

class ModernCallsCase : public Case {
 public:
  ModernCallsCase(std::string description, std::function<void(CallLog&)> calls)
      : description_(std::move(description)), calls_(std::move(calls)) {}
  void run(std::string& result) override;
  std::string judge(const Outcome& outcome) override;
  std::string describe() const override { return description_; }
  // The calls that the children of all cases judged so far made.
  static std::size_t calls_judged() { return calls_judged_; }

 private:
  std::string description_;
  std::function<void(CallLog&)> calls_;
  static inline std::size_t calls_judged_ = 0;
};

// Every byte of an output array before the call.
constexpr unsigned char kUnwrittenByte = 0x5A;

// The arrays of one call, in the child: each a guarded array of exactly its
// length (mapped once per child and length), or a null pointer.
class CallArrays {
 public:
  // An array holding `values` (which must outlive check()); null when not
  // given.  `in_place`: the call may write it (an output that is also the
  // input).
  template <class T>
  T* input(const std::vector<T>& values, bool given = true, bool in_place = false) {
    if (!given) return nullptr;
    GuardedArray<T>& a = room<T>(values.size());
    if (!values.empty()) std::memcpy(a.data(), values.data(), values.size() * sizeof(T));
    checks_.push_back([&a, &values, in_place](bool error) -> std::string {
      if (!a.guard_intact()) return "a write before the first element of an array";
      if ((error || !in_place) && !a.holds(values)) return "an input array was changed";
      return {};
    });
    return a.data();
  }
  // An array of n elements, every byte kUnwrittenByte; null when not given.
  template <class T>
  T* output(std::size_t n, bool given = true) {
    if (!given) return nullptr;
    GuardedArray<T>& a = room<T>(n);
    if (n > 0) std::memset(static_cast<void*>(a.data()), kUnwrittenByte, n * sizeof(T));
    checks_.push_back([&a](bool error) -> std::string {
      if (!a.guard_intact()) return "a write before the first element of an array";
      if (error && !unwritten(a)) return "an error that wrote an output";
      return {};
    });
    return a.data();
  }
  // Empty when no guard was touched, no input changed and, after an error,
  // no output written.
  std::string check(bool error) const {
    for (const auto& c : checks_)
      if (std::string what = c(error); !what.empty()) return what;
    return {};
  }

  template <class T>
  static bool unwritten(const GuardedArray<T>& a) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(a.data());
    for (std::size_t i = 0; i < a.size() * sizeof(T); ++i)
      if (bytes[i] != kUnwrittenByte) return false;
    return true;
  }

 private:
  // The next array of this call with n elements of T.
  template <class T>
  GuardedArray<T>& room(std::size_t n) {
    static std::map<std::pair<int, std::size_t>, std::unique_ptr<GuardedArray<T>>> pool;
    auto& a = pool[{slot_++, n}];
    if (!a) a = std::make_unique<GuardedArray<T>>(n);
    return *a;
  }

  int slot_ = 0;
  std::vector<std::function<std::string(bool)>> checks_;
};

}  // namespace vrax::sweep
