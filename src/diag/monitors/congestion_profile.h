// Showing and changing a port's congestion management profile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adapter/congestion.h"
#include "xml/adapter_element.h"

namespace kavu {

// The options of a change, RevertToDrv and Activation. One that was not given is -1.
void InitializeScmrProfile();
int ValidateScmrProfileParamName(std::string_view name);
// These two refuse with 60 and a text in `message`.
int ValidateScmrProfileParamValue(int row, uint32_t value, std::string& message);
int ParseScmrProfileParams(std::string_view name, std::string_view value, std::string& message);
// 0, or -1 for an unknown name.
int AddScmrProfileParamValue(std::string_view name, std::string_view value);
int GetScmrProfileParamValue(std::string_view name);

// Turns the options into a profile. 0; -1 for an older chip; 265 without options or driver support.
int UpdateSCMRProfileUserSettings(DeviceRecord& port, ScmrProfileSetting& setting);
// Applies the options to one port.
int ConfigureHBAPortSCMRProfile(DeviceRecord& port);
// The change command. With `all_ports` every port is tried, and the first failure is the result.
int ConfigureAdapterSCMRProfile(DeviceRecord& port, bool all_ports);

// One port's profile; `framing` matters in XML mode only. 0 or 264.
int DisplayHBAPortSCMRProfile(DeviceRecord& port, xml::Framing framing = xml::kBodyOnly);
// The show command. Also 121.
int DisplayAdapterSANCongMgmtOption(DeviceRecord& port, bool all_ports);

// The NVRAM variable that switches congestion management off; 1 when there is none to read.
int GetAdapterNvramScmDisableOpt(DeviceRecord& port);

}  // namespace kavu
