#include "frame/buffer.h"

#include <cstdlib>

#include "frame/log.h"

namespace kavu {
namespace {

void* RefuseEmptyBlock() {
  CoreLogMessage(kLogWarning, "CoreMalloc: Attempted to allocate ZERO bytes - returning NULL...");
  return nullptr;
}

}  // namespace

void* CoreMalloc(size_t size) { return size == 0 ? RefuseEmptyBlock() : std::malloc(size); }

void* CoreZMalloc(size_t size) { return size == 0 ? RefuseEmptyBlock() : std::calloc(1, size); }

void* CoreRMalloc(void* memory, size_t size) {
  void* const resized = size == 0 ? nullptr : std::realloc(memory, size);
  if (resized != nullptr) return std::memset(resized, 0, size);
  CoreTrace("Unable to allocate memory!");
  return nullptr;
}

void CoreFree(void* memory) {
  if (memory == nullptr) CoreLogMessage(kLogWarning, "CoreFree: Attempted to free NULL pointer...");
  std::free(memory);
}

std::optional<Buffer> Buffer::Allocate(size_t size) {
  Buffer buffer;
  if (size == 0) return buffer;
  buffer.data_ = static_cast<uint8_t*>(CoreZMalloc(size));
  if (buffer.data_ == nullptr) return std::nullopt;
  buffer.size_ = size;
  return buffer;
}

std::optional<Buffer> Buffer::CopyOf(ByteView source) {
  auto copy = Allocate(source.size());
  if (copy) copy->writer().Put(0, source);
  return copy;
}

}  // namespace kavu
