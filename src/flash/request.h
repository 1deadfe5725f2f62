// What the user wants written: filed before an update, and read by its procedures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zdm/regions.h"

namespace kavu {

// Values of OptionRomRequest::region beside the codes of single regions.
inline constexpr uint32_t kAllRegions = zdm::region::kWholeFlash;
inline constexpr uint32_t kStandardOptionRom = 0;

struct OptionRomRequest {
  uint32_t region = kStandardOptionRom;
  std::string file;
  uint32_t file_size = 0;
  bool activate = false;  // the new firmware is to run without a reboot
};

// Files one keyword: "all", "boot" or a "fw..." word with a file, "sp", "edc", "act" with "0" or
// "1", or "region" with a number. 0, also for any other keyword; 1 or 13 for a file that cannot be
// measured; 30 or 31 for one that is too large. A refusal leaves the request as it was.
int addUserOptionROMRequest(std::string_view keyword, std::optional<std::string_view> value = {});
// Null when nothing has been filed.
OptionRomRequest* getUserOptionROMReq();
void freeUserOptionROMReq();

// The region of the request; all regions when there is none.
uint32_t RequestedRegion();

}  // namespace kavu
