#include "factory/raw_regions.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "factory/factory_status.h"
#include "factory/operation.h"
#include "flash/card_walk.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/file_name_text.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/port_status.h"
#include "nvram/dump_file.h"
#include "report/adapter_header.h"
#include "report/region_read.h"
#include "tables/board/file_update.h"
#include "zdm/flash.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr size_t kMaxSavedNameLength = 255;
constexpr unsigned kSecondsAfterDriverErase = 5;
// What a run over all adapters gives when any erasure failed.
constexpr int kSomeErasuresFailed = kIscsiBootCodeEraseFailed;

constexpr char kIncompleteText[] = "Unable to complete request!";

int SayInvalidParameter() {
  return PrintAlways(Failure(kCannotOpenFile, "Invalid parameter input"));
}

// An empty file, like one for which there is no memory, leaves `bytes` empty and is no failure.
std::optional<Outcome> ReadRawFile(const std::string& path, Buffer& bytes) {
  if (auto refusal = MeasureFile(path)) return refusal;
  FileContent file = ReadWholeFile(path);
  if (file.error == FileError::kOpen) return FileNotOpened(kReadError, path);
  if (!file && file.error != FileError::kNoMemory) return FileCorrupted(kImageWrongSize, path);
  bytes = std::move(file.bytes);
  return std::nullopt;
}

std::optional<Outcome> RefuseMissingRegion(const DeviceRecord& port, uint32_t region) {
  uint32_t size = 0;
  const int status = GetOptionROMRegionSize(port, region, size);
  if (status == kOk && size != 0) return std::nullopt;
  return Failure(status == kOk ? kLayoutEmpty : status, "Unable to find valid flash region of %s!",
                 HbaName(port).c_str());
}

// Whether a run over the adapters writes their flash, which a card's ports share.
enum class Writes { kNothing, kCard };

// The last failure among the adapters, else the last result; 8 when none was visited, which is
// said. A port that could not be read is named and fails the run; a run that writes writes no
// card of which a port could not be read, nor any while a port could not be opened.
int ForEachAdapter(ChipSet chips, Writes writes, const PortVisitor& visit) {
  if (SayIfNoAdapters()) return kAdapterNotFound;
  int last = kAdapterNotFound;
  bool visited = false;
  std::optional<int> failure;
  const auto fail = [&] {
    last = kDeviceCallFailed;
    failure = failure.value_or(last);
    return last;
  };
  const FlashWalk walk = {.once_per_adapter = true,
                          .writes = [&](const DeviceRecord&) { return writes == Writes::kCard; },
                          .say =
                              [&](const Outcome& unread) {
                                PrintAlways(unread);
                                return fail();
                              },
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord& unread) {
                                const int result = fail();
                                if (chips.Has(port)) {
                                  PrintAlways(NothingWrittenForCard(port, unread, result));
                                }
                                return result;
                              }};
  const WalkResult walked = WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (!chips.Has(port)) return kOk;
    visited = true;
    last = visit(port);
    if (!IsOkOrReboot(last)) failure = last;
    return last;
  });
  // No adapter of the family: the run did nothing, and must not end in silence.
  if (!visited && !failure) vumoPrint("%s", kNoAdaptersText);
  if (failure) SayFailedPorts(walked, true);
  return failure.value_or(last);
}

// The verified write of a whole region that this run read as `old`, with the reset option word
// of 0.
CheckedWrite WriteOverRegion(const DeviceRecord& port, uint32_t region, ByteView image,
                             ByteView old) {
  return WriteRegionRestoring(port, region, image, old, [&](ByteView bytes) {
    uint16_t option = 0;
    return AppUpdateOptionRomEx3(port, bytes, region, option);
  });
}

// The erasure of a region, which is written back as it was read when it reads back damaged.
// `held` says what the region holds after a write that failed.
int EraseRegion(const DeviceRecord& port, uint32_t region, Held& held) {
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  if (RefuseMissingRegion(port, region)) return kLayoutUnreadable;
  Buffer contents;
  if (const int status = GetOptionROMRegionData(port, region, contents)) {
    return status == kNoMemory ? status : kRegionUnreadable;
  }
  auto old = Buffer::CopyOf(contents);
  if (!old) return kNoMemory;
  contents.writer().Fill(kErased);
  const CheckedWrite write = WriteOverRegion(port, region, contents, *old);
  held = write.held();
  Trace("VFABEraseAdapterFlashRegion: Region 0x%x (0x%x - %s)", region, write.status,
        ZDGetErrorString(write.status));
  if (!write.stored()) return kRegionEraseFailed;
  return write.status == zdm::kOk ? kOk : kRebootRequired;
}

