// Showing which targets of a port are bound to which ids.
#pragma once

#include <string>

#include "xml/adapter_element.h"

namespace kavu {

// Vendor and product, as the binding and LUN reports name a target of `port`; the state of a target
// that is not online, which gave neither, and Unknown when its inquiry failed (ListedTargetFact).
std::string TargetIdentityText(const DeviceRecord& port, const TargetRecord& target);

// The bindings of one port or, for null, of all. Text or XML.
int DisplayTargetPersistBinding(DeviceRecord* port);

// The table of the port's targets, from the binding list.
int retrieveTargetPersistentDataSpecificHBA(DeviceRecord& port);
// The same from the persistent device list; each bound target's record takes its stored id.
// The first prints the stored name and port id, and has an XML form. The second prints the
// target's.
int GetTargetPersistentData(DeviceRecord& port);
int retrieveTargetPersistentDataSpecificHBAOld(DeviceRecord& port);

// The bindings of one port or, for null, of all, in either XML format.
int XML_EmitTargetPersistBinding(const DeviceRecord* port,
                                 xml::Framing framing = xml::kWholeDocument);
// One line for each target, unless the port has no binding at all.
// 0, or 114 when the store could not be read.
int XML_EmitJustOneHBATargetPersistBinding(const DeviceRecord& port, bool adapter_element);
// One line for each stored entry, whether or not its target is present.
void XML_3_EmitJustOneHBATargetPersistBinding(const DeviceRecord& port, bool adapter_element);

}  // namespace kavu
