// Which blade I/O module the EDC chip is set up for, as the global NVRAM records it.
#pragma once

#include <cstdint>

#include "frame/bytes.h"
#include "xml/adapter_element.h"

namespace kavu {

enum class EdcModule : uint8_t { kNone, kCorvaneOrCisco, kBrocade, kBoth };

struct EdcSettings {
  EdcModule configured = EdcModule::kNone;  // what the boot code applies at the next start
  EdcModule running = EdcModule::kNone;
};

bool isValidGlobalNVRAMSignature(ByteView image);

// 0; 286; 443 for a region without the signature; or the failure of the region read.
int GetAdapterEDCSettings(const DeviceRecord& port, EdcSettings& settings);

// The reports. A setting that is not in order gives 444, 445 or 446.
int DisplayAdapterEDCSettings(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);
int XML_DisplayEDCSettings(const DeviceRecord& port, const EdcSettings& settings,
                           xml::Framing framing);
// 442 when any port's report failed.
int DisplayAllAdapterEDCSettings();

}  // namespace kavu
