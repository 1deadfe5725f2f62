// Showing which LUNs of a port's targets the store enables.
#pragma once

#include <cstdint>

#include "failover/records.h"
#include "xml/adapter_element.h"

namespace kavu {

// One LUN, one target or all targets. Text or XML.
int retrieveLunDataSpecificTargetSpecificLun(DeviceRecord* port, const Wwn& wwnn, const Wwn& wwpn,
                                             uint16_t lun);
int retrieveLunDataSpecificTarget(DeviceRecord* port, const Wwn& wwnn, const Wwn& wwpn);
int retrieveLunDataAll(DeviceRecord* port);

// A target's table inside the all-information report; nothing when the store cannot be read.
// Whether the store could be read; nothing is shown when it could not.
bool DisplaySelectiveLunsThisOneTarget(DeviceRecord& port, const TargetRecord& target);

// The LUNs of one target, of all targets of a port, or with neither of all ports. The result is
// 114 when the document had to tell that the store cannot be read.
int XML_EmitSelectiveLuns(const DeviceRecord* port, const TargetRecord* target,
                          xml::Framing framing = xml::kWholeDocument, bool target_elements = true);
// A target's LUN lines alone; nothing when the store cannot be read. In the second format
// `target_elements` puts each line into a Target element of its own.
bool XML_EmitSelectiveLunsThisOneTarget(const DeviceRecord& port, const TargetRecord& target,
                                        bool target_elements = true);

// What is written around the line of a single LUN.
struct SingleLunFrame {
  bool header = true;
  bool adapter = true;
  bool target = true;
  bool status = true;
};
// One LUN that is enabled, or is not. The second has no Target element, and in the first format
// no line either.
void XML_EmitSelectiveSingleLunInfo(const DeviceRecord& port, const TargetRecord* target,
                                    const FoLunDataEntry& entry, uint16_t lun,
                                    SingleLunFrame frame = {});
void XML_EmitUnSelectiveSingleLunInfo(const DeviceRecord& port, const TargetRecord* target,
                                      const FoLunDataEntry& entry, uint16_t lun,
                                      SingleLunFrame frame = {.adapter = false});

}  // namespace kavu
