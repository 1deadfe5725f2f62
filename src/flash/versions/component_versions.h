// The versions of the components in an adapter's active flash regions.
#pragma once

#include <string>

#include "adapter/active_regions.h"
#include "flash/image/version_records.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;

// Reads the active regions first: without them no copy is read, every component is unread and the
// result is kRegionUnreadable. A region that cannot be read leaves its version as it was and marks
// it unread. The result is the status of the last region that counts for the chip.
int GetAdapterFlashComponentsVersion(const DeviceRecord& port,
                                     FlashComponentsVersionRecord& versions);
// The same from the copies that `active` names, for an update that has read them already.
int GetAdapterFlashComponentsVersion(const DeviceRecord& port, const ActiveRegionsRecord& active,
                                     FlashComponentsVersionRecord& versions);
// "Unknown" for a component whose region could not be read, "N/A" for an absent one, else the
// version.
std::string ComponentVersionText(const FlashComponentsVersionRecord& versions,
                                 FlashComponent component, ByteView version, bool absent = false);
// "Unable to get flash components version of HBA 0 (model)!", with the reader's `result`.
Outcome ComponentVersionsUnread(const DeviceRecord& port, int result);
// The version in a pegtune region, whatever its signature; 0.0.0 when it is too short for one.
Version3 ReadPegtuneVersion(const DeviceRecord& port, ByteView region);
// A labelled line for each component that the chip has.
int PrintAdapterFlashComponentsVersion(const DeviceRecord& port,
                                       const FlashComponentsVersionRecord& versions);

}  // namespace kavu
