/*
 * Decides which flash region holds a table for a given chip and reads it. The two Active functions
 * either answer from the chip type or read the adapter's records, and ReadActiveTable takes their
 * optional result as it is. The MPI readers also look up the template that describes the bytes.
 */
#include "tables/regions.h"

#include "adapter/flash_regions.h"
#include "adapter/region_copies.h"
#include "inventory/adapter_list.h"
#include "tables/layouts.h"
#include "tables/tables_status.h"
#include "tables/templates.h"
#include "zdm/regions.h"

namespace kavu {

// The comparison relies on the order of the chip types: those before kChipZolt get the fixed
// region without a read of the adapter.
std::optional<uint32_t> ActivePreloadRegion(const DeviceRecord& port) {
  constexpr uint32_t kRegion = zdm::region::kFirmwarePreload;
  if (port.chip_type() < kChipZolt) return kRegion;
  return ReadActiveCopy(port, kRegion);
}

// The order of the tests matters. A chip without a board config layout uses the serdes region
// whatever its place in the chip order, and only kChipZolt and later ones need to look up the
// active copy.
std::optional<uint32_t> ActiveSerdesRegion(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  if (FindBoardConfigLayout(chip) == nullptr) return zdm::region::kSerdes;
  if (chip < kChipZolt) return zdm::region::kFcBoardConfig;
  return ReadActiveCopy(port, zdm::region::kFcBoardConfig);
}

int ReadTableRegion(const DeviceRecord& port, uint32_t region, Buffer& image) {
  uint32_t size = 0;
  // The size itself is not used. The query serves to report its own failure before the data is
  // asked for.
  if (const int status = GetOptionROMRegionSize(port, region, size)) return status;
  return GetOptionROMRegionData(port, region, image);
}

int ReadActiveTable(const DeviceRecord& port, std::optional<uint32_t> region, Buffer& image) {
  return region ? ReadTableRegion(port, *region, image) : kRegionUnreadable;
}

// The template is sought after the read, so on kTemplateMissing `table.image` is already filled
// while the path is not set.
int ReadMpiRegion(const DeviceRecord& port, uint32_t region, MpiTable& table) {
  if (const int status = MeasureAndReadRegion(port, region, table.image)) return status;
  const auto template_path = FindMpiTemplateDir(port.chip_type());
  if (!template_path) return kTemplateMissing;
  table.template_path = *template_path;
  return 0;
}

int ReadMpiTable(const DeviceRecord& port, MpiTable& table) {
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  if (port.chip_type() != kChip8001) return kModelUnsupported;
  return ReadMpiRegion(port, zdm::region::kMpiConfig, table);
}

}  // namespace kavu
