#include "tables/update.h"

#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/nvram_write.h"
#include "adapter/region_copies.h"
#include "adapter/region_restore.h"
#include "frame/files.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/messages.h"
#include "report/region_read.h"
#include "tables/fw_builders.h"
#include "tables/mpi_builders.h"
#include "tables/tables_status.h"
#include "tables/update_steps.h"
#include "tables/versions.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using namespace zdm::region;

// Whether `region` is one of the chip's tables.
bool HoldsTable(ChipType chip, uint32_t region) {
  if (!HasTableBuilders(chip)) return false;
  const bool board_config = FindBoardConfigLayout(chip) != nullptr;
  if (region == kFirmwarePreload) return true;
  if (region == kSerdes) return !board_config;
  if (region == kFcBoardConfig) return board_config;
  return chip == kChipZolt &&
         (region == kFirmwarePreloadSecondary || region == kFcBoardConfigSecondary);
}

// A file is checked over a copy of the adapter's table, whose bytes stand for those that the file
// does not give, before it may touch the table itself.
int CheckAndMergePreload(const DeviceRecord& port, const std::string& path, ByteWriter image,
                         uint32_t region) {
  auto scratch = Buffer::CopyOf(image);
  if (!scratch) return kNoMemory;
  if (const int status = ValidateFirmwareDataFile(port, region, path, *scratch)) return status;
  return MergeTable(port, path, image, region);
}

Outcome UpdatePreload(const DeviceRecord& port, const std::string& path) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (port.chip_type() < kChip2532) return NoSuchTableOn(port, kModelUnsupported);
  if (auto refusal = RefuseUnreadableFile(path)) return *refusal;

  const std::optional<uint32_t> active = ActivePreloadRegion(port);
  if (!active) return ActiveRegionsUnreadable(kRegionUnreadable);
  const uint32_t region = *active;
  const auto merge = [&](ByteWriter image) -> std::optional<Outcome> {
    const int status = CheckAndMergePreload(port, path, image, region);
    if (status == 0) return std::nullopt;
    return PreloadFileFailure(port, path, status);
  };
  return UpdateRegion(port, {region, merge, kUpdatingPreload, kPreloadLabel, kPreloadUpdateFailed});
}

Outcome UpdateSerdes(const DeviceRecord& port, const std::string& path) {
  if (!HasTableBuilders(port.chip_type())) return NoSuchTableOn(port, kModelUnsupported);
  if (isVirtualPortHBA(port)) return VirtualPortIgnored(port);

  const std::optional<uint32_t> region = ActiveSerdesRegion(port);
  PrintProgress(kUpdatingBoardConfig, port);
  if (!region) return ActiveRegionsUnreadable(kSerdesUpdateFailed);
  SerdesWriteEnd end;
  const int status = UpdateSerdesTableFromDatFile(port, *region, path, end);
  FreeSerdesVersion();
  if (auto outcome = SerdesUpdateOutcome(port, path, status)) return *outcome;
  return WithInForce(
      Failure(kSerdesUpdateFailed, "Failed to update FC board config table of HBA %u (%s)!",
              port.instance, DisplayModel(port).c_str()),
      end.in_force);
}

Outcome UpdateChosenRegion(const DeviceRecord& port, uint32_t region, const std::string& path) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (!HoldsTable(port.chip_type(), region)) return NoSuchTableOn(port, kModelUnsupported);
  if (!isAdapterSupported(port)) return UnsupportedAdapter(port, DisplayModel(port));
  if (auto refusal = RefuseUnreadableFile(path)) return *refusal;

  const auto merge = [&](ByteWriter image) {
    return MergeFailure(port, path, MergeTable(port, path, image, region), FileKindOf(region));
  };
  const bool preload = IsPreloadRegion(region);
  const Outcome outcome =
      UpdateRegion(port, {region, merge, "Updating selected flash sector of HBA",
                          TableLabelOf(region), kRegionUpdateFailed});
  if (!preload) FreeSerdesVersion();
  return outcome;
}

Outcome UpdateMpi(const DeviceRecord& port, const std::string& path) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (port.chip_type() != kChip8001) return NoSuchTableOn(port, kModelUnsupported);
  if (!isAdapterSupported(port)) return UnsupportedAdapter(port, port.model());
  if (auto refusal = RefuseUnreadableFile(path)) return *refusal;
  RegionUpdate update = MpiUpdate(port, path, kMpiConfig);
  update.read = MeasureAndReadRegion;
  return UpdateRegion(port, update);
}

}  // namespace

bool HasTableBuilders(ChipType chip) {
  const PreloadLayout* layout = FindPreloadLayout(chip);
  return layout != nullptr && layout->signature.has_value();
}

