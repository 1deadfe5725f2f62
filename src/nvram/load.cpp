#include "nvram/load.h"

#include <optional>

#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "command/state.h"
#include "frame/files.h"
#include "frame/os.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/flash_position.h"
#include "nvram/all_ports.h"
#include "nvram/builder.h"
#include "nvram/definition_files.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/serial_number.h"
#include "nvram/store.h"
#include "report/port_walk.h"
#include "xml/document.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Why the one port that the user named takes no file.
std::optional<Outcome> RefusalOf(const DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (!command.bLoadHBANVRAMForce && !isAdapterSupported(port))
    return ParameterUpdateUnsupported(port);
  return std::nullopt;
}

BuildOptions OptionsForOnePort(const char* caller) {
  if (command.bLoadHBANVRAMForce) Trace("%s: Skip checking ssdid and ssvid!", caller);
  return {.skip_id_check = command.bLoadHBANVRAMForce};
}

// A port that failed to take the file fails a command for all ports, and the ports that took it
// keep it. A port that the command skips, being unsupported or not the file's, fails it only when
// no port was updated.
struct LoadTally {
  bool updated = false;
  int last_failure = kOk;
  int last_skipped = kOk;

  void Add(int result) {
    if (Skipped(result)) return Skip(result);
    updated |= result == kOk;
    if (result != kOk) last_failure = result;
  }
  void Skip(int result) { last_skipped = result; }
  // A port that the file is not for is passed over, and fails nothing.
  static bool Skipped(int result) { return result == kNvramFileMismatch; }
  int result() const {
    if (last_failure != kOk) return last_failure;
    return updated ? kOk : last_skipped;
  }
};

Outcome LoadNvram(DeviceRecord& port, const std::string& path, const BuildOptions& options,
                  PortScope scope) {
  if (RequireNvram(__func__, port) != zdm::kOk) return ParametersUnreadable(port);
  NvramCopy image{};
  if (const int status = updateNvramBuffer(port, path, UsedPart(port, image), options)) {
    return NvramFileRefused(port, path, status, scope);
  }
  AnnounceParameterUpdate(port);
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentityAndBoot, true);
  if (update.result == kNvramReadFailed) return ParametersUnreadable(port);
  if (const int status = update.result) {
    const bool told_as_failure = scope == PortScope::kOne && status != kWrittenNotVerified;
    return WithInForce(ParameterUpdateFailed(port, told_as_failure ? kNvramWriteFailed : status),
                       update.in_force.Text());
  }
  // XML asks for a reboot whatever the text says.
  return WithReboot(ParametersSaved(port));
}

Outcome GlobalFileRefused(const DeviceRecord& port, const std::string& path, int result,
                          PortScope scope) {
  if (result == kNvramFileTooShort) return Failure(result, "Global NVRAM file must be 512 bytes!");
  if (scope == PortScope::kAll && result == kCannotOpenFile) {
    return Failure(result, "Unable to open Global NVRAM file (%s)!", path.c_str());
  }
  if (scope == PortScope::kAll && result == kNvramFileMismatch) {
    return Failure(result,
                   "Skipping Global NVRAM Update on HBA %u - %s.\nIncorrect Global NVRAM file for "
                   "this HBA (WWPN %s)!",
                   port.instance, DisplayModel(port).c_str(), ColonHex(port.wwpn()).c_str());
  }
  return NvramFileRefused(port, path, result, scope);
}

// Replaces the start of the region and keeps the rest. 0, 36, 115, or the API's status; a region
// that reads back damaged gets its old bytes back once, and `in_force` says what it then holds.
int WriteGlobalRegion(const DeviceRecord& port, ByteView image, const char*& in_force) {
  FlashLayout layout;
  if (const int status = ReadFlashLayout(port, layout)) {
    return status == kNoMemory ? kNoMemory : kRegionUnreadable;
  }
  const uint32_t size = layout.SizeOf(zdm::region::kGlobalNvram).value_or(0);
  if (size < image.size()) return kRegionUnreadable;
  auto region = Buffer::Allocate(size);
  if (!region) return kNoMemory;
  if (const zdm::Status status = ReadRegionOnce(port, zdm::region::kGlobalNvram, *region))
    return status;

  const std::optional<Buffer> old = Buffer::CopyOf(region->view());
  if (!old) return kNoMemory;
  region->writer().Put(0, image);
  const CheckedWrite write =
      WriteRegionRestoring(port, zdm::region::kGlobalNvram, *region, *old, [&](ByteView bytes) {
        return ZDUpdateOptionRomEx2(port.handle, 0, bytes.data(),
                                    static_cast<uint32_t>(bytes.size()), zdm::region::kGlobalNvram);
      });
  in_force = InForceAfter(write);
  const zdm::Status status = write.status;
  if (write.stored()) return kOk;
  Trace("WriteGlobalRegion: %s (0x%x - %s)",
        status == zdm::kUnsupportedFeature ? "The driver cannot write the region" : "Write failed",
        status, ZDGetErrorString(status));
  return status;
}

