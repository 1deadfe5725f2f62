// The update of the 2322 and of the 4 and 8 Gb chips: boot code, firmware, or both.
#pragma once

#include <string>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// Lays the file over what the requested region holds, writes it, and reports. 0, 201 or a failure.
int OptionROMRegionUpdate(const DeviceRecord& port, const std::string& path);
// The older form, which pads the file with zeros and makes one write.
int doOptionROMUpdate(const DeviceRecord& port, const std::string& path);

// Carries over the two areas of a whole flash that hold neither boot code nor firmware.
int PreserveOptionROMUnusedData(ByteWriter image, ByteView current);

}  // namespace kavu