int MergeTable(const DeviceRecord& port, const std::string& path, ByteWriter image,
               uint32_t region) {
  const bool board_config = IsFcBoardConfigRegion(region);
  if (!board_config && region != kSerdes) return MergeOverAdapterTable(port, path, image, region);
  RetrieveSerdesVersion(port, image, VersionSide::kAdapter);
  const int status = board_config ? updateKesraSerdesTableBuffer(port, path, image)
                                  : updateFwAreaBuffer(port, path, image, region);
  if (status == 0) RetrieveSerdesVersion(port, image, VersionSide::kFile);
  return status;
}

const char* TableLabelOf(uint32_t region) {
  if (IsPreloadRegion(region)) return kPreloadLabel;
  if (region == kSerdes) return kSerdesLabel;
  return region == kMpiConfig ? kMpiConfigLabel : kFcBoardConfigFile;
}

const char* FileKindOf(uint32_t region) {
  return IsPreloadRegion(region) ? kInputDataFile : kFcBoardConfigFile;
}

std::optional<Outcome> SerdesUpdateOutcome(const DeviceRecord& port, const std::string& path,
                                           int status) {
  if (status == 0) {
    return Success(
        0, "FC board config updated successfully (HBA instance %u - %s). Please reboot the system.",
        port.instance, DisplayModel(port).c_str());
  }
  if (status == kAdapterUnsupported) return UnsupportedAdapter(port, DisplayModel(port));
  if (status == kAdapterNotFound) return Failure(status, kAdapterNotFoundText);
  if (IsFileFailure(status)) return FileFailure(port, path, status, kFcBoardConfigFile);
  return std::nullopt;
}

RegionUpdate MpiUpdate(const DeviceRecord& port, const std::string& path, uint32_t region) {
  const auto merge = [&port, &path](ByteWriter image) {
    return MergeFailure(port, path, updateMpiBuffer(port, path, image), kMpiConfigFile);
  };
  return {region, merge, "Updating MPI config table of HBA", kMpiConfigLabel, kMpiUpdateFailed};
}

int UpdateAdapterFirmwareTableFromFile(const DeviceRecord* port, const std::string& path) {
  return port ? Report(UpdatePreload(*port, path)) : ReportAdapterNotFound();
}

int UpdateAdapterSerdesRegionFromFile(const DeviceRecord* port, const std::string& path) {
  return port ? Report(UpdateSerdes(*port, path)) : ReportNoAdapters();
}

int UpdateSerdesTableFromDatFile(const DeviceRecord& port, uint32_t region, const std::string& path,
                                 SerdesWriteEnd& end) {
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  const bool two_copies = port.chip_type() >= kChipZolt;
  // `region` is the copy in use; the other one is written, and then switched to.
  const uint32_t target =
      !two_copies ? region : (region == kFcBoardConfig ? kFcBoardConfigSecondary : kFcBoardConfig);
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  if (const int status = getFileSize(path).status) return status;

  Buffer image;
  if (const int status = ReadTableRegion(port, region, image)) return status;
  auto old = Buffer::CopyOf(image);
  if (!old) return kNoMemory;
  if (const int status = MergeTable(port, path, image, target)) return status;
  // A table that the adapter holds otherwise than it was sent is a failed update; the copy in use
  // is put back, the other is not switched to.
  const CheckedWrite write = WriteRegionRestoring(
      port, target, image, target == region ? old->view() : ByteView(), [&](ByteView bytes) {
        return AppUpdateOptionRomEx2(port, bytes, target, zdm::kWriteWithoutReset);
      });
  if (!write.stored()) {
    end.in_force = target != region && write.written() ? kPreviousKeptText : InForceAfter(write);
    end.write_status = write.status;
    return kSerdesUpdateFailed;
  }
  if (!two_copies) return 0;
  ActiveRegionsRecord active{};
  const int switched = CoreUpdateAuxImageStatus(port, active, Fetch::kYes, kAuxBoardConfig);
  if (switched != 0) end.in_force = InForceAfterFailedSwitch(port, kFcBoardConfig, target);
  return switched;
}

int UpdateSpecificFlashRegionFromFile(const DeviceRecord* port, uint32_t region,
                                      const std::string& path) {
  return port ? Report(UpdateChosenRegion(*port, region, path)) : ReportAdapterNotFound();
}

int UpdateAdapterMpiCfgFromDatFile(const DeviceRecord* port, const std::string& path) {
  return port ? Report(UpdateMpi(*port, path)) : ReportAdapterNotFound();
}

}  // namespace kavu