void SayInForce(const char* in_force) {
  if (*in_force != '\0') vumoPrint("%s", in_force);
}

// What holds after an erasure of `what` through `port` that failed and left `held`. A port that
// left the region as it read it, or untouched, leaves it as its card's `erased_through` erased it
// earlier in the run.
std::string InForceAfterErasure(const DeviceRecord& port, const std::string& what, Held held,
                                const DeviceRecord* erased_through) {
  const bool as_read =
      held == Held::kUnsaid || held == Held::kPreviousKept || held == Held::kPreviousRestored;
  if (!erased_through || !as_read) return HeldText(held);
  return Format("%s of %s was erased through HBA %u, on its card. %s", what.c_str(),
                HbaName(port).c_str(), erased_through->instance, HeldText(Held::kNewInForce));
}

ChipSet RawWritableChips(AdapterFamily member) {
  using namespace families;
  if (member == kR7N) return {kChip8021};
  return FamilySet{kKesra, kFenno, kZolt}.Has(member) ? ChipsOf(member) : kNoChip;
}

Outcome OverwriteBinaryRegion(const DeviceRecord& port, const std::string& path, ByteView file,
                              const BinaryRegion& region, uint32_t size) {
  const Outcome failure =
      Failure(region.failure, "Unable to update %s of %s", region.label, HbaName(port).c_str());
  if (size == 0) return failure;
  auto contents = Buffer::Allocate(size);
  if (!contents) return Failure(kNoMemory, kNoMemoryText);
  const std::string model = DisplayModel(port);
  if (const zdm::Status status = ReadRegionOnce(port, region.code, *contents)) {
    return Failure(
        kRawRegionUpdateFailed,
        "Unable to retrieve current flash region of HBA instance %u (%s). Error = 0x%x (%s)",
        port.instance, model.c_str(), status, ZDGetErrorString(status));
  }
  if (file.empty()) return Failure(kNoFileData, "Invalid buffer read from input file!");
  auto old = Buffer::CopyOf(*contents);
  if (!old) return Failure(kNoMemory, kNoMemoryText);
  if (!contents->writer().Put(0, file)) return FileCorrupted(kImageWrongSize, path);

  Say(Format("Updating %s of HBA instance %u (%s)...", region.label, port.instance, model.c_str()));
  const CheckedWrite write =
      WriteRegionRestoring(port, region.code, *contents, *old, [&](ByteView bytes) {
        return ZDUpdateOptionRomEx2(port.handle, 0, bytes.data(), bytes.size(), region.code);
      });
  return write.stored() ? Success(kOk, kSuccessText) : WithInForce(failure, InForceAfter(write));
}

}  // namespace

int VFABSaveAdapterFlashRegionToFile(const DeviceRecord& port, uint32_t region,
                                     const std::string& path) {
  if (path.empty()) return SayInvalidParameter();
  if (isVirtualPortHBA(port)) return PrintAlways(NotOnVirtualPort(port));
  if (const auto refusal = RefuseMissingRegion(port, region)) return PrintAlways(*refusal);

  vumoPrint("Saving current adapter (%s) flash to '%s'..., please wait", DisplayModel(port).c_str(),
            path.c_str());
  Buffer contents;
  int status = GetOptionROMRegionData(port, region, contents);
  if (status == kOk) status = DumpToFile(contents, path);
  vumoPrint("%s", status == kOk ? "Command completed successfully." : kIncompleteText);
  return status;
}

int VFABSaveAllAdaptersFlashRegionToFile(uint32_t region, const std::string& name) {
  if (name.empty()) return SayInvalidParameter();
  return ForEachAdapter(kEveryChip, Writes::kNothing, [&](const DeviceRecord& port) {
    const std::string adapter =
        AsFileNameText(DisplayModel(port) + "_" + PrintableDeviceText(SerialNumberOf(port)));
    return VFABSaveAdapterFlashRegionToFile(
        port, region, Cut(PrefixFileName(name, adapter + "_"), kMaxSavedNameLength));
  });
}

