// The versions of the components in an adapter's active flash regions.
#pragma once

#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;

// A region that cannot be read leaves its version as it was. The result is the status of the last
// region that counts for the chip.
int GetAdapterFlashComponentsVersion(const DeviceRecord& port,
                                     FlashComponentsVersionRecord& versions);
// The version in a pegtune region, whatever its signature; 0.0.0 when it is too short for one.
Version3 ReadPegtuneVersion(const DeviceRecord& port, ByteView region);
// A labelled line for each component that the chip has.
int PrintAdapterFlashComponentsVersion(const DeviceRecord& port,
                                       const FlashComponentsVersionRecord& versions);

}  // namespace kavu
