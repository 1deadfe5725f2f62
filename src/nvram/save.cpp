#include "nvram/save.h"

#include <algorithm>

#include "adapter/flash_regions.h"
#include "adapter/nvram_write.h"
#include "frame/file_name_text.h"
#include "frame/files.h"
#include "frame/format.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/all_ports.h"
#include "nvram/builder.h"
#include "nvram/chip_set.h"
#include "nvram/definition_files.h"
#include "nvram/dump_file.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "report/lines.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

namespace region = zdm::region;

void AnnounceSave(const DeviceRecord& port, const std::string& path) {
  if (output.bXmlOutPut) return;
  vumoPrint("Saving current HBA Parameters of HBA %u to file %s...", port.instance, path.c_str());
}

// Tells no more than whether the save worked.
Outcome PlainSaveOutcome(const DeviceRecord& port, const std::string& path, int result) {
  if (result == kOk) {
    return Success(kOk, "HBA Parameters saved successfully (HBA %u - %s).", port.instance,
                   path.c_str());
  }
  return Failure(result, "Unable to save current HBA Parameters of this HBA %u to %s!",
                 port.instance, path.c_str());
}

// `definitions` is the definition file that the save went through, which is what a fault of data
// is in: the saved file is only written.
Outcome SaveOutcome(const DeviceRecord& port, const std::string& path, int result,
                    const std::string& definitions) {
  switch (result) {
    case kCannotOpenFile:
    case kReadError:
      return Failure(result, kNoDefinitionFileText);
    case kFileNotWritten:
      return Failure(result, "Unable to open file '%s' for writing!", path.c_str());
    case kNvramFileMismatch:
      return Failure(result,
                     "Unable to save current NVRAM of HBA %u (%s) to file. Please check the nvram "
                     "template directory!",
                     port.instance, DisplayModel(port).c_str());
    case kNvramFileTooShort:
      return Failure(result, kNvramFileSizeText);
    case kAdapterUnsupported:
      return Failure(result, "Operation not supported or disabled with current HBA %u (%s)!",
                     port.instance, DisplayModel(port).c_str());
    case kInvalidData:
      return Failure(result, "Selected file has invalid data (%s)!", definitions.c_str());
    case kInvalidSerialNumber:
      return Failure(result, "Specified HBA serial number is invalid (HBA %u - %s)!", port.instance,
                     port.model().c_str());
    default:
      return PlainSaveOutcome(port, path, result);
  }
}

bool IsOfFamily(const DeviceRecord& port, AdapterFamily family) {
  if (isVirtualPortHBA(port)) return false;
  if (family == AdapterFamily::k83xx) return ChipSet{kChip8031, kChip2031}.Has(port);
  if (family == AdapterFamily::k27xx) return port.chip_type() == kChipFenno;
  return family == AdapterFamily::k28xx && port.chip_type() == kChipZolt;
}

uint32_t NvramRegion(const DeviceRecord& port, NvramKind kind) {
  const bool fcoe = kind == NvramKind::kFcoe;
  switch (GetPortIndex(port)) {
    case 1:
      return fcoe ? region::kFcoeNvram0 : region::kNvram0;
    case 2:
      return fcoe ? region::kFcoeNvram1 : region::kNvram1;
    case 3:
      return region::kNvram2;
    case 4:
      return region::kNvram3;
    default:
      return region::kNvram0;
  }
}

// An outcome without a message is not to be printed.
Outcome SaveRegion(const DeviceRecord& port, const std::string& path, NvramKind kind) {
  FlashLayout layout;
  if (const int status = ReadFlashLayout(port, layout)) {
    if (status == kNoMemory) return {.result = kNoMemory};
    return Failure(kRegionUnreadable,
                   "Unable to get option rom flash layout of HBA instance %u (%s)!", port.instance,
                   port.model().c_str());
  }
  const uint32_t code = NvramRegion(port, kind);
  auto image = Buffer::Allocate(layout.SizeOf(code).value_or(zdm::kNvramSize));
  if (!image) return {.result = kNoMemory};
  if (ReadRegionOnce(port, code, *image) != zdm::kOk) return ParametersUnreadable(port);

  AnnounceSave(port, path);
  const std::string definitions =
      NvramDefinitionPath(kDefaultDefinitionFolder,
                          kind == NvramKind::kFcoe ? kKesraFcoeDefinitions : kKesraFcDefinitions);
  const int result = DumpNVRAMtoFile(*image, definitions, path, std::nullopt);
  if (result == kCannotOpenFile) return NvramFileRefused(port, path, result, PortScope::kOne);
  return PlainSaveOutcome(port, path, result);
}

}  // namespace

