// Memory whose size comes from outside, and which may therefore not be there.
#pragma once

#include <optional>
#include <utility>

#include "frame/bytes.h"

namespace kavu {

// Memory, or null when there is none. Asking for no bytes, or freeing null, draws a warning.
void* CoreMalloc(size_t size);
// The same, zeroed.
void* CoreZMalloc(size_t size);
// Resizes a block and zeroes all of it. On failure it gives null and the old block stays.
void* CoreRMalloc(void* memory, size_t size);
void CoreFree(void* memory);

// Owns bytes from CoreZMalloc. Converts to a ByteView and, unless const, to a ByteWriter.
class Buffer {
 public:
  // `size` zero bytes. Empty when there is no memory, which the caller reports.
  static std::optional<Buffer> Allocate(size_t size);
  static std::optional<Buffer> CopyOf(ByteView source);

  Buffer() = default;
  Buffer(Buffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  Buffer& operator=(Buffer other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~Buffer() {
    if (data_ != nullptr) CoreFree(data_);
  }

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }

  ByteView view() const { return {data_, size_}; }
  ByteWriter writer() { return {data_, size_}; }

  // Forgets all but the first `size` bytes, as after a short read.
  void Truncate(size_t size) { size_ = size < size_ ? size : size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace kavu
