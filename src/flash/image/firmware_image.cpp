#include "flash/image/firmware_image.h"

#include <algorithm>

#include "flash/image/image_results.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"

namespace kavu {
namespace {

// In each segment, its length in words.
constexpr size_t kSegmentLengthField = 12;
constexpr size_t kWordSize = sizeof(uint32_t);

constexpr std::string_view kFirmwareWord = "Firmware";
// The marker is a chip name up to its second digit and "xx"; the word above follows at a distance.
constexpr size_t kFamilyNameLength = 5;
constexpr size_t kMarkerToWord = 8;
constexpr std::string_view kFirmwareFileChips[] = {"KTR2422", "KTR2432", "KTR2532", "KTR8001"};

constexpr size_t kTolvaMarkerField = 82;
constexpr size_t kTolvaWordLatest = 128;
constexpr size_t kTolvaVersionField = 8;

constexpr size_t kMultibootVersionField = 4;

bool SumsToZero(ByteView segment) {
  uint32_t sum = 0;
  for (size_t at = 0; at < segment.size(); at += kWordSize) sum += *segment.Be32(at);
  return sum == 0;
}

}  // namespace

int computeFirmwareChecksum(ByteView image) {
  const size_t first_size = image.Be32(kSegmentLengthField).value_or(0) * kWordSize;
  const auto second_words = image.Be32(first_size + kSegmentLengthField);
  if (!second_words) return kFirmwareBadSize;
  if (first_size == 0 || second_words == 0U || !SumsToZero(image.Clip(0, first_size))) {
    return kFirmwareBadChecksum;
  }
  const auto second = image.Slice(first_size, *second_words * kWordSize);
  if (!second) return kFirmwareBadSize;
  return SumsToZero(*second) ? kFirmwareGood : kFirmwareBadChecksum;
}

int isCorrectFirmwareImage(ByteView image, std::string_view chip_name) {
  Trace("isCorrectFirmwareImage enters.");
  std::string marker = "KTR";
  marker += ByteView::OfText(chip_name).Clip(0, kFamilyNameLength).Clip(marker.size()).Chars();
  marker += "xx";
  const std::string_view text = image.Chars();
  for (size_t at = text.find(marker); at != text.npos; at = text.find(marker, at + 1)) {
    if (image.Matches(at + kMarkerToWord, kFirmwareWord)) return kFirmwareGood;
  }
  return kFirmwareWrongImage;
}

int validateFirmware(ByteView image, std::string_view chip_name) {
  if (std::none_of(std::begin(kFirmwareFileChips), std::end(kFirmwareFileChips),
                   [&](std::string_view chip) { return SameWord(chip, chip_name); })) {
    return kFirmwareWrongImage;
  }
  const int status = isCorrectFirmwareImage(image, chip_name);
  return status != kFirmwareGood ? status : computeFirmwareChecksum(image);
}

int isTolvaFirmwareImage(ByteView image) {
  Trace("isTolvaFirmwareImage: bufSize=%zu (%zx)", image.size(), image.size());
  const bool marked = image.Matches(kTolvaMarkerField, "Tolva") &&
                      image.Chars().find(kFirmwareWord, 1) <= kTolvaWordLatest;
  return marked ? kFirmwareGood : kFirmwareWrongImage;
}

int validateTolvaFirmware(ByteView image, std::string_view chip_name) {
  if (!SameWord(chip_name, "KTR8432") || isTolvaFirmwareImage(image) != kFirmwareGood) {
    return kFirmwareWrongImage;
  }
  const int status = computeFirmwareChecksum(image);
  return status == kFirmwareGood ? 0 : status;
}

std::string GetTolvaFirmwareVersionFromImage(ByteView image) {
  const auto [sub_minor, minor, major] = image.Array<3>(kTolvaVersionField).value_or(Version3{});
  return Format("%x.%x.%x", major, minor, sub_minor);
}

bool isCorrectFirmwareMBImage(ByteView block) {
  Trace("isCorrectFirmwareMBImage: Enter...");
  Trace("isCorrectFirmwareMBImage: signatureid = 0x%x", block.U32(0).value_or(0));
  if (block.Matches(0, "XMBV")) return true;
  Trace("isCorrectFirmwareMBImage: No signature found!");
  return false;
}

void getMBImageVersionInFirmware(ByteView block, FlashImageVersionRecord& versions) {
  Trace("getMBImageVersionInFirmware: Enter...");
  Version3 version{};
  if (isCorrectFirmwareMBImage(block)) {
    version = block.Array<3>(kMultibootVersionField).value_or(version);
    Trace("getMBImageVersionInFirmware: %d.%d.%d", version[0], version[1], version[2]);
  }
  Trace("getMBImageVersionInFirmware: pImageVer = %d.%02d.%02d", version[0], version[1],
        version[2]);
  StoreVersion(versions.Multiboot.Current, version);
  Trace("getMBImageVersionInFirmware: return %d", 0);
}

}  // namespace kavu
