// The report on a physical port's virtual ports.
#pragma once

#include <optional>
#include <vector>

#include "kavu/adapter_entry.h"
#include "report/outcome.h"
#include "xml/adapter_element.h"

namespace kavu {

// One port's block of text, and its element. The latter gives 8 when the entry's port is gone.
int PrintVirtualPortInfo(const AdapterEntry& vport);
int XML_EmitVirtualPortInfo(const AdapterEntry& vport, xml::Framing framing = xml::kWholeDocument);

// Reports, with `show`, those of `vports` that are marked and that the request is about. 0; 7;
// 283 when there are none, or 284 when one was named. What could not be read, `unread`, is said
// after them and fails the report, in XML mode in its one status.
int ListMarkedVports(const DeviceRecord& port, std::vector<AdapterEntry*> vports,
                     int (*show)(const AdapterEntry& vport),
                     const std::optional<Outcome>& unread = std::nullopt);
// That report for the virtual ports in the port's entry.
int ListVirtualPortsHBA(const DeviceRecord& port);
// Marks them first. Of all of them, also names each that the driver lists and discovery could not
// read, and fails.
int CmdLineListVirtualPortsHBA(const DeviceRecord& port);

}  // namespace kavu
