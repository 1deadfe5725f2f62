// The report of a converged port's DCBX and ETS defaults.
#pragma once

#include <cstdint>

#include "tables/dcbx_fields.h"
#include "xml/adapter_element.h"

namespace kavu {

// Whether XML output is to open, and to close, a document of its own.
struct DcbxFraming {
  bool header = true;
  bool footer = true;
};

// Reads and reports, or says why not. `access_port` matters on the Glennor chip only.
int DisplayNicMpiParameters(const DeviceRecord* port, uint32_t access_port,
                            DcbxFraming framing = {});

// The two forms of the report.
void PrintNicMpiParams(const DeviceRecord& port, const NicMpiParams& params);
void XML_EmitNicMpiParams(const DeviceRecord& port, const NicMpiParams& params,
                          xml::Framing framing);

}  // namespace kavu