int SaveNVRAMToFile(const DeviceRecord& unread, const std::string& path,
                    std::string* definitions_used) {
  Trace("SaveNVRAMToFile: Serial Number=%s", GetAdapterSerialNoFromAPIs(unread).c_str());
  if (!isAdapterSupported(unread)) return kAdapterUnsupported;
  // Only an image read in this run that a load would take is saved.
  const std::optional<NvramCopy> current = CurrentNvramAsRead(unread);
  if (!current) return kNvramReadFailed;
  DeviceRecord port = unread;
  port.CurrentNvram = *current;
  port.nvram_read.current = true;
  const ByteView image = ByteView(port.CurrentNvram).Clip(0, NvramSize(port));
  if (!CoreIsValidNvramSignature(image)) {
    Trace("SaveNVRAMToFile: The NVRAM of the port has no valid signature!");
    return kNvramImageInvalid;
  }
  const std::optional<NvramIds> ids = GetNvramIds(port, image);
  if (!ids) return kNvramReadFailed;
  const auto [definitions, is_default] = FindNVRAMDir(port, *ids);
  if (definitions_used) *definitions_used = definitions;

  // A file that could not be loaded again is not begun.
  NvramCopy trial{};
  if (const int status = updateNvramBuffer(port, definitions, UsedPart(port, trial),
                                           {.skip_id_check = is_default})) {
    return status;
  }
  return DumpNVRAMtoFile(image, definitions, path, is_default ? std::nullopt : std::optional(ids));
}

int SaveNVRAMToBinaryFile(DeviceRecord& port, const std::string& path) {
  if (RefreshNvram(__func__, port) != zdm::kOk) return kNvramReadFailed;
  return DumpToFile(UsedPart(port, port.CurrentNvram), path);
}

int SaveSingleAdapterNVRAMToFile(const DeviceRecord* port, const std::string& path) {
  if (port == nullptr) return ReportNoAdapters();
  if (isVirtualPortHBA(*port)) return Report(VirtualPortIgnored(*port));
  AnnounceSave(*port, path);
  std::string definitions;
  const int result = SaveNVRAMToFile(*port, path, &definitions);
  return Report(SaveOutcome(*port, path, result, definitions));
}

int SaveSingleAdapterNVRAMToBinaryFile(DeviceRecord& port, const std::string& path) {
  if (isVirtualPortHBA(port)) return Report(VirtualPortIgnored(port));
  AnnounceSave(port, path);
  return Report(PlainSaveOutcome(port, path, SaveNVRAMToBinaryFile(port, path)));
}

int SaveAllHBAsNVRAMToFile(const std::string& name, std::string* written) {
  return InOneDocument([&](xml::Document& document) {
    document.SetStatus({});
    LastResult total;
    bool failed = false;
    PortFailures failures;  // the words of each port that failed, which name it
    const auto tell = [&](const Outcome& outcome) {
      failures.Add(outcome);
      if (outcome.failed) {
        failed = true;
        document.Fail(failures.text());
      }
      if (!output.bXmlOutPut) Report(outcome);
      PauseInMenus();
      return outcome.result;
    };
    // A port that could not be read is named, and no file is written of it.
    const CardWrites unread = {.say_unread = [&](const DeviceRecord&, const Outcome& outcome) {
      total.Add(outcome.result, false);
      return tell(outcome);
    }};
    const WalkResult walked = WalkReportPorts(
        {.keeps_statuses = true},
        [&](const DeviceRecord& port) {
          const std::string serial_number =
              AsFileNameText(PrintableDeviceText(GetAdapterSerialNoFromAPIs(port)));
          const std::string path =
              PrefixFileName(name, Format("%u_%s_", port.instance, serial_number.c_str()));
          if (written) *written = path;
          const int result = SaveNVRAMToFile(port, path);
          total.Add(result, result == kAdapterUnsupported);
          tell(PlainSaveOutcome(port, path, result));
          return result;
        },
        unread);
    // In text a later port's saved file is not the last word of a run that failed.
    if (failed) SayFailedPorts(walked);
    return total.value();
  });
}

int VFABSaveAdapterNVRAMToFile(const DeviceRecord& port, const std::string& path, NvramKind kind,
                               AdapterFamily family) {
  const Outcome outcome =
      IsOfFamily(port, family) ? SaveRegion(port, path, kind) : Outcome{.result = kAdapterNotFound};
  if (!outcome.message.empty()) vumoPrint("%s", outcome.message.c_str());
  Trace("VFABSaveAdapterNVRAMToFile: returns %d", outcome.result);
  return outcome.result;
}

int VFABSaveAllAdapterNVRAMToFiles(const std::string& name, NvramKind kind, AdapterFamily family) {
  const PortWalk walk = {
      .filter = [](const DeviceRecord& port) { return IsOfFamily(port, AdapterFamily::k83xx); },
      .if_none = kAdapterNotFound,
      .keeps_statuses = true};
  if (GetMyDeviceList().empty()) {
    vumoPrint("%s", walk.if_empty);
    return kAdapterNotFound;
  }
  bool failed = false;
  const WalkResult walked = WalkReportPorts(walk, [&](const DeviceRecord& port) {
    if (family != AdapterFamily::k83xx) return kAdapterNotFound;
    const std::string model = AsFileNameText(DisplayModel(port));
    const std::string path = PrefixFileName(name, Format("%s_%u_", model.c_str(), port.instance));
    if (VFABSaveAdapterNVRAMToFile(port, path, kind, family) == kOk) return kOk;
    failed = true;
    return kNvramWriteFailed;
  });
  ReportUnreadPorts(walked, XmlEnd::kLine);  // its lines are text under -x too
  // A later port's saved file is not the last word of a run that failed.
  if (failed || walked.unread) SayFailedPorts(walked, true);
  // No port of the family, or none asked for: nothing was saved, which is said.
  if (!walked.unread && walked.succeeded == 0 && walked.result == kAdapterNotFound) {
    vumoPrint("%s", walk.if_empty);
  }
  return walked.result;
}

}  // namespace kavu
