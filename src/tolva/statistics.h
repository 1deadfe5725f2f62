// The counters of the Tolva chip.
#pragma once

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// The commands, in text or XML. With `lif` they show a logical interface in place of the port.
int GetTolvaStatisticsASIC(const DeviceRecord* port);
int GetTolvaStatisticsCPU(const DeviceRecord* port);
int GetTolvaStatisticsEthernet(const DeviceRecord* port, bool lif, int chip_port);
int GetTolvaStatisticsFC(const DeviceRecord* port, bool lif, int chip_port);
int GetTolvaStatisticsNSL(const DeviceRecord* port, int chip_port);

// As much of the raw XGMAC counters as fits `counters`. 0 or 480; prints nothing.
int GetLinuxXGMACStats(const DeviceRecord& port, ByteWriter counters);

// A block that the caller holds, under its title.
void TolvaPrintASICStats(ByteView block);
void TolvaPrintCPULIFStats(ByteView block);
void TolvaPrintEthernetStats(ByteView block, int chip_port, bool lif);
void TolvaPrintFCStats(ByteView block, int chip_port, bool lif);
void TolvaPrintNSLLIFStats(ByteView block, int chip_port);

}  // namespace kavu
