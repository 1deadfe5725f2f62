// The facts about the elements of a fabric, their ports and what is attached, for text and XML.
#pragma once

#include "adapter/fabric/topology.h"
#include "report/lines.h"

namespace kavu {

struct DeviceRecord;

// A switch, hub or bridge: its names, and all that the report says about it.
Rows SwitchIdentityRows(const InterConnectElement& element);
Rows SwitchRows(const InterConnectElement& element);
Rows SwitchPortRows(const InterConnectPort& port);

// An adapter without a fabric. `own` is its record, or null when the inventory lacks it.
Rows AdapterIdentityRows(const InterConnectElement& element, const InterConnectPort& port,
                         const DeviceRecord* own);
Rows AdapterStateRows(const InterConnectElement& element, const InterConnectPort& port);

struct AttachedBlock {
  const char* role;     // "Target", "Initiator" and so on
  const char* element;  // in XML
  bool is_storage;      // it answered as a SCSI device
  Rows rows;
};
// A device on a port of `element`.
AttachedBlock DescribeAttached(const InterConnectElement& element, const InterConnectPort& port,
                               const AttachedPortDevice& device);

}  // namespace kavu
