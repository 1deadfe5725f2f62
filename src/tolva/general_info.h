// What an FCoE engine is, and which firmware it runs.
#pragma once

#include "xml/adapter_element.h"

namespace kavu {

// The command. 0, or 8 for any port but an engine.
int DisplayTolvaGeneralInfo(const DeviceRecord* port);

// The two forms of its report. A version that cannot be read is "N/A".
void PrintTolvaGenInfo(const DeviceRecord& port);
int XML_EmitTolvaGenInfo(const DeviceRecord* port, xml::Framing framing);

// That report, the settings of both chip ports and two logs, for a document that is open.
void XML_EmitAllInfoForThisFCoEDevice(const DeviceRecord& port);

}  // namespace kavu
