// The report on everything: most of the other reports, one after the other, for each port.
// Each of them tells its own failures; none of these ends a port's block, but a failed read of the
// adapter fails the report.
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

// What the sections of a port's block found: a read of the adapter that failed, and whether the
// section named the port itself. A state, such as a transceiver that cannot be asked, is neither.
// No ledger of its own: a block that named nothing notes its failure on the ledger of unread
// reads (End), whose words the end of the listing says and fails for.
struct SectionReads {
  bool unread = false;
  bool named = false;
  // Notes the port as unread when a section's read failed and none named the port.
  void End(const DeviceRecord& port) const;
  void TakeTransceiver(int result);
  // A region that the layout lacks is the flash report's own failure, and no read that failed.
  void TakeFlashVersions(int result);
  // A chip without VPD is no read that failed; an image that could not be read is.
  void TakeVpd(int result);
  // The same of the XML form's result.
  void TakeXmlVpd(int result);
};

// The block of one port: kDeviceCallFailed when a section named the port for its failure; a read
// that failed in silence is noted (SectionReads::End).
int AllInfoForThisOneDevice(DeviceRecord& port);
// The same in XML, where the sections' statuses are gathered: the messages of the failed ones, and
// the port's name, go to `failures`.
int XML_EmitAllInfoForThisOneDevice(DeviceRecord& port, PortFailures& failures);

// The block of the FCoE engine of a Tolva chip.
void AllInfoForThisFCoEDevice(const DeviceRecord& engine);

// Whether a port's block has the driver settings, the bindings and the LUN masks.
bool HasPersistenceSections(const DeviceRecord& port);

}  // namespace kavu
