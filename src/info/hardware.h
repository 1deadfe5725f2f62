// A port's place on the PCI bus, its serdes tuning and its chip's revision.
#pragma once

#include <cstdint>
#include <string>

#include "inventory/chip_type.h"
#include "xml/adapter_element.h"

namespace kavu {

inline constexpr int kSerdesReadFailed = 700;

// The function number alone, on standard output whatever -o and -s say, for scripts to capture.
int DisplayAdapterPCIFunctionNumber(const DeviceRecord& port);
// The adapter header and the port's PCI identity.
int DisplayAdapterPCIFunction(DeviceRecord& port);
int DisplayAllAdaptersPCIFunction();
int XML_EmitHbaPCIFunction(const DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);
int XML_EmitAllAdaptersPCIFunction();

// The driver's text about the serdes, in text or XML.
int DisplayAdapterSerdesParams(const DeviceRecord& port);
int XML_EmitReadAdaptersSerdesParams(const DeviceRecord& port);
// Each port's, under its header or in its adapter element, in one document.
int DisplayAllAdaptersSerdesParams();

// "0x2(B0)", or "0x57" for a revision whose stepping has no name.
std::string GetFCChipVersionMappingStr(uint16_t revision, ChipType chip);

}  // namespace kavu
