// The report on a port's NVRAM parameters, as text and as XML.
#pragma once

#include <cstdint>

#include "nvram/parameters.h"
#include "xml/adapter_element.h"

namespace kavu {

// Each reads the parameters afresh. 0; 8 when there is no such port; 81 when a read fails.
int DisplayHBAParamsInfoByDevNum(uint32_t instance);
int DisplayHBAParamsInfoByDevWWPN(const Wwn& port_name);
int DisplayAllHBAParamsInfo();

// The port's header and its parameter lines.
void PrintHBAParamsInfo(DeviceRecord& port, const HBAParamsRecord& record);

// The Param element, in either format. 0; 8 without a port; 286 for a virtual one.
int XML_EmitHbaParametersSettingInfo(const DeviceRecord* port, const HBAParamsRecord& record,
                                     xml::Framing framing);

// A document without content, if it is wanted.
int XML_2_EmitAllHbaParametersSettingInfo(bool wanted);

}  // namespace kavu
