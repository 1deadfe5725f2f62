// What the command line asks of the EDC chip, or of the transceiver's firmware.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/operation.h"
#include "zdm/sfp.h"

namespace kavu {

struct EdcOptions {
  uint16_t device_address = zdm::kSfpPageA0;
  Operation operation = Operation::kNone;
  uint32_t file_size = 0;
  std::string file_name;
};

// The vendors of transceivers, as the user numbers them.
enum class SfpVendor : uint8_t { kAvago = 1, kWtd = 2, kAvagoSecond = 4 };

struct SfpUpdateOptions {
  SfpVendor vendor = SfpVendor::kWtd;
  Operation operation = Operation::kNone;
  uint32_t file_size = 0;
  std::string file_name;
  uint8_t type = 0;
};

// Each is empty until the command line gives one of its options, and again for the next line.
std::optional<EdcOptions>& GetUserEdcInputs();
std::optional<SfpUpdateOptions>& GetSfpUpdateOptions();
inline void FreeUserEdcInputs() { GetUserEdcInputs().reset(); }
inline void FreeSfpUpdateOptions() { GetSfpUpdateOptions().reset(); }

}  // namespace kavu
