// The general information about a port, and the short form about its adapter.
#pragma once

#include <cstdint>

#include "frame/wwn.h"
#include "xml/adapter_element.h"

namespace kavu {

// The commands, in text or XML. 8 when there is no such port.
int DisplayHBAGeneralInfoByDevNum(uint32_t instance);
int DisplayHBAGeneralInfoByDevWWPN(const Wwn& port_name);
// Every port but the FCoE functions.
int DisplayAllHBAGeneralInfo();

// One port, whose properties are read afresh. The text begins with a rule; the caller closes it.
int PrintHBAGenInfos(DeviceRecord& port);
int XML_EmitHBAGenInfo(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);

// The short form. The text returns the result of asking for the firmware update lockdown.
int DisplayHBAGeneralInformation(uint32_t instance);
int PrintHBAInformation(DeviceRecord& port);
int XML_EmitHBAInformation(const DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);

}  // namespace kavu
