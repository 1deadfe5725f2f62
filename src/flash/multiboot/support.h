// Small readings that the updates of Fenno and Zolt rely on.
#pragma once

#include <cstdint>
#include <string>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// Stores the 64 attribute bits of RISC firmware if it is for the chips of `supported`, and else
// leaves them. 0, or 520 when there is no firmware header.
int GetFirmwareAttribute(ByteView firmware, uint32_t supported, uint64_t& attribute);
// Traces the attribute of a firmware file. The same results, 1 or 13.
int ReadFirmwareHeaderFile(const std::string& path, uint32_t supported);

// The version of the adapter's flash layout table; 0 when it cannot be read.
uint16_t GetAdapterFlashLayoutVersion(const DeviceRecord& port);

}  // namespace kavu
