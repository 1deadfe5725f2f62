#include "factory/table_updates.h"

#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
#include "factory/factory_status.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/messages.h"
#include "report/region_read.h"
#include "tables/board/file_update.h"
#include "tables/board_builders.h"
#include "tables/fw_builders.h"
#include "tables/messages.h"
#include "tables/regions.h"
#include "zdm/flash.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

namespace region = zdm::region;

constexpr ChipSet kDualImageChips = {kChipFenno, kChipZolt};
constexpr ChipSet kKesraAndLater = kKesraBoards | kDualImageChips;

Outcome SayLayoutInvalid(const DeviceRecord& port, int status) {
  Outcome outcome = LayoutNotValidated(port);
  outcome.result = status;
  return outcome;
}

// How the two updates of the flash layout table differ.
struct LayoutRules {
  ChipSet chips;
  RegionReading reading;
  bool names_invalid_data;  // else that is told as a read error
  WithoutReset without_reset;
};

int UpdateFlashLayoutTable(const DeviceRecord& port, const std::string& path,
                           const LayoutRules& rules) {
  const auto merge = [&](ByteWriter image) -> std::optional<Outcome> {
    const int status = updateFlashLayoutTableBuffer(port, path, image);
    if (status == kInvalidData && !rules.names_invalid_data) return FileReadError(path, status);
    if (status == kOk) {
      Say(Format("Updating flash layout table of HBA instance %u (%s)...", port.instance,
                 DisplayModel(port).c_str()));
    }
    return BuilderFailure(port, path, status);
  };
  return UpdateRegionFromFile(port, path,
                              {.chips = rules.chips,
                               .reading = rules.reading,
                               .update = {.region = region::kFlashLayout,
                                          .merge = merge,
                                          .progress = nullptr,
                                          .label = "Flash Layout Table",
                                          .write_failure = kFlashLayoutUpdateFailed,
                                          .success = kSuccessText,
                                          .without_reset = rules.without_reset}});
}

// Nothing when the records that say which set runs cannot be read.
std::optional<uint32_t> ActivePepRegion(const DeviceRecord& port) {
  if (port.chip_type() != kChipZolt) return region::kPepBoardConfig;
  ActiveRegionsRecord active{};
  if (CoreGetActiveRegions(port, active) != 0) return std::nullopt;
  return active.ActiveGlobalRegions == zdm::kPrimaryActive ? region::kPepBoardConfig
                                                           : region::kPepBoardConfigSecondary;
}

}  // namespace

int UpdateFCBoardCfgFromDatFile(const DeviceRecord& port, const std::string& path,
                                uint32_t region) {
  if (isVirtualPortHBA(port)) return PrintAlways(NotOnVirtualPort(port));
  if (!isAdapterSupported(port)) {
    return PrintAlways(UnsupportedAdapter(port, DisplayModel(port)));
  }
  if (const auto refusal = MeasureFile(path)) return PrintAlways(*refusal);
  Buffer image;
  if (const int status = ReadTableRegion(port, region, image)) {
    return PrintAlways(RegionReadFailure(port, region, status));
  }
  auto old = Buffer::CopyOf(image);
  if (!old) return PrintAlways(Failure(kNoMemory, kNoMemoryText));
  if (const int status = updateKesraFCBoardCfgBuffer(port, path, image)) {
    if (status == kNvramReadFailed) return PrintAlways(NvramUnreadable(port));
    return PrintAlways(FileFailure(port, path, status, kFcBoardConfigFile));
  }

  vumoPrint("Updating FC board config of HBA instance %u (%s)...", port.instance,
            port.model().c_str());
  const CheckedWrite write = WriteRegionRestoring(port, region, image, *old, [&](ByteView bytes) {
    return AppUpdateOptionRomEx2(port, bytes, region, zdm::kWriteWithoutReset);
  });
  vumoPrint("%s", write.stored() ? kSuccessText : "Failed");
  if (*InForceAfter(write) != '\0') vumoPrint("%s", InForceAfter(write));
  // A region that the adapter took but does not hold as sent has no device status as result.
  if (write.written() && !write.stored()) return kFactoryUpdateFailed;
  return write.status == zdm::kRebootNeeded ? kRebootRequired : write.status;
}

int UpdateAdapterFlashJumpTableFromFile(const DeviceRecord& port, const std::string& path) {
  if (isVirtualPortHBA(port)) return Report(NotOnVirtualPort(port));
  if (!kKesraAndLater.Has(port)) return Report(NoSuchTableOn(port, kModelUnsupported));
  if (const auto refusal = RefuseUnreadableFile(path)) return Report(*refusal);

  const auto merge = [&](ByteWriter image) {
    return MergeFailure(port, path, updateFlashJumpTableBuffer(port, path, image), kInputDataFile);
  };
  return Report(UpdateRegion(
      port,
      {.region = port.chip_type() == kChipFenno ? region::kFennoJumpTable : region::kJumpTable,
       .merge = merge,
       .progress = "Updating FC Preload Table Jump Area of HBA instance",
       .label = "FC Preload table jump area",
       .write_failure = kJumpTableUpdateFailed,
       .success = kSuccessText}));
}

int UpdateKesraFlashLayoutTableFromDatFile(const DeviceRecord& port, const std::string& path) {
  return UpdateFlashLayoutTable(
      port, path,
      {.chips = kKesraAndLater,
       .reading = {.unmeasured = RegionUnreadable, .unread = SayUnreadable},
       .names_invalid_data = true,
       .without_reset = {.result = kOk}});
}

int UpdateR7NFlashLayoutTableFromDatFile(const DeviceRecord& port, const std::string& path) {
  return UpdateFlashLayoutTable(
      port, path,
      {.chips = kR7NBoards, .reading = {}, .names_invalid_data = false, .without_reset = {}});
}

int UpdatePEPBrdCfgFromDatFile(const DeviceRecord& port, const std::string& path) {
  const auto merge = [&](ByteWriter image) {
    return MergeFailure(port, path, updatePEPBoardConfigBuffer(port, path, image),
                        kPepBoardConfigFile);
  };
  const std::optional<uint32_t> pep = ActivePepRegion(port);
  if (!pep) return PrintAlways(ActiveRegionsUnreadable(kRegionUnreadable));
  return UpdateRegionFromFile(port, path,
                              {.chips = kDualImageChips,
                               .reading = {.unmeasured = SayLayoutInvalid},
                               .update = {.region = *pep,
                                          .merge = merge,
                                          .progress = "Updating PEP board config of HBA",
                                          .label = "PEP Board Config",
                                          .write_failure = kPepBoardConfigUpdateFailed,
                                          .success = kSuccessText,
                                          .without_reset = {}}});
}

}  // namespace kavu
