// Which flash region holds a port's table, and reading it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/buffer.h"
#include "inventory/records.h"

namespace kavu {

// The copy of the firmware preload table that the adapter uses; nothing when the records that say
// so cannot be read.
std::optional<uint32_t> ActivePreloadRegion(const DeviceRecord& port);
// The serdes table, or the copy of the FC board config that the adapter uses; nothing when the
// records that say so cannot be read.
std::optional<uint32_t> ActiveSerdesRegion(const DeviceRecord& port);

// Measures a region and makes `image` its bytes: 0, or the first failure of the two.
int ReadTableRegion(const DeviceRecord& port, uint32_t region, Buffer& image);
// The same for a copy found by the two above; kRegionUnreadable when none was.
int ReadActiveTable(const DeviceRecord& port, std::optional<uint32_t> region, Buffer& image);

// An MPI configuration table or E-port region, and the template that describes it.
struct MpiTable {
  Buffer image;
  std::string template_path;
};
// 0, the failure of the read, or 194 without a template.
int ReadMpiRegion(const DeviceRecord& port, uint32_t region, MpiTable& table);
// The same for the table of a Glennor port; 7 for an unsupported adapter, 121 for another chip.
int ReadMpiTable(const DeviceRecord& port, MpiTable& table);

}  // namespace kavu
