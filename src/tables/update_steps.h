// What the updates of one port and those of all ports share.
#pragma once

#include <string>

#include "tables/region_update.h"

namespace kavu {

inline constexpr char kUpdatingPreload[] = "Updating FW preload of HBA";
inline constexpr char kUpdatingBoardConfig[] = "Updating FC board config of HBA";
inline constexpr char kPreloadLabel[] = "Firmware Preload Table";
inline constexpr char kSerdesLabel[] = "Serdes Table";
inline constexpr char kMpiConfigLabel[] = "Mpi Config Table";

// What a failed write calls the table of `region`: the preload table, the serdes table, the MPI
// configuration table, or else the FC board config.
const char* TableLabelOf(uint32_t region);

// Whether the chip's firmware preload and serdes tables can be merged.
bool HasTableBuilders(ChipType chip);
// Merges a file with the builder of `region`. A serdes table leaves its versions in the record.
int MergeTable(const DeviceRecord& port, const std::string& path, ByteWriter image,
               uint32_t region);
// What a file for `region` is called when its signature is wrong.
const char* FileKindOf(uint32_t region);

// The words for a result of UpdateSerdesTableFromDatFile; nothing for one that has none.
std::optional<Outcome> SerdesUpdateOutcome(const DeviceRecord& port, const std::string& path,
                                           int status);

// The update of an MPI configuration table. It refers to `port` and `path`.
RegionUpdate MpiUpdate(const DeviceRecord& port, const std::string& path, uint32_t region);

}  // namespace kavu
