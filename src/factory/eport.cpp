#include "factory/eport.h"

#include "adapter/flash_regions.h"
#include "factory/operation.h"
#include "frame/files.h"
#include "tables/board/board_status.h"
#include "tables/board/dcbx_update.h"
#include "tables/messages.h"
#include "tables/mpi_builders.h"
#include "zdm/flash.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using namespace zdm::region;

// What a region holds beyond its section is written back as it was read.
int UpdateKesraAdapterEportConfigFromFile(const DeviceRecord& port, const std::string& path,
                                          ByteWriter all_ports, uint32_t region) {
  if (const int status = getFileSize(path).status) return status;
  uint32_t size = 0;
  if (GetOptionROMRegionSize(port, region, size) != kOk) return kEPortRegionUpdateFailed;
  auto contents = Buffer::Allocate(size);
  if (!contents) return kNoMemory;
  if (const zdm::Status status = ReadRegionOnce(port, region, *contents)) return status;

  const ByteWriter stored = contents->writer().Clip(0, kEPortSectionSize);
  const ByteWriter section = all_ports.Clip(EPortSectionOffset(region), stored.size());
  section.Put(0, stored);
  if (const int status = UpdateKesraEPortParametersBuffer(port, path, all_ports, region)) {
    return status;
  }
  stored.Put(0, section);
  const zdm::Status status =
      VerifiedUpdateOptionRomEx2(port, *contents, region, zdm::kWriteWithoutReset);
  // A region that reads back otherwise is the update's failure, not a status of the device API.
  if (WasWritten(status) && !IsHeld(status)) return kEPortRegionUpdateFailed;
  return status == zdm::kRebootNeeded ? kRebootRequired : status;
}

}  // namespace

int UpdateAdapterEPortRegions(const DeviceRecord& port, const std::string& path) {
  PrintProgress("Updating Eport Parameters of HBA instance", port, port.model());
  Bytes all_ports(kEPortSections * kEPortSectionSize);
  int result = kOk;
  for (const uint32_t region : {kDcbx0, kDcbx1, kDcbx2, kDcbx3}) {
    const int status = UpdateKesraAdapterEportConfigFromFile(port, path, all_ports, region);
    if (status != kOk && IsOkOrReboot(result)) result = status;
  }
  return Report(EPortUpdateOutcome(port, path, result, "!"));
}

}  // namespace kavu
