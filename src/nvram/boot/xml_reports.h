// The bodies of the boot reports as XML, in the format that was asked for.
#pragma once

#include <string_view>

#include "nvram/parameters.h"
#include "xml/adapter_element.h"

namespace kavu {

// The selectable boot switch and the FCP boot devices of a record from GetBootDeviceInfo.
void XML_PrintBootDeviceInfo(const DeviceRecord& port, const HBAParamsRecord& record,
                             xml::Framing framing = xml::kWholeDocument);
// What stands in for that. Only a whole document has a status block, and so the reason, with
// status 1 when the command fails for it.
void XML_PrintBootDeviceUnsupport(const DeviceRecord& port, xml::Framing framing,
                                  std::string_view reason = {}, bool failed = false);

// The UEFI switches with the FCP devices, or with the NVMe drives; only the frame when the boot
// mode lacks that bit. The second returns the result of reading the NVMe block, and a block that
// could not be read fails its document with `unread`'s message.
int XML_PrintBootFromSANParametersAndDriveMapping(const DeviceRecord& port,
                                                  const HBAParamsRecord& record,
                                                  xml::Framing framing = xml::kWholeDocument);
int XML_PrintNVMeBootFromSANParametersAndDriveMapping(const DeviceRecord& port,
                                                      const HBAParamsRecord& record,
                                                      xml::Framing framing = xml::kWholeDocument);

}  // namespace kavu
