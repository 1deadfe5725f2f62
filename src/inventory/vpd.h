// A port's PCI vital product data: reading the image, walking it, checking it and changing it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

inline constexpr int kVpdNoStartTag = 1;
inline constexpr int kVpdNoEndTag = 2;
inline constexpr int kVpdInvalid = 160;
inline constexpr int kVpdCorrupted = 161;
inline constexpr int kVpdBadChecksum = 162;
inline constexpr int kVpdUnavailable = 164;  // the image cannot be read, or lacks the keyword
inline constexpr int kVpdNotSupported = 165;
inline constexpr int kVpdBlank = 166;

// What an item is. The first four are its first byte.
enum class VpdTag : uint8_t {
  kIdentifier = 0x82,
  kReadOnlySection = 0x90,
  kReadWriteSection = 0x91,
  kEnd = 0x78,
  kKeyword = 0,
};

inline constexpr size_t kVpdHeaderSize = 3;

// An item that lies wholly inside its image, to which it refers.
struct VpdItem {
  VpdTag tag;
  size_t offset;
  std::string_view keyword;  // of a keyword entry
  ByteView value;            // of a keyword entry or the identifier string

  size_t value_offset() const { return offset + kVpdHeaderSize; }
};

// What a zero byte means where an item should begin.
enum class VpdZeroByte { kKeyword, kFiller };

// The items up to and with the end tag, or up to the first that does not fit.
std::vector<VpdItem> VpdItems(ByteView image, VpdZeroByte zero = VpdZeroByte::kKeyword);

// 0 when the tag's byte occurs anywhere, else kVpdNoStartTag or kVpdNoEndTag.
int verifyVpdStartTag(ByteView image);
int verifyVpdEndTag(ByteView image);
// Whether all bytes are 0xFF, or all are 0.
bool IsBlankVpd(ByteView image);
// 0 when the bytes through the checksum of "RV" sum to 0, else kVpdBadChecksum.
int verifyVpdChecksum(ByteView image);

// Stores `value`, cut or filled with zeros, in every entry of `keyword`, and renews the checksum.
int UpdateVpdField(ByteWriter image, std::string_view keyword, std::string_view value);

struct VpdImage {
  // 0, kVpdNotSupported, kVpdUnavailable, kVpdNoStartTag or kVpdNoEndTag.
  int result = 0;
  std::string failure;  // what to say of the failure
  Bytes buffer;
  size_t size = 0;  // as much of the buffer as the adapter filled

  ByteView view() const { return ByteView(buffer).Clip(0, size); }
};
// Reads a port's image and looks for its tags.
VpdImage ReadVpdImage(const DeviceRecord& port);

// The value as callers get it, at most `size` - 1 characters. A keyword without a meaning here
// leaves `output` as it is.
void getVpdTagField(std::string_view keyword, ByteView value, std::string& output, size_t size);
// The first value of `keyword`, or a result of ReadVpdImage. A missing keyword gives 0 and leaves
// `output` as it is.
int retrieveSpecificVpdField(const DeviceRecord& port, std::string_view keyword,
                             std::string& output, size_t size = 256);
// The same for "SN" in the caller's image: 0, kVpdInvalid without an image, or kVpdCorrupted.
int getSerialNoFromVPD(ByteView image, std::string& output, size_t size = 256);
// Reads a port's image and gives the verdict on its checksum.
int checkVpdCheckSum(const DeviceRecord& port);

}  // namespace kavu
