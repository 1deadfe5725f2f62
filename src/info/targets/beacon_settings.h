// The settings of the target beacon: FlashCount (FC), SetRate (SR) and LogFile (LF). A name or its
// alias may be in any case. The values last as long as the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/outcome.h"

namespace kavu {

inline constexpr int kInvalidBeaconSetting = 244;

void AddUserDataForTargetBeacon(std::string_view name, std::string_view value);
// Gives the value as text and returns it as a decimal number; -1 for an unknown name.
int GetTargetBeaconUserConfig(std::string_view name, std::string& value);
void PrintUserDataForTargetBeacon();

// The setting's row, or -1.
int ValidateTargetBeaconParamName(std::string_view name);
// The result is 0, or 244 with the reason.
Outcome ValidateTargetBeaconParamValue(int row, uint32_t value);

}  // namespace kavu
