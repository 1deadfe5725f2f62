// Saves a port's tables as data files. The commands report their outcome and take a missing port;
// the functions under them print only their progress.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// The firmware preload table.
int SaveAdapterFirmwareTableToFile(const DeviceRecord* port, const std::string& path);
// `template_used`, when given, receives the template that the save went through; so for the next.
int SaveFwAreaDataToFile(const DeviceRecord& port, const std::string& path,
                         std::string* template_used = nullptr);

// The serdes table or FC board config. A region that the flash layout lacks is read from its
// usual place in the flash.
int SaveAdapterSerdesRegionToFile(const DeviceRecord* port, const std::string& path);
int SaveSerdesParametersToDatFile(const DeviceRecord& port, uint32_t region,
                                  const std::string& path, std::string* template_used = nullptr);

// The MPI configuration table.
int SaveAdapterMpiCfgToDatFile(const DeviceRecord* port, const std::string& path);
int SaveMpiDataToFile(const DeviceRecord& port, const std::string& path,
                      std::string* template_used = nullptr);

// Turns a binary dump of a region into a data file. 6 when the dump is too short.
int SaveDbgFwAreaDataToFile(const DeviceRecord& port, uint32_t region, const std::string& dump_path,
                            const std::string& path);

}  // namespace kavu
