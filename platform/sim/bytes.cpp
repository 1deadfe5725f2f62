#include "sim/bytes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace sim {

size_t CopyOut(ByteSpan bytes, void* buffer, size_t size) {
  const size_t count = buffer ? std::min(bytes.size(), size) : 0;
  if (count > 0) std::memcpy(buffer, bytes.data(), count);
  return count;
}

void Put(Bytes& bytes, size_t offset, ByteSpan data) {
  bytes.resize(std::max(bytes.size(), offset + data.size()));
  CopyOut(data, bytes.data() + offset, data.size());
}

void PutLittle(Bytes& bytes, size_t offset, size_t width, uint64_t value) {
  bytes.resize(std::max(bytes.size(), offset + width));
  for (size_t i = 0; i < width; ++i, value >>= 8) bytes[offset + i] = static_cast<uint8_t>(value);
}

void PutBig(Bytes& bytes, size_t offset, size_t width, uint64_t value) {
  PutLittle(bytes, offset, width, value);
  std::reverse(bytes.data() + offset, bytes.data() + offset + width);
}

void Append(Bytes& bytes, ByteSpan data) { Put(bytes, bytes.size(), data); }

uint64_t Little(ByteSpan bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  for (size_t at = offset + width; at-- > offset;) {
    value = value << 8 | (at < bytes.size() ? bytes[at] : 0);
  }
  return value;
}

uint64_t Big(ByteSpan bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  for (size_t at = offset; at < offset + width; ++at) {
    value = value << 8 | (at < bytes.size() ? bytes[at] : 0);
  }
  return value;
}

uint64_t WordSum(ByteSpan bytes, size_t width) {
  uint64_t sum = 0;
  for (size_t at = 0; at < bytes.size(); at += width) sum += Little(bytes, at, width);
  return sum & (~uint64_t{0} >> (64 - 8 * width));
}

void Seal(Bytes& bytes, size_t offset, size_t width) {
  PutLittle(bytes, offset, width, 0);
  PutLittle(bytes, offset, width, -WordSum(bytes, width));
}

std::string Padded(std::string_view text, size_t size, char fill) {
  std::string padded(text);
  padded.resize(size, fill);
  return padded;
}

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text(std::vsnprintf(nullptr, 0, format, arguments), '\0');
  va_end(arguments);
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

std::string HexText(ByteSpan bytes) {
  std::string text;
  for (const uint8_t byte : bytes) text += Format("%02x", byte);
  return text;
}

}  // namespace sim