int VFABUpdateAdapterFlashRegionFromBinFile(const DeviceRecord& port, uint32_t region,
                                            const std::string& path) {
  if (path.empty()) return SayInvalidParameter();
  if (isVirtualPortHBA(port)) return PrintAlways(NotOnVirtualPort(port));
  Buffer file;
  if (const auto refusal = ReadRawFile(path, file)) return PrintAlways(*refusal);
  if (file.empty()) return PrintAlways(Failure(kNoMemory, kNoMemoryText));
  if (const auto refusal = RefuseMissingRegion(port, region)) return PrintAlways(*refusal);

  vumoPrint("Updating adapter (%s) flash from file '%s'..., please wait",
            DisplayModel(port).c_str(), path.c_str());
  Buffer contents;
  if (const int status = GetOptionROMRegionData(port, region, contents)) {
    return PrintAlways(Failure(status, kIncompleteText));
  }
  auto old = Buffer::CopyOf(contents);
  if (!old) return PrintAlways(Failure(kNoMemory, kNoMemoryText));
  if (!contents.writer().Put(0, file)) {
    return PrintAlways(Failure(kImageWrongSize, "Unable to update region 0x%x!", region));
  }
  const CheckedWrite write = WriteOverRegion(port, region, contents, *old);
  if (write.status == zdm::kOk) return PrintAlways(Success(kOk, "Success."));
  if (write.status == zdm::kRebootNeeded) {
    return PrintAlways(Success(kRebootRequired, "Success (Reboot required)."));
  }
  // A region that the adapter took but does not hold as written has no device status as result.
  if (write.written()) {
    return PrintAlways(
        WithInForce(Failure(kRawRegionUpdateFailed, "Unable to update region 0x%x!", region),
                    InForceAfter(write)));
  }
  // Refused, but perhaps after it wrote part: the put-back says what holds.
  return PrintAlways(WithInForce(Failure(write.status, "Unable to update region 0x%x!", region),
                                 InForceAfter(write)));
}

int VFABUpdateAllAdaptersFlashRegionFromBinFile(uint32_t region, const std::string& path,
                                                AdapterFamily family) {
  if (path.empty()) return SayInvalidParameter();
  return ForEachAdapter(RawWritableChips(family), Writes::kCard, [&](const DeviceRecord& port) {
    return VFABUpdateAdapterFlashRegionFromBinFile(port, region, path);
  });
}

int UpdateBinaryRegion(const DeviceRecord& port, const std::string& path,
                       const BinaryRegion& region) {
  Buffer file;
  if (const auto refusal = ReadRawFile(path, file)) return PrintAlways(*refusal);
  FlashLayout layout;
  if (const int status = ReadFlashLayout(port, layout)) {
    if (status == kNoMemory) return status;
    return PrintAlways(Failure(kRegionUnreadable,
                               "Unable to read adapter flash layout table of %s!",
                               HbaName(port).c_str()));
  }
  return PrintAlways(
      OverwriteBinaryRegion(port, path, file, region, layout.SizeOf(region.code).value_or(0)));
}

int VFABEraseAdapterFlashRegion(const DeviceRecord& port, uint32_t region) {
  if (!isVirtualPortHBA(port)) {
    if (auto missing = RefuseMissingRegion(port, region)) {
      missing->result = kLayoutUnreadable;
      return PrintAlways(*missing);
    }
  }
  Held held = Held::kUnsaid;
  const int result = EraseRegion(port, region, held);
  if (IsOkOrReboot(result) || result == kVirtualPortRefused) return result;
  // A region that could not be read was not touched; one that failed says what it holds.
  if (result != kRegionEraseFailed) return PrintAlways(RegionReadFailure(port, region, result));
  return PrintAlways(WithInForce(
      Failure(result, "Unable to erase flash region 0x%x of %s!", region, HbaName(port).c_str()),
      HeldText(held)));
}

int EraseNamedRegion(const DeviceRecord& port, uint32_t region, const char* label,
                     const DeviceRecord* erased_through) {
  vumoPrint("Erasing %s of %s", label, HbaName(port).c_str());
  Held held = Held::kUnsaid;
  const int result = EraseRegion(port, region, held);
  const bool erased = IsOkOrReboot(result);
  vumoPrint("%s", erased ? kSuccessText : kIncompleteText);
  SayInForce(erased ? HeldText(held)
                    : InForceAfterErasure(port, label, held, erased_through).c_str());
  return result;
}

int VFABFlashRegionEraseHBAPort(const DeviceRecord& port, uint32_t region,
                                const DeviceRecord* erased_through) {
  if (isVirtualPortHBA(port)) {
    return PrintAlways(Failure(kAdapterNotFound, "Option is unsupported with NPIV port (%s)",
                               ColonHex(port.wwpn()).c_str()));
  }
  vumoDiagnosticsPrint("Erasing region 0x%x of %s...", region, HbaName(port).c_str());
  Held held = Held::kUnsaid;
  const int result = EraseRegion(port, region, held);
  if (IsOkOrReboot(result)) return PrintAlways(Success(result, kSuccessText));
  const std::string what = Format("Region 0x%x", region);
  return PrintAlways(WithInForce(Failure(kRegionEraseFailed, "Failed"),
                                 InForceAfterErasure(port, what, held, erased_through)));
}

