/*
 * Walks the items of a VPD image and builds on that walk to read a field, rewrite one and check
 * the checksum. VpdItems gives items that point back into the image, so the image must outlive
 * them. The functions that take a DeviceRecord fetch a fresh image through ReadVpdImage first,
 * while the others work on bytes that the caller holds. UpdateVpdField changes only those bytes
 * and writes nothing to an adapter.
 */
#include "inventory/vpd.h"

#include <algorithm>
#include <optional>

#include "frame/checksum.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "zdm/status.h"
#include "zdm/vpd.h"

namespace kavu {
namespace {

constexpr uint32_t kImageSize = 512;
constexpr uint32_t kConvergedImageSize = 1024;
constexpr size_t kKeywordSize = 2;

constexpr std::string_view kVerbatimKeywords[] = {"PN", "EC", "SN", "V0", "MN"};
constexpr std::string_view kTrimmedKeywords[] = {"V1", "V2", "V3", "V4", "V5", "V9",
                                                 "VA", "VV", "RM", "YA", "FC", "FN"};
constexpr std::string_view kReservedKeywords[] = {"RV", "RW"};
constexpr size_t kReservedBytesCopied = 2;

bool IsAmong(std::span<const std::string_view> keywords, std::string_view keyword) {
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// Searches the raw bytes without walking the items, so a byte of that value inside a field counts
// as well. Finding the end tag here does not mean that VpdItems gets as far as that tag.
bool HasByte(ByteView image, VpdTag tag) {
  return std::find(image.begin(), image.end(), static_cast<uint8_t>(tag)) != image.end();
}

// The item that begins inside the image at `offset`, unless it reaches past the end.
std::optional<VpdItem> ItemAt(ByteView image, size_t offset) {
  VpdItem item{.tag = static_cast<VpdTag>(*image.U8(offset)), .offset = offset};
  if (item.tag == VpdTag::kEnd) return item;
  if (!image.Has(offset, kVpdHeaderSize)) return std::nullopt;
  // A section tag yields just its three header bytes, without a value, so the walk steps into the
  // section and meets its entries as items of their own.
  if (item.tag == VpdTag::kReadOnlySection || item.tag == VpdTag::kReadWriteSection) return item;

  // The identifier has a 16-bit length after its tag byte. Anything else is a keyword entry with
  // two characters and a one-byte length: at offset 10 with length 8, its value fills 13 to 20 and
  // the next item begins at 21.
  size_t length = *image.U16(offset + 1);
  if (item.tag != VpdTag::kIdentifier) {
    item.tag = VpdTag::kKeyword;
    item.keyword = image.Clip(offset, kKeywordSize).Chars();
    length = *image.U8(offset + kKeywordSize);
  }
  const std::optional<ByteView> value = image.Slice(item.value_offset(), length);
  if (!value) return std::nullopt;
  item.value = *value;
  return item;
}

// The "RV" entry, if it has room for the checksum byte.
std::optional<VpdItem> FindChecksumEntry(ByteView image) {
  for (const VpdItem& item : VpdItems(image)) {
    // Only keyword entries have a keyword, so the tag needs no check. An entry of length 0 is
    // passed over because callers use its first byte.
    if (item.keyword == "RV" && !item.value.empty()) return item;
  }
  return std::nullopt;
}

// Whether the keyword is there.
bool CopyField(ByteView image, std::string_view keyword, std::string& output, size_t size) {
  // For the bytes 00 50 4E the filler mode just moves on by three, where the default mode would
  // take 0x4E as a length of 78. When a keyword is repeated, the first entry wins.
  for (const VpdItem& item : VpdItems(image, VpdZeroByte::kFiller)) {
    if (item.tag != VpdTag::kKeyword || item.keyword != keyword) continue;
    getVpdTagField(keyword, item.value, output, size);
    return true;
  }
  return false;
}

// 0, kVpdNoStartTag or kVpdNoEndTag.
int VerifyTags(ByteView image) {
  const int start = verifyVpdStartTag(image);
  return start != 0 ? start : verifyVpdEndTag(image);
}

void TraceMissingTag(const char* function, int verdict) {
  if (verdict == kVpdNoStartTag) Trace("%s: No start tag found", function);
  if (verdict == kVpdNoEndTag) Trace("%s: No end tag found", function);
}

}  // namespace

std::vector<VpdItem> VpdItems(ByteView image, VpdZeroByte zero) {
  std::vector<VpdItem> items;
  // Each turn moves on by at least the three header bytes, so the loop ends even when every length
  // is 0.
  for (size_t offset = 0; offset < image.size();) {
    if (zero == VpdZeroByte::kFiller && image.U8(offset) == 0) {
      offset += kVpdHeaderSize;
      continue;
    }
    const std::optional<VpdItem> item = ItemAt(image, offset);
    if (!item) break;
    items.push_back(*item);
    if (item->tag == VpdTag::kEnd) break;
    offset = item->value_offset() + item->value.size();
  }
  return items;
}

int verifyVpdStartTag(ByteView image) {
  return HasByte(image, VpdTag::kIdentifier) ? 0 : kVpdNoStartTag;
}

int verifyVpdEndTag(ByteView image) { return HasByte(image, VpdTag::kEnd) ? 0 : kVpdNoEndTag; }

bool IsBlankVpd(ByteView image) { return image.IsAll(0xFF) || image.IsAll(0); }

int verifyVpdChecksum(ByteView image) {
  // Stands unless an RV entry is found and the sum comes to 0, so an image without that entry
  // fails too. Bytes after the checksum byte are not covered.
  int result = kVpdBadChecksum;
  if (const std::optional<VpdItem> entry = FindChecksumEntry(image)) {
    Trace("verifyVpdChecksum: pchksum at offset 0x%x=0x%x.", static_cast<unsigned>(entry->offset),
          *entry->value.U8(0));
    const uint8_t sum = Sum8(image.Clip(0, entry->value_offset() + 1));
    Trace("verifyVpdChecksum: chksum=0x%x", sum);
    if (sum == 0) result = 0;
  }
  Trace("verifyVpdChecksum: return %d", result);
  return result;
}

int UpdateVpdField(ByteWriter image, std::string_view keyword, std::string_view value) {
  // Comes before the tag check, because a blank image has neither tag and would otherwise be
  // reported as kVpdInvalid.
  if (IsBlankVpd(image)) {
    Trace("UpdateVpdField: Detected a blank VPD!");
    return kVpdBlank;
  }
  if (const int verdict = VerifyTags(image); verdict != 0) {
    TraceMissingTag("UpdateVpdField", verdict);
    return kVpdInvalid;
  }

  bool matched = false;
  bool ended = false;
  for (const VpdItem& item : VpdItems(image)) {
    // After the loop this tells of the last item, so it is true only when the walk reached the end
    // tag. The keyword is then known to be absent (kVpdUnavailable); a walk that broke off cannot
    // tell (kVpdInvalid).
    ended = item.tag == VpdTag::kEnd;
    if (item.tag != VpdTag::kKeyword || item.keyword != keyword) continue;
    // The entry keeps its length, so offsets collected before the first write still hold for later
    // entries.
    image.PutText(item.value_offset(), item.value.size(), value);
    matched = true;
  }
  if (!matched) {
    const int result = ended ? kVpdUnavailable : kVpdInvalid;
    Trace("UpdateVpdField: Exit, status=%d", result);
    return result;
  }

  if (const std::optional<VpdItem> entry = FindChecksumEntry(image)) {
    const size_t offset = entry->value_offset();
    // The checksum byte is the negated sum of the bytes before it, modulo 256: if they add up to
    // 0xF0 it becomes 0x10, and the total is 0. This has to follow the field writes.
    image.PutU8(offset, static_cast<uint8_t>(-Sum8(image.Clip(0, offset))));
  }
  if (verifyVpdChecksum(image) != 0) {
    Trace("UpdateVpdField: Detected bad checksum!");
    return kVpdBadChecksum;
  }
  Trace("UpdateVpdField: New checksum has been verified successfully!");
  return 0;
}

VpdImage ReadVpdImage(const DeviceRecord& port) {
  if (port.chip_type() < kChip5422) {
    return {kVpdNotSupported,
            Format("Operation not supported or disabled with current HBA %u (%s)!", port.instance,
                   port.model().c_str())};
  }
  uint32_t size = CoreGetCNAType(port) ? kConvergedImageSize : kImageSize;
  VpdImage image{.buffer = Bytes(size)};
  // `size` goes in as the room in the buffer and is kept afterwards as the length that was filled,
  // which bounds view().
  if (const zdm::Status status = ZDGetVpd(port.handle, 0, image.buffer.data(), &size);
      status != zdm::kOk) {
    return {kVpdUnavailable, Format("Unable to read VPD of this HBA %u). Error=(x%x) (%s)!",
                                    port.instance, status, ZDGetErrorString(status))};
  }
  image.size = size;
  image.result = VerifyTags(image.view());
  if (image.result != 0) image.failure = Format("VPD of HBA %u might be corrupted!", port.instance);
  return image;
}

void getVpdTagField(std::string_view keyword, ByteView value, std::string& output, size_t size) {
  // Guards the subtraction below, which would wrap around at 0. A size of 256 lets through at most
  // 255 characters.
  if (size == 0) return;
  const std::string text = value.Text(0, size - 1);
  if (IsAmong(kVerbatimKeywords, keyword)) output = text;
  if (IsAmong(kTrimmedKeywords, keyword)) output = Trim(text);
  if (IsAmong(kReservedKeywords, keyword)) output = Cut(text, kReservedBytesCopied);
}

int retrieveSpecificVpdField(const DeviceRecord& port, std::string_view keyword,
                             std::string& output, size_t size) {
  const VpdImage image = ReadVpdImage(port);
  if (image.result == kVpdNotSupported || image.result == kVpdUnavailable) {
    Trace("%s", image.failure.c_str());
  }
  TraceMissingTag("RetrieveSpecificVPDField", image.result);
  if (image.result == 0 && CopyField(image.view(), keyword, output, size)) {
    Trace("RetrieveSpecificVPDField: %s = %s", std::string(keyword).c_str(), output.c_str());
  }
  Trace("RetrieveSpecificVPDField: exit %d", image.result);
  return image.result;
}

int getSerialNoFromVPD(ByteView image, std::string& output, size_t size) {
  if (image.data() == nullptr) return kVpdInvalid;
  if (const int verdict = VerifyTags(image); verdict != 0) {
    TraceMissingTag("getSerialNoFromVPD", verdict);
    return kVpdCorrupted;
  }
  if (CopyField(image, "SN", output, size)) Trace("getSerialNoFromVPD: SN = %s", output.c_str());
  return 0;
}

int checkVpdCheckSum(const DeviceRecord& port) {
  const VpdImage image = ReadVpdImage(port);
  int result = image.result == kVpdNoStartTag ? kVpdCorrupted : image.result;
  if (result == 0) result = verifyVpdChecksum(image.buffer);
  Trace("checkVpdCheckSum: retVal=%d", result);
  return result;
}

}  // namespace kavu
