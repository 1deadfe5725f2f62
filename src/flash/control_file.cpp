#include "flash/control_file.h"

#include "flash/image/component_versions.h"
#include "flash/update_status.h"
#include "flash/versions/image_versions.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"
#include "frame/text.h"
#include "report/value_text.h"
#include "tables/builder.h"

namespace kavu {
namespace {

constexpr size_t kMaxLineLength = 254;
constexpr size_t kBootCodeParts = 2;
constexpr size_t kMaxSsdidLength = 9;
constexpr size_t kMaxSsvidLength = 21;
constexpr size_t kMaxModelLength = 31;

enum Field { kSsdid, kSsvid, kModel, kBios, kEfi, kFcode, kFirmware, kImage, kMultiboot, kFields };

Version3 ParseVersion(std::string_view text, size_t parts = sizeof(Version3)) {
  Version3 version{};
  FillVersion(text, ByteWriter(version).Clip(0, parts));
  return version;
}

FlashCtrVersionEntry ParseEntry(std::string_view line) {
  std::vector<std::string> fields = Split(line, "\n\t,");
  fields.resize(kFields);
  return {.ssdid = Cut(fields[kSsdid], kMaxSsdidLength),
          .ssvid = Cut(fields[kSsvid], kMaxSsvidLength),
          .model = Cut(fields[kModel], kMaxModelLength),
          .bios = ParseVersion(fields[kBios], kBootCodeParts),
          .efi = ParseVersion(fields[kEfi], kBootCodeParts),
          .fcode = ParseVersion(fields[kFcode], kBootCodeParts),
          .firmware = ParseVersion(fields[kFirmware]),
          .image_file = TrimSpace(fields[kImage]),
          .multiboot = ParseVersion(fields[kMultiboot])};
}

std::string MultibootText(const FlashCtrVersionEntry& entry) {
  return FormatVersion(entry.multiboot, entry.multiboot.size(), VersionStyle::kPadded);
}

void PrintFlashCtrVersionList(const FlashCtrVersionList& list) {
  for (int number = 0; const FlashCtrVersionEntry& entry : list) {
    CoreTrace("%2d: %s %s %s %s %s %s %s %s %s ", ++number, entry.ssdid.c_str(),
              entry.ssvid.c_str(), entry.model.c_str(), VersionPair(entry.bios).c_str(),
              VersionPair(entry.efi).c_str(), VersionPair(entry.fcode).c_str(),
              VersionTriple(entry.firmware).c_str(), entry.image_file.c_str(),
              MultibootText(entry).c_str());
  }
}

std::string IdText(uint16_t id) { return Format("0x%04x", id); }

struct Compared {
  const char* name;
  Version3 FlashCtrVersionEntry::*version;
};

std::vector<Compared> ComparedVersions(ChipType chip, FlashMode mode) {
  constexpr Compared kByBios = {"BIOS", &FlashCtrVersionEntry::bios};
  constexpr Compared kByMultiboot = {"MBI", &FlashCtrVersionEntry::multiboot};
  if (chip > kChip8000) return {kByMultiboot};
  if (chip < kChip5422 || chip == kChip8000) return {kByBios};
  std::vector<Compared> compared = {kByBios,
                                    {"EFI", &FlashCtrVersionEntry::efi},
                                    {"FCode", &FlashCtrVersionEntry::fcode},
                                    {"Firmware", &FlashCtrVersionEntry::firmware}};
  if (mode == FlashMode::kStandard && chip >= kChip2532) compared.push_back(kByMultiboot);
  return compared;
}

bool IsDue(FlashMode mode, const Version3& adapter, const Version3& file) {
  if (mode == FlashMode::kForceDowngrade) return adapter != file;
  return mode == FlashMode::kForceRewrite ? adapter <= file : adapter < file;
}

std::optional<bool> Decide(FlashMode mode, ChipType chip, const FlashCtrVersionEntry& adapter,
                           const FlashCtrVersionEntry& file) {
  constexpr const char* kModeNames[] = {"Standard mode.", "Force Write mode.",
                                        "Force ReWrite mode.", "Force Downgrade mode."};
  if (mode > FlashMode::kForceDowngrade) {
    CoreLogMessage(kLogError, "GetFlashUpdatePolicy: Unknown command line option!");
    return false;
  }
  CoreTrace("%s", kModeNames[static_cast<size_t>(mode)]);
  if (mode == FlashMode::kForceWrite) return true;

  for (const auto& [name, version] : ComparedVersions(chip, mode)) {
    if (version == &FlashCtrVersionEntry::multiboot && adapter.multiboot_unread) {
      CoreTrace("GetFlashUpdatePolicy: the adapter's %s version could not be read", name);
      return std::nullopt;
    }
    const bool due = IsDue(mode, adapter.*version, file.*version);
    Trace("GetFlashUpdatePolicy: iUpdateStatus (%s)=%d", name, due);
    if (due) return true;
  }
  return false;
}

}  // namespace

int BuildFlashCtrListFromFile(const std::string& path, FlashCtrVersionList& list) {
  const auto [error, file] = OpenToRead(path, "r", kMaxControlFileSize);
  if (error == FileError::kTooLarge) return kInvalidData;
  if (!file) return kControlFileUnreadable;
  list.clear();
  for (size_t number = 1; const auto line = ReadLine(file.get(), kMaxLineLength); ++number) {
    // A text file holds no zero byte; one that does is damaged.
    if (line->find('\0') != std::string::npos) {
      Trace("BuildFlashCtrListFromFile: Line %zu of %s holds a zero byte!", number, path.c_str());
      list.clear();
      return kInvalidData;
    }
    const std::string text = TrimSpace(*line);
    if (!text.empty() && text[0] != ';' && text[0] != '#') list.push_back(ParseEntry(*line));
  }
  PrintFlashCtrVersionList(list);
  return kOk;
}

const FlashCtrVersionEntry* GetVersionFromFlashCtrFile(const FlashCtrVersionList& list,
                                                       const SubsystemIds& ids) {
  return FindFirst(list, [&](const FlashCtrVersionEntry& entry) {
    return SameWord(entry.ssdid, IdText(ids.device)) && SameWord(entry.ssvid, IdText(ids.vendor));
  });
}

// The file's rows are matched with the printable characters of the adapter's texts, as always.
FlashCtrVersionEntry BuildFlashCtrListFromHBA(const DeviceRecord& port) {
  const SubsystemIds ids = NvramSubsystemIds(port).value_or(SubsystemIds{});
  FlashCtrVersionEntry entry = {
      .ssdid = IdText(ids.device),
      .ssvid = IdText(ids.vendor),
      .model = port.printable_model(),
      .bios = ParseVersion(CleanStr(PrintableDeviceText(port.bios_version())), kBootCodeParts)};
  if (port.chip_type() < kChip5422) {
    entry.firmware = ParseVersion(PrintableDeviceText(port.firmware_version()));
    return entry;
  }

  const zdm::NodeProperty& node = port.DeviceNodeProperty;
  if (node.flash_flags & zdm::kFlashHasEfi) entry.efi = {node.efi.major, node.efi.minor};
  entry.fcode = {node.fcode.major, node.fcode.minor};
  if (node.flash_flags & zdm::kFlashHasFirmware) {
    entry.firmware = {node.flash_firmware.major, node.flash_firmware.minor,
                      node.flash_firmware.sub};
  }
  FlashImageVersionRecord versions{};
  if (port.chip_type() < kChip2532) return entry;
  entry.multiboot_unread = GetExistingCNAFlashImageVersions(port, versions) != kOk;
  if (!entry.multiboot_unread) {
    entry.multiboot = std::to_array(versions.Multiboot.Current);
    CoreLogMessage(kLogInfo, "BuildFlashCtrListFromHBA: MultibootVersion=%s",
                   MultibootText(entry).c_str());
  }
  return entry;
}

std::optional<bool> GetFlashUpdatePolicy(FlashMode mode, const DeviceRecord& port,
                                         const FlashCtrVersionEntry& adapter,
                                         const FlashCtrVersionEntry& file) {
  const std::optional<bool> due = Decide(mode, port.chip_type(), adapter, file);
  CoreTrace("GetFlashUpdatePolicy: return iUpdateStatus=%d", due.value_or(false));
  return due;
}

}  // namespace kavu
