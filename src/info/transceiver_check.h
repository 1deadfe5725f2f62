// Whether a port has a transceiver that suits it, as the driver sees it. The result tells.
#pragma once

#include "xml/adapter_element.h"

namespace kavu {

inline constexpr int kSfpNotPresent = 411;
inline constexpr int kSfp4GbAt8Gb = 412;
inline constexpr int kSfp8GbAt1Gb = 413;
inline constexpr int kSfpVendorRefused = 414;
inline constexpr int kSfpSpeedRefused = 415;
inline constexpr int kSfpAccessError = 416;

// In text or XML; the framing matters to XML only. 8 when the state is unknown or unreadable.
int CheckAdapterSFPModule(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);
int CheckAllAdaptersSFPModule();
int XML_EmitCheckAdapterSFPModule(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);
int XML_EmitCheckAllAdaptersSFPModule();

}  // namespace kavu
