// The report on the LUNs that a port's targets present. One LUN's block is in report/lun_block.h.
#pragma once

#include <cstdint>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;
struct LunRecord;
struct TargetRecord;

// The LUNs of all targets of a port. The text's result is that of the last target.
int DisplaySingleHBAAllLunsByWWPN(const Wwn& wwpn);
int DisplaySingleHBAAllLunsByDevNum(uint32_t instance);
// The same for every port, waiting for Enter after each.
void DisplayALLHBAsAllTargetsAllLuns();

// The LUNs of one target.
int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(const Wwn& wwpn, const PortId& target);
int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(const Wwn& wwpn, const Wwn& target);
int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(uint32_t instance,
                                                               const PortId& target);
int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(uint32_t instance, const Wwn& target);

// One LUN.
int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(const Wwn& wwpn,
                                                                   const PortId& target,
                                                                   uint16_t lun_id);
int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(const Wwn& wwpn, const Wwn& target,
                                                                 uint16_t lun_id);
int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(uint32_t instance,
                                                                  const PortId& target,
                                                                  uint16_t lun_id);
int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(uint32_t instance,
                                                                const Wwn& target, uint16_t lun_id);

// Text: a target's heading and LUNs, or 118 and a line that says it has none. When its LUNs were
// not all read, the heading and those that were, then the port's failure.
int DisplayTargetLunList(const DeviceRecord& port, const TargetRecord& target);
// That heading, and that line.
void DisplayTargetLUNHeader(const DeviceRecord& port, const TargetRecord& target);
int ReportTargetWithoutLuns(const TargetRecord& target);

// XML documents: the LUNs of a port, those of a target, which has no adapter element, and one LUN,
// which has no status block.
int XML_EmitLunInfo(const DeviceRecord& port);
int XML_EmitLunInfo(const DeviceRecord& port, const TargetRecord& target);
int XML_EmitSpecificLunInfo(const DeviceRecord& port, const TargetRecord& target,
                            const LunRecord& lun);

// The number of the target's first LUN; 119 without a target and 118 without a LUN.
int RetrieveFirstLUNOfTarget(const TargetRecord* target);

}  // namespace kavu
