// The update of the oldest chips, whose flash is one option ROM.
#pragma once

#include <cstdint>
#include <string>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

inline constexpr uint32_t kOptionRomSize = 0x20000;

// Writes the file, padded with zeros, and reports. 0, 201, a refusal, or the device API's status.
int DoStdBiosUpdate(const DeviceRecord& port, const std::string& path);

// Reads the file into the start of `rom` and stores its size: 0, 1, 2, or 6 when it is too large.
int validateOptionROMFile(const std::string& path, ByteWriter rom, size_t& file_size);

// Carries the BIOS defaults and the subsystem id of the current boot code into the first two BIOS
// images of the new one. 0; -1 before the 8 Gb chips and for an image of impossible length.
int PreserveFlashDefaultArea(const DeviceRecord& port, ByteView current, ByteWriter boot_code);

}  // namespace kavu
