// The report on everything: most of the other reports, one after the other, for each port.
// Each of them tells its own failures; none of these ends a port's block or changes the result.
#pragma once

#include <cstdint>

#include "frame/wwn.h"
#include "report/port_walk.h"

namespace kavu {

struct DeviceRecord;

// The commands, in text or XML. 0, or 8 when there is no such port; over all ports 9 when one
// of them could not be read.
int DisplayAllInformation();
int DisplayAllInformationByDevWWPN(const Wwn& port_name);
int DisplayAllInformationByDevNum(uint32_t instance);

// The host, and then one port or, for null, all: a port that could not be read, or whose targets
// and LUNs could not be read whole, is named and fails the report. An FCoE function is left out.
int AllInfo(DeviceRecord* port);
int XML_EmitAllInfo(DeviceRecord* port, bool document = true);

// The walk of the report over all ports. The sections keep their own statuses. A port whose
// targets, or their LUNs, could not all be read fails the report, on its own as among all.
inline constexpr PortWalk kAllInfoWalk = {.filter = IsNotFcoeFunction,
                                          .shows_targets = true,
                                          .listing = Listing::kTargetsAndLuns,
                                          .keeps_statuses = true};

// The block of one port.
void AllInfoForThisOneDevice(DeviceRecord& port);
void XML_EmitAllInfoForThisOneDevice(DeviceRecord& port);

// The block of the FCoE engine of a Tolva chip.
void AllInfoForThisFCoEDevice(const DeviceRecord& engine);

// Whether a port's block has the driver settings, the bindings and the LUN masks.
bool HasPersistenceSections(const DeviceRecord& port);

}  // namespace kavu
