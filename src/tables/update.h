// Updates a table from a data file, on one port or on all. The commands report their outcome and
// take a missing port. Success is 0, or 201 where the adapter could not be reset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/state.h"
#include "report/outcome.h"
#include "zdm/status.h"

namespace kavu {

struct DeviceRecord;

// The firmware preload table; the active copy is written in place.
int UpdateAdapterFirmwareTableFromFile(const DeviceRecord* port, const std::string& path);

// The serdes table or FC board config. The Zolt chip gets it in the copy that is not in use, and
// is then switched to that copy. Success is always 0.
int UpdateAdapterSerdesRegionFromFile(const DeviceRecord* port, const std::string& path);
// How such an update ended after a failed write or switch: which table is then in force, and, for
// kSerdesUpdateFailed, the answer of the write.
struct SerdesWriteEnd {
  const char* in_force = "";
  zdm::Status write_status = zdm::kOk;
};
// The same without a word of output. `region` is the copy to read. A copy written in place that
// reads back damaged is written back as it was read.
int UpdateSerdesTableFromDatFile(const DeviceRecord& port, uint32_t region, const std::string& path,
                                 SerdesWriteEnd& end);

// Exactly the region named, which must be one of the chip's tables.
int UpdateSpecificFlashRegionFromFile(const DeviceRecord* port, uint32_t region,
                                      const std::string& path);

// The MPI configuration table.
int UpdateAdapterMpiCfgFromDatFile(const DeviceRecord* port, const std::string& path);

// Runs over every port through which its card's flash is written. The result is that of the last
// port that was tried.
int UpdateSerdesTableToAllHBAsFromFile(const std::string& path);
int UpdateAllAdaptersWithMpiCfgFile(uint32_t region, const std::string& path);
// The firmware preload or the serdes table: for the command line, and for hosts and menus.
int UpdateFirmwareTableFromFileToAllAdapters(uint32_t region, const std::string& path);
int UpdateAllHBAsWithSpecificFlashRegionFromFile(uint32_t region, const std::string& path);

// Gives each port the firmware preload table that was shipped for its board, if that is newer.
// 350 unless all the ports that `family` and `ssdid` admit end up to date.
int UpdateFWPreloadTableToAllHBAs(const std::string& name, AdapterFamily family, uint32_t ssdid);
// The file of that name for a board, under the installation or else the current directory, by the
// name that was found trusted; nothing when there is none. One that another user could change is
// refused, with the line that says what is wrong (1), and nothing is read from it.
struct PayloadFile {
  std::optional<std::string> path;
  std::optional<Outcome> refusal;
};
PayloadFile FindMatchingPayloadFile(const std::string& name, uint16_t ssdid, uint16_t ssvid);

}  // namespace kavu
