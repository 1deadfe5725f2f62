// The report on a port's targets, and the display of their link speeds.
#pragma once

#include <cstdint>

#include "frame/wwn.h"
#include "info/targets/target_rows.h"
#include "report/port_walk.h"
#include "xml/adapter_element.h"

namespace kavu {

// All targets of all ports that pass `filter`. The result is that of the last port.
int DisplayTargetsOfPorts(PortFilter filter, TargetDetail detail);
// The same for all but the FCoE functions, and for one port.
int DisplayAllHBATargetInfo(TargetDetail detail);
int DisplayHBATargetInfoByDevNum(uint32_t instance, TargetDetail detail);
int DisplayHBATargetInfoByDevWWPN(const Wwn& wwpn, TargetDetail detail);

// One target. All but the first return the driver's status of reading the target afresh.
int DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(const Wwn& wwpn, const Wwn& target);
int DisplaySingleTargetInformationByDevWWPNAndTargetPortID(const Wwn& wwpn, const PortId& target);
int DisplaySingleTargetInformationByDevNumAndTargetWWPN(uint32_t instance, const Wwn& target);
int DisplaySingleTargetInformationByDevNumAndTargetPortID(uint32_t instance, const PortId& target);
// One target of a port that is at hand.
int DisplaySpecificTargetInfo(DeviceRecord& port, const Wwn& target, TargetDetail detail);
int DisplaySpecificTargetInfo(DeviceRecord& port, const PortId& target, TargetDetail detail);
int PrintATarget(DeviceRecord& port, TargetRecord& target, TargetDetail detail);

// The target that the user named. Null, after the failure has been reported, when the port has no
// such target; the result is then 119.
TargetRecord* FindTargetOrReport(const DeviceRecord& port, const Wwn& target);
TargetRecord* FindTargetOrReport(const DeviceRecord& port, const PortId& target);

// Text: the adapter header and all targets, and one target's block alone.
int PrintTargetInformation(DeviceRecord& port, TargetDetail detail);
int PrintSingleTargetInformation(DeviceRecord& port, TargetRecord& target,
                                 TargetDetail detail = TargetDetail::kFull);

// XML: all targets of a port, read afresh. A whole document ends with a status block.
int XML_EmitDeviceTargetInfo(DeviceRecord& port, TargetDetail detail,
                             xml::Framing framing = xml::kWholeDocument);
// A document about one target, without a status block unless its LUNs were not all read.
int XML_EmitSingleTargetInfo(DeviceRecord& port, TargetRecord& target, TargetDetail detail);
// The Info element alone.
void XML_EmitPrintSingleTargetInfo(DeviceRecord& port, TargetRecord& target,
                                   TargetDetail detail = TargetDetail::kFull);
// The Info elements of a port as last read, without Target elements or a status block.
int XML_EmitTargetInfo(DeviceRecord* port, TargetDetail detail,
                       xml::Framing framing = xml::kWholeDocument);

// NVMe targets are listed with the others, so there is nothing left to do.
inline int ListNvmeDevicesAllHBAs() { return 0; }

}  // namespace kavu
