// Updates of the PEP and the FC board config of Fenno and Zolt that write only a newer table,
// unless the command line forces them. Their own messages are text, also in XML mode.
#pragma once

#include <optional>
#include <string>

#include "command/state.h"
#include "flash/versions/pep_board_config.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;

// How the FC board config in a file stands to the adapter's, as ComparePEPBoardConfigVersion
// tells it: 0, or why either version could not be read.
int CompareFCBoardConfigVersion(const DeviceRecord& port, const std::string& path,
                                VersionOrder& order);

// 0 or 201 when written; 213 or 214 when the adapter's table is newer or the same; silently the
// 8 or 215 of BoardConfigRefusal for a port that it refuses; the reader's failure, said, when the
// adapter's version cannot be read. With `all_ports` the third port of a
// card counts as carrying it.
int UpdateAdapterPEPBoardConfigFromFile(const DeviceRecord* port, const std::string& path,
                                        bool all_ports, AdapterFamily family);
int UpdateAdapterFCBoardConfigFromFile(const DeviceRecord* port, const std::string& path,
                                       bool all_ports, AdapterFamily family);

// What the update of a port came to: its result, and the line that tells it, if it has one.
struct TableEnd {
  int result;
  std::optional<Outcome> told = std::nullopt;
};
// The same updates, with their line handed back rather than said.
TableEnd UpdatePepTable(const DeviceRecord* port, const std::string& path, bool all_ports,
                        AdapterFamily family);
TableEnd UpdateFcTable(const DeviceRecord* port, const std::string& path, bool all_ports,
                       AdapterFamily family);

// Why the board config tables are not written through this port, if they are not: 8 for a port
// of another kind, 215 for one that does not carry its card's flash.
std::optional<Outcome> BoardConfigRefusal(const DeviceRecord& port, bool all_ports);
// The update of a port that the command line names, which says why it refuses one.
int UpdateNamedPortPEPBoardConfigFromFile(const DeviceRecord& port, const std::string& path);

// Give each port the file of that name that was shipped for its board. 211 and 360 unless all of
// them end up with that version; 1 or 13 at the first unreadable file; 215 without adapters.
int UpdatePEPBoardConfigFromFileToAllHBAs(const std::string& name, AdapterFamily family);
int UpdateFCBoardConfigFromFileToAllHBAs(const std::string& name, AdapterFamily family);
// The first of them with one file for all boards.
int UpdatePEPBoardConfigFromFileCmdLineToAllHBAs(const std::string& path, AdapterFamily family);

// Where the file of that name that was shipped for the port's board is: nowhere when there is none
// (traced), or the failure of a port whose board ids cannot be read, which no absence may hide.
struct PayloadSearch {
  std::optional<std::string> path;
  std::optional<Outcome> failure;
};
PayloadSearch FindPayload(const DeviceRecord& port, const std::string& name);
// "Update not needed...", for 213 or 214.
Outcome UpdateNotNeeded(const DeviceRecord& port, int result);

}  // namespace kavu
