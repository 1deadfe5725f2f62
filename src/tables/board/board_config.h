// The board configuration region of the converged adapters. The commands report their outcome.
#pragma once

#include <cstdint>
#include <string>

#include "tables/board/board_image.h"

namespace kavu {

struct DeviceRecord;

// Rewrite the region from a data file; the board keeps its MAC addresses. The first two are for
// R7N: one asks for the file's magic number, the other for the board's own subsystem ids.
int UpdateR7NAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path);
int UpdateAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path);
int UpdateKesraAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path);
int UpdatePavonAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path);
// The R7N board config names itself by this magic, which its file must give in its place.
inline constexpr size_t kR7NBoardConfigMagicOffset = 0x128;
inline constexpr uint32_t kR7NBoardConfigMagic = 0x12345678;
// Merges an R7N board config file, which must give the magic in its place: a short or shifted file
// that leaves it to the region's bytes is refused. 0, a walk's status, or 13.
int updateR7NBoardConfigBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
// The second of them, applied to the feature configuration area of a Kesra adapter.
int UpdateAdapterFeatureConfigFromDatFile(const DeviceRecord* port, const std::string& path);

// Saves the region of an R7N adapter. The second prints only its progress.
int SaveAdapterBrdCfgToDatFile(const DeviceRecord* port, const std::string& path);
int SaveBrdCfgDataToFile(const DeviceRecord& port, const std::string& path);
// Saves the board configuration or the FC board config of a Kesra adapter.
int SaveKesraAdapterBrdCfgToDatFile(const DeviceRecord* port, const std::string& path,
                                    uint32_t region);

// The port's ENode address; the second also serves Pavon. Only a failure is reported.
int GetR7NENodeMacAddrFromBrdCfg(const DeviceRecord* port, BoardMac& mac);
int GetKesraENodeMacAddrFromBrdCfg(const DeviceRecord* port, BoardMac& mac);

}  // namespace kavu
