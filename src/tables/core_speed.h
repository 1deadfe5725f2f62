// The clock of the adapter's RISC processor, as its firmware preload table sets it.
#pragma once

namespace kavu {

struct DeviceRecord;

// Prints text in every mode, and leaves a copy of the table in the working directory. A failure,
// such as 121 for a chip without the table, is silent.
int GetAdapterCoreSpeedInfo(DeviceRecord& port);
// Once for each adapter; the last failure, or 136 in XML mode.
int DisplayAllAdaptersCoreSpeedInfo();

}  // namespace kavu
