#include "flash/versions/image_versions.h"

#include "flash/image/component_versions.h"
#include "flash/image/firmware_image.h"
#include "flash/image/image_results.h"
#include "flash/image/layout_table.h"
#include "flash/image_file.h"
#include "flash/legacy/whole_image.h"
#include "flash/versions/memo_block.h"
#include "flash/versions/multiboot_version.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "inventory/vpd.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr int kNoVersionBlock = 1201;
constexpr size_t kFileVersionBlockOffset = kFirmwareInWholeImage + kMultibootBlockOffset;
constexpr uint16_t kFirstTableWithFfv = 4;
constexpr int kComponentLabelWidth = 34;

std::string Digits(ByteView version) {
  return TrimBuf(FormatVersion(version, version.size(), VersionStyle::kPadded), '.');
}

// The value is empty when the keyword is missing.
struct Keyword {
  int status;
  std::string value;
};

Keyword ReadKeyword(const DeviceRecord& port, const char* name) {
  Keyword keyword{};
  keyword.status = retrieveSpecificVpdField(port, name, keyword.value);
  if (keyword.value.empty()) {
    Trace("GetExistingCNAFlashImageVersions: Unable to retrieve %s from VPD, status=%d", name,
          keyword.status);
  }
  return keyword;
}

// Numbers of `width` characters each, with `gap` characters between them.
void FillFromColumns(std::string_view text, size_t width, size_t gap, ByteWriter version) {
  for (size_t part = 0; part < version.size(); ++part) {
    version.PutU8(part, LeadingInteger(ByteView::OfText(text).Text(part * (width + gap), width)));
  }
}

Version3 VersionFromDigits(std::string text) {
  std::erase_if(text, [](char c) { return !IsDigit(c); });
  Version3 version{};
  FillFromColumns(text, 2, 0, version);
  return version;
}

void FillFirmwareVersion(std::string_view text, ByteWriter version) {
  constexpr size_t kSeparators = 2;
  for (const size_t width : {2, 3}) {
    if (text.size() == version.size() * width + kSeparators) {
      return FillFromColumns(text, width, 1, version);
    }
  }
  FillVersion(text, version);
}

int VersionsFromVpd(const DeviceRecord& port, FlashImageVersionRecord& versions) {
  FillFromColumns(ReadKeyword(port, "V1").value, 2, 1, versions.FcEfi.Current);
  FillFirmwareVersion(ReadKeyword(port, "V3").value, versions.RiscFirmware.Current);
  FillFromColumns(ReadKeyword(port, "V4").value, 2, 1, versions.FcBios.Current);
  FillFromColumns(ReadKeyword(port, "V5").value, 2, 1, versions.FcFcode.Current);

  Keyword multiboot{};
  for (const char* name : {"VV", "RM", "V9"}) {
    if (multiboot.value.empty()) multiboot = ReadKeyword(port, name);
  }
  StoreVersion(versions.Multiboot.Current, VersionFromDigits(multiboot.value));

  if (const Keyword family = ReadKeyword(port, "VA"); !family.value.empty()) {
    const auto [major, minor, build] = VersionFromDigits(family.value);
    StoreVersion(versions.CurrentFfv, Version4{major, minor, versions.CurrentFfv[2], build});
  }
  return multiboot.status;
}

int ReadFile(const std::string& path, Buffer& file) {
  FileContent content = ReadWholeFile(path);
  file = std::move(content.bytes);
  if (content) return kOk;
  if (content.error == FileError::kOpen) return kCannotOpenFile;
  return content.error == FileError::kRead ? kReadError : kNoMemory;
}

bool StartsWithTable(ByteView image) {
  return image.size() >= kIltHeaderSize && ILT_Header_CompareSignature(image);
}

// Makes the version block's version, or 0.0.0 without one, the new multiboot version.
bool TakeVersionBlock(ByteView file, FlashImageVersionRecord& versions) {
  const ByteView block =
      file.Slice(kFileVersionBlockOffset, kMultibootBlockSize).value_or(ByteView{});
  FlashImageVersionRecord found{};
  getMBImageVersionInFirmware(block, found);
  StoreVersion(versions.Multiboot.New, found.Multiboot.Current);
  return isCorrectFirmwareMBImage(block);
}

// The new versions from the image table, else from the version block. Whether the file had one.
bool TakeFileVersions(ByteView file, FlashImageVersionRecord& versions) {
  StoreVersion(versions.Multiboot.New, Version3{});
  StoreNewFfv(versions, {});
  if (!StartsWithTable(file)) return TakeVersionBlock(file, versions);
  const ILTHeader header = ReadILTHeader(file);
  StoreVersion(versions.Multiboot.New, header.image_version);
  if (header.table_version >= kFirstTableWithFfv) StoreNewFfv(versions, header.ffv);
  return true;
}

}  // namespace

