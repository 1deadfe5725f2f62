#include "factory/eport.h"

#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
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

// Reads a region and merges the file into its section. What the region holds beyond its section
// is written back as it was read. Nothing is written here.
int BuildKesraEPortRegion(const DeviceRecord& port, const std::string& path, ByteWriter all_ports,
                          uint32_t region, EPortRegionImage& built) {
  if (const int status = getFileSize(path).status) return status;
  uint32_t size = 0;
  if (GetOptionROMRegionSize(port, region, size) != kOk) return kEPortRegionUpdateFailed;
  auto contents = Buffer::Allocate(size);
  if (!contents) return kNoMemory;
  if (const zdm::Status status = ReadRegionOnce(port, region, *contents)) return status;
  auto old = Buffer::CopyOf(*contents);
  if (!old) return kNoMemory;

  const ByteWriter stored = contents->writer().Clip(0, kEPortSectionSize);
  const ByteWriter section = all_ports.Clip(EPortSectionOffset(region), stored.size());
  section.Put(0, stored);
  if (const int status = UpdateKesraEPortParametersBuffer(port, path, all_ports, region)) {
    return status;
  }
  stored.Put(0, section);
  built = {region, std::move(*contents), std::move(*old)};
  return kOk;
}

}  // namespace

int UpdateAdapterEPortRegions(const DeviceRecord& port, const std::string& path) {
  PrintProgress("Updating Eport Parameters of HBA instance", port, port.model());
  Bytes all_ports(kEPortSections * kEPortSectionSize);
  // The whole table is built and checked, a file that lacks a port's section refused, before the
  // first region is written.
  std::vector<EPortRegionImage> built;
  for (const uint32_t region : {kDcbx0, kDcbx1, kDcbx2, kDcbx3}) {
    EPortRegionImage one;
    if (const int status = BuildKesraEPortRegion(port, path, all_ports, region, one)) {
      return Report(EPortUpdateOutcome(port, path, status, "!"));
    }
    built.push_back(std::move(one));
  }
  const char* in_force = "";
  const int result = WriteEPortRegions(port, built, in_force);
  return Report(WithInForce(EPortUpdateOutcome(port, path, result, "!"), in_force));
}

}  // namespace kavu
