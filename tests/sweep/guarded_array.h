// Arrays in memory shared with the child process, each ending flush against
// an inaccessible page (any access past its last element is a fault) and
// preceded by guard bytes (any write before its first element shows).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vrax::sweep {

template <class T>
class GuardedArray {
 public:
  static constexpr unsigned char kGuard = 0xA5;
  static constexpr std::size_t kMinimumGuard = 256;

  explicit GuardedArray(std::size_t n) : n_(n) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t open = (n * sizeof(T) + kMinimumGuard + page - 1) / page * page;
    length_ = open + page;
    void* base = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<unsigned char*>(base);
    ::mprotect(base_ + open, page, PROT_NONE);
    data_ = reinterpret_cast<T*>(base_ + open - n * sizeof(T));
    guard_bytes_ = open - n * sizeof(T);
    std::memset(base_, kGuard, guard_bytes_);
  }
  GuardedArray(const std::vector<T>& values) : GuardedArray(values.size()) {
    if (!values.empty()) std::memcpy(data_, values.data(), values.size() * sizeof(T));
  }
  ~GuardedArray() { ::munmap(base_, length_); }
  GuardedArray(const GuardedArray&) = delete;
  GuardedArray& operator=(const GuardedArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  bool guard_intact() const {
    for (std::size_t i = 0; i < guard_bytes_; ++i)
      if (base_[i] != kGuard) return false;
    return true;
  }
  // Bit for bit equal to `values`.
  bool holds(const std::vector<T>& values) const {
    return values.size() == n_ && (n_ == 0 || std::memcmp(values.data(), data_, n_ * sizeof(T)) == 0);
  }

 private:
  std::size_t n_;
  std::size_t length_ = 0;
  std::size_t guard_bytes_ = 0;
  unsigned char* base_ = nullptr;
  T* data_ = nullptr;
};

}  // namespace vrax::sweep
