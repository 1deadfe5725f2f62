// SCSI commands to a LUN. After kCheckCondition, `sense` holds fixed-format sense data.
#pragma once

#include "zdm/types.h"

extern "C" {

// Standard INQUIRY.
zdm::Status ZDSendScsiInquiryCmdFC(zdm::Handle handle, const zdm::PortAddress* address, void* data,
                                   uint32_t size, void* sense, uint32_t sense_size);
// REPORT LUNS; kPartialData when the list is longer than `size`.
zdm::Status ZDSendScsiReportLunsCmdFC(zdm::Handle handle, const zdm::PortAddress* address,
                                      void* data, uint32_t size, void* sense, uint32_t sense_size);
// READ CAPACITY (10).
zdm::Status ZDSendScsiReadCapacityCmdFC(zdm::Handle handle, const zdm::PortAddress* address,
                                        void* data, uint32_t size, void* sense,
                                        uint32_t sense_size);
// Any command: `out` goes to the LUN and `in` receives its answer. Either may be null and 0.
zdm::Status ZDSendScsiPassThruFC(zdm::Handle handle, const zdm::PortAddress* address,
                                 const void* cdb, uint32_t cdb_size, const void* out,
                                 uint32_t out_size, void* in, uint32_t in_size, void* sense,
                                 uint32_t sense_size);
}
