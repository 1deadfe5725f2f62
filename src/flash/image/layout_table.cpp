#include "flash/image/layout_table.h"

#include <algorithm>
#include <ctime>

#include "adapter/word_sums.h"
#include "flash/image/image_results.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr size_t kTableVersionField = 4;
constexpr size_t kTableLengthField = 6;
constexpr size_t kChecksumField = 8;
constexpr size_t kEntryCountField = 10;
constexpr size_t kImageVersionField = 13;
constexpr size_t kBuildMonthField = 16;
constexpr size_t kBuildDayField = 17;
constexpr size_t kBuildYearField = 18;
constexpr size_t kFfvField = 21;
constexpr size_t kActivationLevelField = 25;
constexpr int kTracedHeaderSize = 22;

constexpr size_t kEntrySize = 32;
constexpr size_t kEntryVersionLength = 2;
constexpr size_t kEntryVersion = 3;
constexpr size_t kEntryOffset = 6;
constexpr size_t kEntryLength = 10;
constexpr size_t kEntryCardTypes = 14;
constexpr size_t kEntryChipRevision = 16;

constexpr size_t kStampYear = 6;
constexpr size_t kStampMonth = 8;
constexpr size_t kStampDay = 9;
constexpr size_t kStampHour = 10;
constexpr size_t kStampMinute = 11;
constexpr size_t kStampTail = 12;
constexpr std::array<uint8_t, 2> kStampTailBytes = {0, 20};
constexpr int kFirstTmYear = 1900;

size_t EntryOffset(size_t index) { return kIltHeaderSize + index * kEntrySize; }

ILTRegionEntry DecodeEntry(ByteView entry) {
  return {.region = *entry.U16(0),
          .version_length = *entry.U8(kEntryVersionLength),
          .version = *entry.Array<3>(kEntryVersion),
          .offset = *entry.U32(kEntryOffset),
          .size = *entry.U32(kEntryLength),
          .card_types = *entry.U16(kEntryCardTypes),
          .chip_revision = *entry.U16(kEntryChipRevision)};
}

std::string ImageVersionText(ByteView table, const char* separator) {
  const Version3 version = ReadILTHeader(table).image_version;
  return Format("%02d%s%02d%s%02d", version[0], separator, version[1], separator, version[2]);
}

void StampLocalTime(ByteWriter stamp) {
  const std::time_t now = CurrentTime();
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return;
  stamp.PutU16(kStampYear, local.tm_year + kFirstTmYear);
  stamp.PutU8(kStampMonth, local.tm_mon + 1);
  stamp.PutU8(kStampDay, local.tm_mday);
  stamp.PutU8(kStampHour, local.tm_hour);
  stamp.PutU8(kStampMinute, local.tm_min);
  stamp.Put(kStampTail, kStampTailBytes);
}

void TraceStamp(const char* caller, ByteView stamp) {
  Trace("%s: %02d/%02d/%04d %02d:%02d", caller, *stamp.U8(kStampMonth), *stamp.U8(kStampDay),
        *stamp.U16(kStampYear), *stamp.U8(kStampHour), *stamp.U8(kStampMinute));
}

void TraceStampedChecksum(ByteView table) {
  const uint16_t checksum = ILT_Header_GetTableCheckSum(table);
  Trace("UdpateTimeStamp: updatedheader->tableChecksum=%x (%d)", checksum, checksum);
}

}  // namespace

ILTHeader ReadILTHeader(ByteView table) {
  if (table.size() < kIltHeaderSize) return {};
  return {.signature = *table.U32(0),
          .table_version = *table.U16(kTableVersionField),
          .table_length = *table.U16(kTableLengthField),
          .checksum = *table.U16(kChecksumField),
          .entry_count = *table.U16(kEntryCountField),
          .image_version = *table.Array<3>(kImageVersionField),
          .build_date = {.Month = *table.U8(kBuildMonthField),
                         .Day = *table.U8(kBuildDayField),
                         .Year = *table.U16(kBuildYearField)},
          .ffv = *table.Array<4>(kFfvField),
          .activation_level = *table.U8(kActivationLevelField)};
}

