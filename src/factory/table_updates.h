// The table updates that only manufacturing has. Success is 0, or 201 where the adapter could not
// be reset. All but the first report their outcome.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// Writes exactly the region named, whichever copy is active. Only the write itself is told, as
// text.
int UpdateFCBoardCfgFromDatFile(const DeviceRecord& port, const std::string& path, uint32_t region);

int UpdateAdapterFlashJumpTableFromFile(const DeviceRecord& port, const std::string& path);

// The first also serves Fenno and Zolt, and never gives 201.
int UpdateKesraFlashLayoutTableFromDatFile(const DeviceRecord& port, const std::string& path);
int UpdateR7NFlashLayoutTableFromDatFile(const DeviceRecord& port, const std::string& path);

// The copy of the active image set is written in place.
int UpdatePEPBrdCfgFromDatFile(const DeviceRecord& port, const std::string& path);

// What "Incorrect ... file" calls a file with the wrong signature.
inline constexpr char kPepBoardConfigFile[] = "PEP board config";

}  // namespace kavu
