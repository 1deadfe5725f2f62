// The report of one chip port's settings.
#pragma once

#include "tolva/request.h"
#include "xml/adapter_element.h"

namespace kavu {

inline constexpr char kParameterReadError[] =
    "Error getting parameter settings of selected FCoE engine";
inline constexpr char kPreT11Text[] = "Pre-T11 Frame Format";
inline constexpr char kT11Text[] = "T11 Rev 0 Frame Format";

// Reads and reports, or says why not.
int DisplayTolvaParameters(const DeviceRecord* port, int chip_port);

// The two forms of the report.
void PrintTolvaParams(const DeviceRecord& port, const TolvaParams& params, int chip_port);
int XML_EmitTolvaParametersSettingInfo(const DeviceRecord* port, const TolvaParams& params,
                                       xml::Framing framing);

}  // namespace kavu
