// The updates from a multiboot image file, one for each generation. Each checks the whole file
// before its first write and reports its own outcome.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// The converged adapters, which are written in place. 0 also when a reboot has to follow.
int CNAOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                             uint16_t disable_reset);
int CNAR7NOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                                uint16_t disable_reset);
int CNAKesraOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                                  uint16_t disable_reset);
int CNAPavonOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                                  uint16_t disable_reset);

// Makes the primary set active and writes it in place.
int FennoFlashUpdate(const DeviceRecord& port, const std::string& path, uint16_t disable_reset);

// These write the set that is not running, switch to it and activate it; they never let the adapter
// reset. 0, or 201 or 523 when a reboot has to follow.
int FennoOnlineFlashUpdate(const DeviceRecord& port, const std::string& path,
                           uint16_t disable_reset);
int ZoltOnlineFlashUpdate(const DeviceRecord& port, const std::string& path,
                          uint16_t disable_reset);

}  // namespace kavu
