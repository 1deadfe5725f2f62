// What a converged port has negotiated with its switch by DCBX.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

// Display types. Any but the raw one is decoded.
inline constexpr uint16_t kDcbxDetails = 0;
inline constexpr uint16_t kDcbxRawData = 1;

// In XML, `header` opens the document and the port's element, and `footer` closes them.
int GetCnaDcbxParametersInfo(const DeviceRecord* port, uint16_t display_type, bool header = true,
                             bool footer = true);

}  // namespace kavu
