// Whether a converged port boots over iSCSI.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

// Stores the boot mode: 0 for none, and at most 4. 0; 121 for an adapter without iSCSI; or why
// the parameters could not be read, and `mode` then stays as it was.
int GetiSCSIBootConfigInfo(const DeviceRecord& port, uint8_t& mode);

}  // namespace kavu