Outcome WriteGlobalNvram(const DeviceRecord& port, ByteView image) {
  if (!output.bXmlOutPut) {
    vumoPrint("Updating Global Nvram on HBA %u - %8s. Please wait...", port.instance,
              DisplayModel(port).c_str());
  }
  const char* in_force = "";
  const int status = WriteGlobalRegion(port, image, in_force);
  if (status == kNoMemory) return Failure(status, kNoMemoryText);
  if (status != kOk) {
    // Written, but not read back, or refused: no device status is a result.
    const int result = CommandResult(status == kWrittenNotVerified ? kNvramWriteFailed : status,
                                     kNvramWriteFailed);
    return WithInForce(
        Failure(result, "Failed to update Global Nvram of selected HBA %u!", port.instance),
        in_force);
  }
  SetNoRebootRequired(false);
  return WithReboot(Success(
      kOk,
      "Global NVRAM update complete. Changes have been saved to HBA %u and a reboot is required.",
      port.instance));
}

// Reports a port through which the card's flash is not written. 0 for any other.
int CheckFlashPosition(const DeviceRecord& port) {
  const FlashPosition position = CheckAdapterFlashUpdateStatus(port, true);
  Trace("DoGlobalNVRAMUpdateAll: Flash update status=%d", position);
  Outcome refusal;
  if (position == kSecondPort || position == kEvenPort) {
    refusal = Failure(kGlobalNvramSkipped, "Skipping Global NVRAM update on HBA %u - %s.",
                      port.instance, DisplayModel(port).c_str());
  } else if (position == kIa64Port || position == kUnsupportedPort ||
             position == kFcoeFunctionPort) {
    refusal = Failure(kGlobalNvramUnsupported,
                      "Flash update/save option is unsupported with this HBA %u (%s)!",
                      port.instance, DisplayModel(port).c_str());
  } else {
    return kOk;
  }
  if (output.bXmlOutPut) XML_EmitHBAHeaderFooter(&port, true, true);
  refusal.form = xml::StatusForm::kWithoutReboot;
  return Report(refusal);
}

Outcome LoadGlobalNvramOfListedPort(const DeviceRecord& port, const std::string& path) {
  NvramCopy image{};
  const int status = updateGlobalNvramBuffer(port, path, image);
  if (status != kOk) return GlobalFileRefused(port, path, status, PortScope::kAll);
  return WriteGlobalNvram(port, image);
}

int BuildFromInstalledFile(const DeviceRecord& port, const std::string& path, NvramCopy& image,
                           const BuildOptions& options) {
  if (const int status = getFileSize(path).status) return status;
  return updateNvramBuffer(port, path, UsedPart(port, image), options);
}

Outcome ProgrammingOutcome(const DeviceRecord& port, int result) {
  switch (result) {
    case kOk:
      return ParametersSaved(port, false);
    case kCannotOpenFile:
      return Failure(result, kNoDefinitionFileText);
    case kReadError:
      return Failure(result, "Cannot read default/template file!");
    case kNvramFileMismatch:
      return NvramFileRefused(port, "", result, PortScope::kOne);
    case kFileCorrupted:
      return Failure(result, kNvramFileSizeText);
    case kNoMemory:
      return Failure(result, kNoMemoryText);
    case kNvramReadFailed:
      return ParametersUnreadable(port);
    default:
      return ProgrammingFailed(port, result);
  }
}

}  // namespace

int UpdateAdapterNVRAMFromFile(DeviceRecord& port, const std::string& path) {
  if (const auto refusal = RefusalOf(port)) return Report(*refusal);
  return Report(LoadNvram(port, path, OptionsForOnePort(__func__), PortScope::kOne));
}

int DoRawNVRAMUpdateAll(const std::string& path) {
  return InOneGatheredDocument([&] {
    LoadTally tally;
    // A port that could not be read is named and not written, nor is its card where a store
    // switches the card's copy, and that fails the load.
    const NvramWalk walk = {.filter = IsFibreChannelPort,
                            .writes = isAdapterSupported,
                            .say =
                                [&](const DeviceRecord& port, const Outcome& unread) {
                                  tally.Add(ReportForPort(port, unread));
                                  return unread.result;
                                },
                            .tell =
                                [&](const DeviceRecord& port, const Outcome& left) {
                                  const int result = ReportForPort(port, left);
                                  tally.Add(result);
                                  return result;
                                }};
    const WalkResult walked = WalkNvramPorts(walk, [&](DeviceRecord& port) {
      if (!isAdapterSupported(port)) {
        tally.Skip(ReportForPort(port, ParameterUpdateUnsupported(port)));
        return kOk;  // passed over
      }
      const int result = ReportForPort(port, LoadNvram(port, path, {}, PortScope::kAll));
      tally.Add(result);
      return tally.Skipped(result) ? kOk : result;
    });
    return EndChangeOfPorts(walked, tally.result());
  });
}

