// Loading the Tolva chip's firmware, and restarting the chip. Both report their outcome.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// Nothing reaches the chip unless the file is a sound image for it.
int TolvaFirmwareUpdate(const DeviceRecord* port, const std::string& path);
int ResetTolvaChip(const DeviceRecord* port);

}  // namespace kavu