namespace {

// What an erasure over all adapters says of a port of a card that it left for another's sake.
Outcome RegionLeftForCard(const DeviceRecord& port, uint32_t region, const DeviceRecord& unread) {
  return Failure(kRegionEraseFailed,
                 "Region 0x%x of %s was not erased while HBA %u, which may share its card, could "
                 "not be read! Its previous contents are in force.",
                 region, HbaName(port).c_str(), unread.instance);
}

}  // namespace

int VFABEraseFlashRegionAllHBAs(uint32_t region, uint32_t ssdid) {
  if (SayIfNoAdapters()) return kAdapterNotFound;
  int last = kAdapterNotFound;
  bool any_failed = false;
  // A region is of the card's flash. Nothing tells whether a port that could not be read has the
  // subsystem id: it is named, and no card of which a port could not be read is erased, nor any
  // while a port could not be opened.
  const FlashWalk walk = {.say =
                              [&](const Outcome& unread) {
                                any_failed = true;
                                return PrintAlways(unread);
                              },
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord& unread) {
                                if (!PassesSsdidFilter(__func__, port, ssdid)) return kOk;
                                any_failed = true;
                                return PrintAlways(RegionLeftForCard(port, region, unread));
                              }};
  // Once a port's erasure failed its card takes no other, so that it holds what that port's words
  // say; a port whose erasure fails after another erased its card says that the card holds that.
  CardWriters failed_ports;
  CardWriters erased;
  const WalkResult walked = WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (!PassesSsdidFilter(__func__, port, ssdid)) return kOk;
    if (const DeviceRecord* stopped = failed_ports.OnCardOf(port)) {
      any_failed = true;
      return last = PrintAlways(NothingWrittenAfter(port, *stopped, kRegionEraseFailed));
    }
    last = VFABFlashRegionEraseHBAPort(port, region, erased.OnCardOf(port));
    const bool failed = !IsOkOrReboot(last);
    (failed ? failed_ports : erased).Add(port);
    any_failed |= failed;
    return last;
  });
  if (any_failed) SayFailedPorts(walked, true);
  return any_failed ? kSomeErasuresFailed : last;
}

int EraseiSCSIDriverUseRegion(const DeviceRecord& port) {
  constexpr uint32_t kRegion = zdm::region::kIscsiDriverUse;
  if (isVirtualPortHBA(port)) return Report(NotOnVirtualPort(port));
  Trace("EraseiSCSIDriverUseRegion: Chip revision 0x%x", GetAdapterChipRevision(port));
  if (!kR7NBoards.Has(port)) return Report(NotSupportedOnModel(port, kModelUnsupported));

  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, kRegion, size)) {
    return Report(RegionReadFailure(port, kRegion, status));
  }
  auto contents = Buffer::Allocate(size);
  if (!contents) {
    Trace("EraseiSCSIDriverUseRegion: Unable to allocate memory for optionrom buffer!");
    return kNoMemory;
  }
  // What the region holds goes first, so that a torn or damaged erasure can be put back: a region
  // that cannot be read is not erased.
  Buffer old;
  int unread = getHBAOptionROMInfos(port, kRegion, old);
  if (unread == 0 && old.size() < size) unread = kRegionUnreadable;
  if (unread != 0) return Report(RegionReadFailure(port, kRegion, unread));
  contents->writer().Fill(kErased);
  const CheckedWrite write = WriteRegionRestoring(
      port, kRegion, *contents, old.view().Clip(0, size),
      [&](ByteView bytes) { return AppUpdateOptionRomEx2(port, bytes, kRegion, 0); });
  const zdm::Status status = write.status;
  const bool written = status == zdm::kCopyError || status == kWrittenNotVerified;
  const int result = status == zdm::kRebootNeeded ? kRebootRequired
                     : written                    ? kRegionEraseFailed
                                                  : status;
  if (!IsStored(status)) {
    Report(
        WithInForce(WriteFailed(port, "iSCSI driver region", status, result), InForceAfter(write)));
  } else if (output.bXmlOutPut) {
    XML_EmitStatusMessage(xml::kStatusGood, kSuccessText, 1, true, true);
  } else {
    vumoPrint(kSuccessText);
  }
  OSSSleep(kSecondsAfterDriverErase);
  return result;
}

}  // namespace kavu
