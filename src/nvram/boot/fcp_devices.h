// Compares requests for FCP boot devices with a port's decoded settings, and merges them in.
#pragma once

#include "nvram/boot/requests.h"
#include "nvram/parameters.h"
#include "report/outcome.h"

namespace kavu {

// What the list's first request would do.
BootChange SearchBootDeviceEntryList(const HBAParamsRecord& record, BootRequests list);

// Fails, with the reason and without reporting it, when a discovered target lacks the LUN (118) or
// is an NVMe target in BIOS mode (321). The record is then half merged and must not be written.
Outcome UpdateBootDeviceEntryList(const DeviceRecord& port, HBAParamsRecord& record,
                                  BootRequests list);

// The same two for the primary slot alone, whichever slot a request names. Here it is the lack of
// a node name that clears.
BootChange SearchBootDeviceEntries(const HBAParamsRecord& record, const BootDeviceEntry& request);
Outcome UpdateBootDeviceEntries(const DeviceRecord& port, HBAParamsRecord& record,
                                BootRequests list);

// Empties the primary slot.
void ClearPrimaryBootDevice(HBAParamsRecord& record);
// Switches the BIOS and its selectable boot on or off together.
void SetBiosBoot(HBAParamsRecord& record, bool on);

}  // namespace kavu
