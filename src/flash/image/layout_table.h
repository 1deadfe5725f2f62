// The image layout table (ILT) with which a multiboot image file begins: a header, an entry for
// each component, a time stamp entry, and the lists of card types. `table` is the whole image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

inline constexpr std::string_view ILT_HEADER = "XFIM";
inline constexpr std::string_view ILT_HEADER_V2 = "XILT";
inline constexpr size_t kIltHeaderSize = 32;

struct ILTHeader {
  uint32_t signature = 0;
  uint16_t table_version = 0;
  uint16_t table_length = 0;
  uint16_t checksum = 0;
  uint16_t entry_count = 0;  // the time stamp entry included
  Version3 image_version{};
  ImageBuildDate build_date{};
  Version4 ffv{};
  uint8_t activation_level = 0;  // from table version 5 on
};

// One component of the file.
struct ILTRegionEntry {
  uint16_t region = 0;
  uint8_t version_length = 0;
  Version3 version{};
  uint32_t offset = 0;  // from the start of the image
  uint32_t size = 0;
  uint16_t card_types = 0;     // 0 for every card type; bit 15 is the swap bit
  uint16_t chip_revision = 0;  // 0 for every revision
};

// The header; all zero if the buffer is shorter than one.
ILTHeader ReadILTHeader(ByteView table);
// Whether the table starts with one of the two signatures.
bool ILT_Header_CompareSignature(ByteView table);
// Traces the signature. The size it returns serves only other traces.
int ILT_Header_GetImageHeaderSize(ByteView table);
// Whether the table's version is at most `highest`; false without a whole header.
bool ILT_Header_IsTableVersionMatched(ByteView table, uint16_t highest);
inline uint16_t ILT_Header_GetTableVersion(ByteView table) {
  return ReadILTHeader(table).table_version;
}
inline uint16_t ILT_Header_GetTableLength(ByteView table) {
  return ReadILTHeader(table).table_length;
}
inline uint16_t ILT_Header_GetTableCheckSum(ByteView table) {
  return ReadILTHeader(table).checksum;
}
inline uint16_t ILT_Header_GetNumOfRegionEntries(ByteView table) {
  return ReadILTHeader(table).entry_count;
}
// "02.05.10", and "020510".
std::string ILT_Header_GetImageVersion(ByteView table);
std::string ILT_Header_GetImageVersionNoSeparator(ByteView table);
// Fills the record's build date: 0 or kIltBadSignature.
int GetILTImageBuildDate(ByteView table, FlashImageVersionRecord& versions);

// Component entry `index`; nothing for the time stamp entry and beyond, or past the buffer.
std::optional<ILTRegionEntry> ILT_Region_GetRegionByIndex(ByteView table, size_t index);
// The component entries in order, as far as they lie in the buffer.
std::vector<ILTRegionEntry> ILTComponentEntries(ByteView table);
// The offset of the time stamp entry, if the table has one inside the buffer.
std::optional<size_t> ILT_Region_GetTimeStampEntry(ByteView table);
// The offset just past the entries, where the card types begin.
size_t ILT_CardType_Header_GetCardListHeader(ByteView table);

// The bytes of a component; nothing unless all of them lie in the image.
inline std::optional<ByteView> LocateComponent(ByteView image, const ILTRegionEntry& entry) {
  return image.Slice(entry.offset, entry.size);
}
// Copies a component to the start of `destination`: 0, or kComponentMissing when it does not lie
// in the image or does not fit.
int GetSpecificImageComponentInBuffer(ByteWriter destination, ByteView image,
                                      const ILTRegionEntry& entry);

// Copies the table to `destination`, stamps it with the local time and seals it. False, with
// nothing written, when it does not fit or its length does not cover a time stamp entry.
bool UdpateTimeStamp(ByteWriter destination, ByteView source);
// Traces the time stamp.
void GetImageTimeStamp(ByteView table);

}  // namespace kavu
