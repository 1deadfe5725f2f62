// A transceiver's identity page, its firmware files, and the stamp that an update leaves in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zdm/sfp.h"

namespace kavu {

struct DeviceRecord;

using SfpPage = std::array<uint8_t, zdm::kSfpPageSize>;

// Reads and logs page A0h; with neither bit 0 nor bit 1 in `flags` it is all zero. 0 or -1.
int CoreGetSFPModuleInfo(const DeviceRecord& port, SfpPage& page, uint32_t flags);

inline constexpr int kCoreChecksumError = -22;
inline constexpr int kCoreSfpVendorNotHandled = -23;
// Whether the file is intact and, where its product says so, made for this part. 0, one of the two
// above, kCoreReadFailed, or -1 for a file without data or for another part.
int CoreValidateSFPFirmwareFile(const std::string& path, uint32_t vendor_id,
                                std::optional<std::string_view> part_number);
// Whether two checksums are equal but for their sign.
bool CompareDataCheckSum(uint32_t one, uint32_t other);

// The only mode in which a stamp is written.
inline constexpr int kVersionStampMode = 20;
// Writes the version and the date into the transceiver's memory and has it take them over.
// Returns the status of the last call, or 0 when there is nothing to do.
zdm::Status CoreUpdateVersionInI2cVpdOverAll(zdm::Handle handle, uint16_t port,
                                             std::string_view version, std::string_view date,
                                             int mode);
inline zdm::Status CoreHandleVersionInI2cVpdOverAll(zdm::Handle handle, int mode,
                                                    std::string_view version,
                                                    std::string_view date) {
  return CoreUpdateVersionInI2cVpdOverAll(handle, 0, version, date, mode);
}

}  // namespace kavu
