// Checks what the user asked for in User_NVRam_Entry against a port, and applies it to a record.
#pragma once

#include <string_view>

#include "nvram/parameters.h"

namespace kavu {

// 0, also when some changes are not permitted but others were applied. Otherwise it has reported:
// 60 for an invalid value, after which the record must not be written; 65 when nothing is
// permitted.
int UpdateUserNVRAMConfig(const DeviceRecord& port, HBAParamsRecord& record);

// Whether any requested value differs from the record's.
bool IsConfigChanged(const DeviceRecord& port, const HBAParamsRecord& record);

// The requested value of a name or an alias; -1 when there is none.
int SearchUserNVRAMConfig(std::string_view key);

}  // namespace kavu
