// Support for the fuzz targets: a substitute platform that captures the
// records written, turns the end of the process into an exception, tracks
// every block of storage (and can refuse it), and a reader that turns the
// fuzzer's bytes into arguments biased toward hostile values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vrax::fuzz {

// Thrown by the substituted end_process.
struct ProcessEnded {};

// Prints `what` and aborts, which the fuzzer records as a crash.
[[noreturn]] void fail(const char* what, const std::string& detail = {});
inline void check(bool ok, const char* what, const std::string& detail = {}) {
  if (!ok) fail(what, detail);
}

// One input's run: installs the substitute services and the library's
// load-time state; on destruction gives back what a real process end
// would, and puts the previous services back.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs `body`; returns true when the library ended the process.  Checks
  // the records: no report record longer than 78 characters, each report
  // header after an empty record, and the stop line last, exactly when the
  // process ended.
  template <class Body>
  bool run(Body&& body) {
    bool ended = false;
    try {
      body();
    } catch (const ProcessEnded&) {
      ended = true;
    }
    check_records(ended);
    return ended;
  }

  // Storage requests from number `n` on (counted from 0 in this session) are
  // refused; a negative n refuses none.
  void refuse_storage_from(long n);
  long storage_requests() const;
  long blocks_outstanding() const;
  const std::vector<std::string>& records() const;
  // Forgets the records written so far (between calls of one input).
  void clear_records();

 private:
  void check_records(bool ended);
};

// Reads arguments from the fuzzer's bytes; past the end every read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::size_t left() const { return empty() ? 0 : size_ - pos_; }

  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  template <class T>
  T raw() {
    T value{};
    unsigned char buffer[sizeof(T)] = {};
    for (auto& b : buffer) b = byte();
    std::memcpy(&value, buffer, sizeof(T));
    return value;
  }
  // A value in lo..hi (inclusive).
  std::int32_t in(std::int32_t lo, std::int32_t hi);
  // Mostly values from a table of hostile and ordinary floats (NaN of both
  // signs, infinities, zeros of both signs, denormals, the float limits,
  // probabilities and their complements), otherwise raw bit patterns.
  float real();
  // A 16-bit count: mostly small (-4 .. 59), sometimes a limit of the type
  // or of 1 and 2, sometimes raw.
  std::int16_t count();
  std::int32_t integer();
  // Up to `max` characters: a length byte, then the characters.
  std::string text(std::size_t max);
  // `n` values: at most `most_read` read from the input while it lasts, then
  // the values read repeated (so long arrays are full of equal values).
  std::vector<float> reals(std::size_t n, std::size_t most_read = SIZE_MAX);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// True when `data` holds exactly `values`, bit for bit.
inline bool same(const float* data, const std::vector<float>& values) {
  return values.empty() || std::memcmp(data, values.data(), values.size() * sizeof(float)) == 0;
}

// The float values the reader prefers, for seeds and tests.
extern const std::vector<float> kHostileReals;

}  // namespace vrax::fuzz