void FillVersion(std::string_view text, ByteWriter version) {
  for (size_t part = 0; const std::string& piece : Split(text, ".")) {
    version.PutU8(part++, LeadingInteger(piece));
  }
}

int GetExistingCNAFlashImageVersions(const DeviceRecord& port, FlashImageVersionRecord& versions) {
  const ChipType chip = port.chip_type();
  if (chip >= kChip2422 && chip <= kChip2532) {
    return getMBImageVersionInFirmwareFromAdapter(port, versions);
  }
  if (chip <= kChip2031) return VersionsFromVpd(port, versions);
  SFlashMemoBlock memo;
  const int status = GetAdapterFlashMemoBlock(port, memo);
  if (status == kOk) StoreVersion(versions.Multiboot.Current, memo.multiboot);
  return status;
}

int GetExistingAndNewFlashImageVersions(const DeviceRecord* port, const std::string& path,
                                        FlashImageVersionRecord& versions) {
  if (port) {
    Trace("GetExistingAndNewFlashImageVersions: GetExistingCNAFlashImageVersions return %d",
          GetExistingCNAFlashImageVersions(*port, versions));
  }
  if (const int status = getFileSize(path).status) return status;
  Buffer file;
  if (const int status = ReadFile(path, file)) return status;
  if (file.empty()) return kNoMemory;

  const ByteView image = ImageInPackage(file).value_or(ByteView{});
  if (!StartsWithTable(image)) return kIltBadSignature;
  GetILTImageBuildDate(image, versions);
  StoreVersion(versions.Multiboot.New, ReadILTHeader(image).image_version);
  return kOk;
}

int CompareCNAFlashImageVersion(const FlashImageVersionRecord& versions) {
  return Digits(versions.Multiboot.New).compare(Digits(versions.Multiboot.Current));
}

PreUpdateInfo GetFlashImageVersionPreUpdateInfo(const DeviceRecord* port, const std::string& path,
                                                FlashImageVersionRecord& versions) {
  const int status = GetExistingAndNewFlashImageVersions(port, path, versions);
  if (status != kOk) return status == kCannotOpenFile ? kImageNotOpened : kImageUnusable;
  return CompareCNAFlashImageVersion(versions) == 0 ? kSameImageVersion : kOtherImageVersion;
}

int getImageVersionInFromFile(const std::string& path, FlashImageVersionRecord& versions) {
  StoreVersion(versions.Multiboot.New, Version3{});
  StoreNewFfv(versions, {});
  Buffer file;
  if (const int status = ReadFile(path, file)) return status;
  TakeFileVersions(file, versions);
  return kOk;
}

int getMBImageVersionInFirmwareFromFile(const std::string& path,
                                        FlashImageVersionRecord& versions) {
  Buffer file;
  if (const int status = ReadFile(path, file)) return status;
  return TakeVersionBlock(file, versions) ? kOk : kNoVersionBlock;
}

int RetrieveFirmwareMBImageVersionFromFile(const std::string& path, std::string& version) {
  FlashImageVersionRecord versions{};
  Buffer file;
  int status = ReadFile(path, file);
  // A file with neither an image table nor a version block is no image, and has no version. A
  // packaged image has those of the image inside.
  const std::optional<ByteView> image = ImageInPackage(file);
  if (status == kOk && (!image || !TakeFileVersions(*image, versions))) status = kImageBadHeader;
  version = status == kOk
                ? FormatVersion(versions.Multiboot.New, sizeof(Version3), VersionStyle::kPadded)
                : "";
  return status;
}

int DisplayFlashComponentVersions(const FlashImageVersionRecord& versions) {
  const std::pair<const char*, ByteView> lines[] = {
      {"BIOS Version", versions.FcBios.New},      {"FCode Version", versions.FcFcode.New},
      {"UEFI Version", versions.FcEfi.New},       {"Firmware Version", versions.RiscFirmware.New},
      {"PXE Boot Version", versions.NicBios.New}, {"NIC FCode Version", versions.NicFcode.New},
      {"NIC EFI Version", versions.NicEfi.New},   {"MPI Version", versions.MpiFirmware.New},
      {"EDC Version", versions.EdcFirmware.New},
  };
  for (const auto& [label, version] : lines) {
    PrintField(label, FormatVersion(version, version.size(), VersionStyle::kPaddedButFirst),
               kComponentLabelWidth);
  }
  return kOk;
}

void PrintCNAFlashImageVersionFromAdapter(const DeviceRecord& port) {
  vumoPrint("\n    Flash Image (CNA): ");
  if (port.chip_type() != kChip8001) vumoPrint("\tCurrent Version: N/A\n");
  FlashImageVersionRecord versions{};
  if (GetExistingCNAFlashImageVersions(port, versions) != kOk) return vumoPrint("N/A\n");
  vumoPrint("\tCurrent Version: v%s\n", Digits(versions.Multiboot.Current).c_str());
}

}  // namespace kavu