bool ILT_Header_CompareSignature(ByteView table) {
  return table.Matches(0, ILT_HEADER) || table.Matches(0, ILT_HEADER_V2);
}

int ILT_Header_GetImageHeaderSize(ByteView table) {
  Trace("ILT_Header_GetImageHeaderSize: Signature=%s", table.Text(0, ILT_HEADER.size()).c_str());
  return kTracedHeaderSize;
}

bool ILT_Header_IsTableVersionMatched(ByteView table, uint16_t highest) {
  if (table.size() < kIltHeaderSize) return false;
  const uint16_t version = ILT_Header_GetTableVersion(table);
  Trace("ILT_Header_IsTableVersionMatched: Minimum Version=0x%x", highest);
  Trace("ILT_Header_IsTableVersionMatched: ILT_TableVer=0x%x", version);
  return version <= highest;
}

std::string ILT_Header_GetImageVersion(ByteView table) { return ImageVersionText(table, "."); }

std::string ILT_Header_GetImageVersionNoSeparator(ByteView table) {
  return ImageVersionText(table, "");
}

int GetILTImageBuildDate(ByteView table, FlashImageVersionRecord& versions) {
  if (!ILT_Header_CompareSignature(table)) {
    Trace("GetILTImageBuildDate: ILT signature not match!");
    return kIltBadSignature;
  }
  versions.BuildDate = ReadILTHeader(table).build_date;
  return 0;
}

std::optional<ILTRegionEntry> ILT_Region_GetRegionByIndex(ByteView table, size_t index) {
  const size_t count = ILT_Header_GetNumOfRegionEntries(table);
  const auto entry = table.Slice(EntryOffset(index), kEntrySize);
  if (count == 0 || index >= count - 1 || !entry) {
    Trace("ILT_Region_GetRegionByIndex: invalid index %zu", index);
    return std::nullopt;
  }
  return DecodeEntry(*entry);
}

std::vector<ILTRegionEntry> ILTComponentEntries(ByteView table) {
  const size_t count = ILT_Header_GetNumOfRegionEntries(table);
  std::vector<ILTRegionEntry> entries;
  entries.reserve(std::min(count, table.size() / kEntrySize));
  while (entries.size() + 1 < count) {
    const auto entry = table.Slice(EntryOffset(entries.size()), kEntrySize);
    if (!entry) break;
    entries.push_back(DecodeEntry(*entry));
  }
  return entries;
}

std::optional<size_t> ILT_Region_GetTimeStampEntry(ByteView table) {
  const size_t count = ILT_Header_GetNumOfRegionEntries(table);
  if (count == 0 || EntryOffset(count) > table.size()) return std::nullopt;
  return EntryOffset(count - 1);
}

size_t ILT_CardType_Header_GetCardListHeader(ByteView table) {
  return EntryOffset(ILT_Header_GetNumOfRegionEntries(table));
}

int GetSpecificImageComponentInBuffer(ByteWriter destination, ByteView image,
                                      const ILTRegionEntry& entry) {
  const auto component = LocateComponent(image, entry);
  return component && destination.Put(0, *component) ? 0 : kComponentMissing;
}

bool UdpateTimeStamp(ByteWriter destination, ByteView source) {
  const auto original = source.Slice(0, ILT_Header_GetTableLength(source));
  const auto stamp = original ? ILT_Region_GetTimeStampEntry(*original) : std::nullopt;
  if (!stamp || !destination.Put(0, *original)) return false;

  const ByteWriter table = destination.Clip(0, original->size());
  StampLocalTime(table.Clip(*stamp));
  TraceStamp("UdpateTimeStamp", table.Clip(*stamp));
  TraceStampedChecksum(table);
  table.PutU16(kChecksumField, 0);
  table.PutU16(kChecksumField, CalculateChksum(table, table.size() / sizeof(uint16_t)));
  TraceStampedChecksum(table);
  return true;
}

void GetImageTimeStamp(ByteView table) {
  if (const auto stamp = ILT_Region_GetTimeStampEntry(table)) {
    TraceStamp("GetImageTimeStamp", table.Clip(*stamp));
  }
}

}  // namespace kavu
