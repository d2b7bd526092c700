// A work array of trivial elements obtained from the platform layer for the
// life of one object and released on every exit path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/platform.h"

namespace vrax::platform {

template <class T>
class WorkArray {
  static_assert(std::is_trivial_v<T>);

 public:
  // No storage is asked for when count is not positive; a request whose
  // size in bytes does not fit a size_t counts as refused.
  explicit WorkArray(std::int32_t count) {
    if (count <= 0) return;
    const auto elements = static_cast<std::size_t>(count);
    if (elements <= std::numeric_limits<std::size_t>::max() / sizeof(T))
      data_ = static_cast<T*>(obtain_storage(elements * sizeof(T)));
    obtained_ = data_ != nullptr;
  }
  ~WorkArray() { release_storage(data_); }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;

  // False when the storage was refused.
  bool obtained() const { return obtained_; }
  T* data() const { return data_; }

 private:
  T* data_ = nullptr;
  bool obtained_ = true;
};

}  // namespace vrax::platform
