// Saving the dumps of a port's firmware and of its adapter's management processor (MPI).
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// The format options. Both fetch the same bytes.
inline constexpr int kRawDump = 0;
inline constexpr int kTextDump = 1;

// Appends the port's dump to the file and prints nothing. 0, 121, -1 or the device API's status.
int GetAdapterFirmwareDump(const DeviceRecord& port, int format, const std::string& path);

// The commands for one port, and for all physical ports of its adapter into one file: a line for
// each port, in XML one status that carries them all, and the last failure's result.
int GetAdapterPortFirmwareDump(const DeviceRecord* port, int format, const std::string& path);
int GetAdapterPortFirmwareDumpRaw(const DeviceRecord* port, const std::string& path);
int GetAdapterFirmwareDumpAll(const DeviceRecord* port, int format, const std::string& path);

// The MPI dump through one port, or through the first port of its adapter that has it.
int GetAdapterMpiFwDump(const DeviceRecord* port, const std::string& path);
int GetAdapterMpiFwDumpAll(const DeviceRecord* port, const std::string& path);

// No dump can be forced. These say so, and give 0 and 367.
int ForceAdapterFirmwareDump(const DeviceRecord* port);
int ForceAdapterMpiFwDump(const DeviceRecord* port);

}  // namespace kavu
