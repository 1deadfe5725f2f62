// Reads and changes the data center bridging defaults that a converged port keeps in its flash.
#pragma once

#include <cstdint>

#include "tables/dcbx_fields.h"

namespace kavu {

// The port's place on its card, from 0; also 0 for a port that has no adapter entry.
uint32_t ConvergedPortIndex(const DeviceRecord& port);

// One port's section of a Glennor adapter's table. 7 for an unsupported adapter, 121 for another
// chip, 194 without a template; else the failure of the read or of the walk.
int GetMpiConfigTableParams(const DeviceRecord& port, NicMpiParams& params, uint32_t access_port);
// The port's own region on the R7N, Kesra and Pavon chips. Other chips leave `params` alone.
int GetMpiDataFromCNA(const DeviceRecord& port, NicMpiParams& params);
// The same, read as the R7N chip's whatever the chip is.
int GetEPortCfgDataFromHBA(const DeviceRecord& port, NicMpiParams& params);

// The command that applies User_MpiParam_Entry to a Glennor port, and reports the outcome.
int SetCNADataCenterBridgingParameters(const DeviceRecord* port, uint32_t access_port);
// Makes `params` the change that the user asked for. Reports a value out of range, and gives 1129.
int UpdateUserDataCenterBridgingParams(const DeviceRecord& port, NicMpiParams& params,
                                       uint32_t access_port);
// Writes a change to flash, and the new table to the working directory. 0 or 201 when written.
// A write that reads back damaged is put back, and `in_force` then says what holds.
int UpdateMpiConfigTableParamsOfHBA(const DeviceRecord& port, const NicMpiParams& params,
                                    const char*& in_force);
// Does no more than choose the section.
inline void UpdateMpiConfigTableParams(NicMpiParams& params, uint32_t access_port) {
  params.PortAccessNo = access_port;
}

}  // namespace kavu
