// SmartSAN, which the driver keeps for the whole host. Any port that supports it will do to ask.
#pragma once

#include <cstdint>

#include "xml/adapter_element.h"

namespace kavu {

inline constexpr int kSmartSanQueryFailed = 920;
inline constexpr int kSmartSanEnableFailed = 921;
inline constexpr int kSmartSanDisableFailed = 922;
inline constexpr int kSmartSanNotSupported = 923;

// Show the setting, in text or XML.
int GetSmartSANStatusFC(const DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);
int GetSmartSANStatusFCAllAdapters();
int XML_EmitGetSmartSANFCStatus(const DeviceRecord& port, uint8_t state, xml::Framing framing);

// Change it. 0 when it already is as asked, and 201 when it will be after a reboot.
int ConfigureSmartSANFC(const DeviceRecord& port, bool enable);
int ConfigureSmartSANFCAllAdapters(bool enable);

}  // namespace kavu