int UpdateAdapterGlobalNVRAMFromFile(const DeviceRecord& port, const std::string& path) {
  if (const auto refusal = RefusalOf(port)) return Report(*refusal);
  NvramCopy image{};
  const int status = port.chip_type() == kChip2532
                         ? updateGlobalNvramBuffer(port, path, image, OptionsForOnePort(__func__))
                         : kNvramFileMismatch;
  if (status != kOk) return Report(GlobalFileRefused(port, path, status, PortScope::kOne));
  // The adapter element goes into the flash update's document when one is open; run alone, it
  // is one of its own.
  xml::Document document(output.bXmlOutPut);
  document.OmitStatus();
  return ReportForPort(port, WriteGlobalNvram(port, image));
}

int DoGlobalNVRAMUpdateAll(const std::string& path) {
  return InOneGatheredDocument([&] {
    LoadTally tally;
    std::optional<int> ended;  // by a port whose failure ends the command
    // The global NVRAM is a region of the card's flash: a card of which a port could not be read,
    // or any card while a port could not be opened, is not written, and that fails the load.
    const CardWrites card = {
        .writes_card =
            [&](const DeviceRecord& port) { return !ended && port.chip_type() == kChip2532; },
        .left_for_card =
            [&](const DeviceRecord& port, const DeviceRecord& unread) {
              const int result = ReportForPort(port, NvramLeftForCard(port, unread));
              tally.Add(result);
              return result;
            },
        .say_unread =
            [&](const DeviceRecord& port, const Outcome& unread) {
              tally.Add(ReportForPort(port, unread));
              return unread.result;
            }};
    const PortWalk walk = {.filter = IsFibreChannelPort, .keeps_statuses = true};
    const WalkResult walked = WalkReportPorts(
        walk,
        [&](DeviceRecord& port) {
          if (ended || port.chip_type() != kChip2532) return kOk;
          // An unsupported adapter ends the command here.
          const int refusal = CheckFlashPosition(port);
          if (refusal == kGlobalNvramSkipped) return kOk;
          if (refusal != kOk) return *(ended = refusal);
          const int result = ReportForPort(port, LoadGlobalNvramOfListedPort(port, path));
          if (result == kRegionUnreadable || result == kNoMemory) return *(ended = result);
          tally.Add(result);
          return LoadTally::Skipped(result) ? kOk : result;
        },
        card);
    return EndChangeOfPorts(walked, ended ? *ended : tally.result());
  });
}

int LoadNVRAMDefaultToSpecificHBA(DeviceRecord& port) {
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  if (RequireNvram(__func__, port) != zdm::kOk) return kNvramReadFailed;
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  const auto [path, is_default] = FindNVRAMDir(port, *ids);
  NvramCopy image{};
  if (const int status = BuildFromInstalledFile(port, path, image, {.skip_id_check = is_default})) {
    return status;
  }
  AnnounceRestore(port, DisplayModel(port));
  return updateNVRam(port, image);
}

int loadModifiedNVRAMToHBA(DeviceRecord& port) {
  std::string in_force;
  return loadModifiedNVRAMToHBA(port, in_force);
}

int loadModifiedNVRAMToHBA(DeviceRecord& port, std::string& in_force) {
  if (!isAdapterSupported(port)) return kAdapterNotFound;
  if (RequireNvram(__func__, port) != zdm::kOk) return kNvramReadFailed;
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  const auto [path, is_default] = FindNVRAMDir(port, *ids);
  if (is_default) {
    Trace(
        "loadModifiedNVRAMToHBA: Unable to find the matched NVRAM template file for SSDID=0x%04X, "
        "SSVID=0x%04X",
        ids->ssdid, ids->ssvid);
    return kNvramTemplateMissing;
  }
  NvramCopy image{};
  const BuildOptions options = {.serial_number = NOVRAMProgOptionTable.serialNumber};
  if (const int status = BuildFromInstalledFile(port, path, image, options)) return status;
  AnnounceParameterUpdate(port);
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentity, true);
  in_force = update.in_force.Text();
  return update.result;
}

int programAdapterNOVRAM(DeviceRecord& port) {
  std::string in_force;
  const int result = loadModifiedNVRAMToHBA(port, in_force);
  return Report(WithInForce(ProgrammingOutcome(port, result), in_force));
}

}  // namespace kavu
