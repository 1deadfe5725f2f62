// What belongs to one adapter and must survive an update. Each function copies it from the image
// that the adapter holds into the new one, seals that, and returns 0 or -1.
#pragma once

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// Of the board configuration: temperature polling, BB credit recovery, FEC and the subsystem ids.
// A refused image is untouched.
int CorePreserveFCBrdCfgData(const DeviceRecord& port, ByteView current, ByteWriter update);
// Of every BIOS image in a chain of PCI ROM images: the subsystem id and the defaults block.
int CorePreserveKTRDefaults(const DeviceRecord& port, ByteView current, ByteWriter update);

}  // namespace kavu
