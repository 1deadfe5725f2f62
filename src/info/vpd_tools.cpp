#include "info/vpd_tools.h"

#include <algorithm>
#include <cstdio>

#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "frame/text.h"
#include "info/vpd_report.h"
#include "inventory/record_list.h"

namespace kavu {
namespace {

constexpr size_t kBytesPerDumpLine = 16;

struct VersionKeyword {
  std::string_view keyword;
  const char* title;
  size_t parts;
};

constexpr VersionKeyword kVersionKeywords[] = {
    {"V1", "EFI Version", 2},
    {"V4", "BIOS Version", 2},
    {"V5", "Fcode Version", 2},
    {"V3", "Firmware Version", 3},
    {"RM", "Flash Image Version", 3},
    {"V9", "Flash Image Version", 3},
    {"VA", "Family Firmware Version", 3},
};
constexpr std::string_view kPlainKeywords[] = {"EC", "MN", "YA", "RV", "CC",
                                               "PN", "SN", "V0", "V2"};

// Each part of a version is two digits and a separator.
std::string DottedVersion(ByteView value, size_t parts) {
  constexpr size_t kDigits = 2;
  std::string text;
  for (size_t part = 0; part < parts; ++part) {
    if (part > 0) text += '.';
    text += Format("%02d", LeadingInteger(value.Text(part * (kDigits + 1), kDigits)));
  }
  return text;
}

// False for a keyword that has no place in the image.
bool RewriteKeyword(ByteWriter image, const VpdItem& item) {
  const VersionKeyword* const version = FindFirst(
      kVersionKeywords, [&](const VersionKeyword& row) { return row.keyword == item.keyword; });
  if (version == nullptr) {
    return std::count(std::begin(kPlainKeywords), std::end(kPlainKeywords), item.keyword) != 0;
  }
  const std::string text = DottedVersion(item.value, version->parts);
  Trace("%s: %s\n", version->title, text.c_str());
  image.PutText(item.value_offset(), item.value.size(), text);
  return true;
}

}  // namespace

void printVdp2(ByteView image) {
  for (const VpdItem& item : VpdItems(image)) printField(item);
}

void printField(const VpdItem& item) {
  const auto tag = static_cast<unsigned>(item.tag);
  const std::string keyword = ShownText(item.keyword);
  if (item.tag == VpdTag::kIdentifier) {
    std::printf(" 0x%02x  \"%s\"\n", tag, ShownText(item.value.Text()).c_str());
  } else if (item.tag != VpdTag::kKeyword) {
    std::printf(" 0x%02x\n", tag);
  } else if (keyword == "RV" || keyword == "RW") {
    std::printf(" \"%s\"  %s\n", keyword.c_str(), HexText(item.value.Clip(0, 1)).c_str());
  } else {
    std::printf(" \"%s\"  \"%s\"\n", keyword.c_str(), ShownText(item.value.Text()).c_str());
  }
}

void printTags(ByteView image) {
  for (const VpdItem& item : VpdItems(image)) {
    if (item.tag == VpdTag::kKeyword || item.tag == VpdTag::kEnd) continue;
    std::printf(" 0x%02x  %04X\n", static_cast<unsigned>(item.tag), *image.U16(item.offset + 1));
  }
  std::printf(" 0x%02x\n", static_cast<unsigned>(VpdTag::kEnd));
}

void DumpVpd(ByteView image) {
  for (size_t offset = 0; offset < image.size(); offset += kBytesPerDumpLine) {
    const ByteView line = image.Clip(offset, kBytesPerDumpLine);
    std::printf("%s%s\n", HexText(line, " ").c_str(), line.size() < kBytesPerDumpLine ? " " : "");
  }
}

int SaveBufferToFile(ByteView image, const std::string& path) {
  const FileError error = ReplaceFile(path, image);
  if (error == FileError::kOpen) return kCannotOpenFile;
  const size_t written = error == FileError::kNone ? image.size() : 0;
  Trace("SaveBufferToFile: Number of byte written %u", static_cast<unsigned>(written));
  return written > 0 ? kOk : -1;
}

int parseVPD(ByteWriter image) {
  for (const VpdItem& item : VpdItems(image)) {
    if (item.tag == VpdTag::kIdentifier) printVpdField(item);
    if (item.tag == VpdTag::kReadWriteSection) return kVpdInvalid;
    if (item.tag == VpdTag::kKeyword && !RewriteKeyword(image, item)) return kVpdInvalid;
  }
  return kOk;
}

}  // namespace kavu
