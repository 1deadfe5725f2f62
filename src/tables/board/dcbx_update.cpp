#include "tables/board/dcbx_update.h"

#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
#include "frame/files.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "nvram/nvram_status.h"
#include "tables/board/board_status.h"
#include "tables/board/file_update.h"
#include "tables/mpi_builders.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kChecksumOffset = 4;
constexpr size_t kMacDataOffset = 36;
constexpr size_t kMacDataSize = 8;

void PreserveDCBXMACData(ByteWriter section, ByteView current) {
  section.Put(kMacDataOffset, current.Clip(kMacDataOffset, kMacDataSize));
}

}  // namespace

Outcome EPortUpdateOutcome(const DeviceRecord& port, const std::string& path, int status,
                           const char* ending) {
  const std::string model = DisplayModel(port);
  switch (status) {
    case 0:
    case kRebootRequired:
      return WithReboot(Success(status, kSuccessText));
    case kCannotOpenFile:
      return FileNotOpened(path);
    case kWrongBoard:
      return Failure(status, "Incorrect config file for HBA %u (%s)!", port.instance,
                     model.c_str());
    case kWrongFileSize:
      return IncorrectFileSize(path);
    case kAdapterUnsupported:
      return NoSuchTableOn(port, status);
    case kBadChecksum:
    case kPreloadWrongRevision:
      return PreloadFileFailure(port, path, status);
    case kInvalidSerialNumber:
      return Failure(status, "Specified HBA serial number is invalid (HBA %u - %s)!", port.instance,
                     model.c_str());
    case kTemplateMissing:
      return Failure(status, "Unable to find template file for HBA %u (%s)!", port.instance,
                     model.c_str());
    default:
      if (IsFileFailure(status)) return FileFailure(port, path, status, kInputDataFile);
      return Failure(kEPortRegionUpdateFailed,
                     "Unable to update EPort config data of HBA %u (%s)%s", port.instance,
                     model.c_str(), ending);
  }
}

namespace {

// Reads a region and merges the file into its section, which keeps its MAC data. Nothing is
// written.
int BuildR7NRegion(const DeviceRecord& port, const std::string& path, ByteWriter all_ports,
                   uint32_t region, uint32_t region_size, EPortRegionImage& built) {
  if (region_size < kEPortSectionSize) return kEPortRegionUpdateFailed;
  auto image = Buffer::Allocate(region_size);
  if (!image) return kNoMemory;
  if (const zdm::Status status = ReadRegionOnce(port, region, *image)) return status;
  auto old = Buffer::CopyOf(*image);
  if (!old) return kNoMemory;

  const ByteWriter section = all_ports.Clip(EPortSectionOffset(region), kEPortSectionSize);
  section.Put(0, image->view().Clip(0, kEPortSectionSize));
  if (const int status = UpdateR7NEPortParametersBuffer(port, path, all_ports, region)) {
    return status;
  }
  PreserveDCBXMACData(section, *image);
  Seal32(section, kChecksumOffset, 0, section.size());
  image->writer().Put(0, section);
  built = {region, std::move(*image), std::move(*old)};
  return 0;
}

// The checks of one region, which may report, then its build.
int PrepareR7NRegion(const DeviceRecord& port, const std::string& path, ByteWriter all_ports,
                     uint32_t region, EPortRegionImage& built) {
  if (isVirtualPortHBA(port)) return Report(NotOnVirtualPort(port));
  if (!kR7NBoards.Has(port)) return Report(NoSuchTableOn(port, kModelUnsupported));
  uint32_t size = 0;
  if (GetOptionROMRegionSize(port, region, size) != 0) return kEPortRegionUpdateFailed;
  if (const int status = getFileSize(path).status) return status;
  return BuildR7NRegion(port, path, all_ports, region, size, built);
}

}  // namespace

namespace {

RegionWriter EPortWriter(const DeviceRecord& port, uint32_t region) {
  return [&port, region](ByteView bytes) {
    return AppUpdateOptionRomEx2(port, bytes, region, zdm::kWriteWithoutReset);
  };
}

CheckedWrite WriteBuilt(const DeviceRecord& port, const EPortRegionImage& built,
                        const RegionWriter& write) {
  Trace("WriteEPortRegion: Updating DCBX config region 0x%x of HBA instance %d - %s...",
        built.region, static_cast<int>(port.instance), DisplayModel(port).c_str());
  return WriteRegionRestoring(port, built.region, built.contents, built.old, write);
}

// A region that reads back otherwise is the update's failure, not a status of the device API.
int ResultOf(const CheckedWrite& write) {
  if (write.written() && !write.stored()) return kEPortRegionUpdateFailed;
  return write.status == zdm::kRebootNeeded ? kRebootRequired : write.status;
}

}  // namespace

int WriteEPortRegion(const DeviceRecord& port, const EPortRegionImage& built,
                     const char*& in_force) {
  const CheckedWrite write = WriteBuilt(port, built, EPortWriter(port, built.region));
  in_force = InForceAfter(write);
  return ResultOf(write);
}

int WriteEPortRegions(const DeviceRecord& port, std::span<const EPortRegionImage> built,
                      const char*& in_force) {
  in_force = "";
  int result = 0;
  std::vector<ReplacedRegion> replaced;
  for (const EPortRegionImage& one : built) {
    const RegionWriter writer = EPortWriter(port, one.region);
    const CheckedWrite write = WriteBuilt(port, one, writer);
    if (write.stored() || write.new_held) {
      replaced.push_back({one.region, one.old, one.contents, writer});
    }
    if (write.stored()) {
      if (result == 0) result = ResultOf(write);
      continue;
    }
    // One that could not be read back most likely holds the new bytes, as those before it do.
    in_force = write.status == kWrittenNotVerified ? InForceAfter(write)
                                                   : PutSeriesBack(port, replaced, write);
    return ResultOf(write);
  }
  return result;
}

int UpdateR7NAdapterDCBXRegions(const DeviceRecord& port, const std::string& path) {
  std::array<uint8_t, kEPortSections * kEPortSectionSize> all_ports{};
  PrintProgress("Updating Eport Parameters of HBA", port);
  // Both regions are built and checked before the first is written.
  std::vector<EPortRegionImage> built;
  for (const uint32_t region : {zdm::region::kDcbx0, zdm::region::kDcbx1}) {
    EPortRegionImage one;
    if (const int status = PrepareR7NRegion(port, path, all_ports, region, one)) {
      return Report(EPortUpdateOutcome(port, path, status, ""));
    }
    built.push_back(std::move(one));
  }
  const char* in_force = "";
  const int result = WriteEPortRegions(port, built, in_force);
  return Report(WithInForce(EPortUpdateOutcome(port, path, result, ""), in_force));
}

int UpdateR7NDCBXParametersFromDatFile(const DeviceRecord& port, const std::string& path,
                                       ByteWriter all_ports, uint32_t region,
                                       const char*& in_force) {
  EPortRegionImage built;
  if (const int status = PrepareR7NRegion(port, path, all_ports, region, built)) return status;
  return WriteEPortRegion(port, built, in_force);
}

int UpdateR7NAdapterDCBXConfigFromFile(const DeviceRecord& port, const std::string& path,
                                       ByteWriter all_ports, uint32_t region, uint32_t region_size,
                                       const char*& in_force) {
  EPortRegionImage built;
  if (const int status = BuildR7NRegion(port, path, all_ports, region, region_size, built)) {
    return status;
  }
  return WriteEPortRegion(port, built, in_force);
}

}  // namespace kavu
