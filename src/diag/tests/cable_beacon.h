// The link cable beacon: the switch flashes the LEDs at the far end of a port's cable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "adapter/fabric/els.h"

namespace kavu {

// The settings, which each command line resets.
void InitializUserSwPortBeaconTable();
// The row of a name, or -1.
int ValidateSwPortBeaconParamName(std::string_view name);
// 0, 244 for a value that is refused or 60 for a row that there is not; the text is in `message`.
int ValidateSwPortBeaconParamVal(int row, uint32_t value, std::string& message);
// Checks one pair. 0, or 244 with bParseErr set and the text in `message`.
int ParseSwPortBeaconParameters(std::string_view option, std::string_view value,
                                std::string& message);
// Stores "on" as 1 and "off" as 2.
void AddUserSwPortBeaconParam(std::string_view name, std::string_view value);
int GetUserSwPortBeaconParamValue(std::string_view name);
// Answers to short names only.
std::optional<std::string> GetUserSwPortBeaconParamStr(std::string_view name);
// Prints the settings, and returns 0.
int DisplaySwPortBeaconConfig();

// The command, with those settings. 0; 7 for a mezzanine adapter; 105.
int SendLinkCableBeaconFromAdapterToSwitch(const DeviceRecord& port);
// 0 or 105. Nothing is printed when the switch does not answer.
int SendLCBCmdFromAdapterToSwitch(const DeviceRecord& port, const LcbRequest& request);
// Reports the state that the switch's answer shows. 0, or 105 when it shows none.
int CheckSwitchPortBeaconRetBuffer(const DeviceRecord& port, ByteView answer);

}  // namespace kavu
