/*
 * Merges the views of the fabric that the adapters have into one display list, prints it as text
 * or XML, and then names what discovery could not read, which decides the result. ShowHostTopology
 * runs the whole course: discover, copy, print, free. The build functions only append to the
 * shared display list, so it has to be freed between reports or the next one would show the old
 * elements too.
 */
#include "info/topology/topology.h"

#include <set>
#include <vector>

#include "command/state.h"
#include "frame/console.h"
#include "frame/status.h"
#include "frame/text.h"
#include "info/topology/element_report.h"
#include "inventory/core_state.h"
#include "inventory/discovery.h"
#include "inventory/record_list.h"
#include "inventory/records.h"
#include "inventory/targets.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "xml/document.h"

namespace kavu {
namespace {

Topology g_ptrIEList;  // the display list
std::optional<Topology> g_ptrTopologyList;

// An element that is not the fabric's goes by the name of its last port.
void NameAfterPorts(InterConnectElement& element) {
  // The name is overwritten port by port, but the type is only ever set to adapter: one matching
  // port is enough, even if a later port gives the name. An element without ports keeps both as
  // they were.
  for (const InterConnectPort& port : element.ports) {
    element.name = port.port_name;
    if (LooksLikeAdapter(port.port_name)) element.type = kElementAdapter;
  }
}

void TraceHead(const InterConnectElement& head) {
  const Wwn& fabric = head.fabric_name;
  Trace("BuildHostTopology: Name=%s", ColonHex(head.name).c_str());
  Trace("BuildHostTopology: Type=%u", head.type);
  Trace("BuildHostTopology: Domain ID=%u", head.domain_id);
  Trace("BuildHostTopology: Fabric Name=%x:%x:%x:%x:%x:%x:%x:%x", fabric[0], fabric[1], fabric[2],
        fabric[3], fabric[4], fabric[5], fabric[6], fabric[7]);
  Trace("BuildHostTopology: Number of Port=%u", head.port_count);
}

// A failure to list the adapters concerns no single one, so its text has no number. The other
// steps name the adapter by its index.
Outcome UnscannedFailure(const UnscannedAdapter& adapter) {
  if (adapter.step == ScanStep::kList) {
    return Failure(kDeviceCallFailed,
                   "Unable to list the adapters of the HBA API to read their view of the fabric!");
  }
  return Failure(kDeviceCallFailed,
                 "Unable to %s adapter %u of the HBA API to read its view of the fabric!",
                 adapter.step == ScanStep::kName ? "get the name of" : "open", adapter.index);
}

// What discovery could not read of a target that the report shows, by the port whose record it
// shows, once for each target: its LUNs, which tell its serial number, or another of its facts.
std::vector<Outcome> UnreadShownTargets() {
  std::vector<Outcome> unread;
  // Holds addresses of inventory records, so a target that is seen through several switches or
  // ports is examined once.
  std::set<const TargetRecord*> seen;
  for (const InterConnectElement& element : g_ptrIEList) {
    for (const InterConnectPort& port : element.ports) {
      for (const AttachedPortDevice& device : port.attached_devices) {
        // Only devices of a known type are shown as storage; the others have no target facts to
        // miss.
        if (device.device_type == kAttachedDeviceUnknown) continue;
        const DeviceRecord* const owner = FindTargetPort(device.node_name, device.port_name);
        const TargetRecord* const target =
            owner ? FindTargetByWWNNAndWWPNInTargetList(*owner, device.node_name, device.port_name)
                  : nullptr;
        // The null test comes first, so a missing record never enters the set. An insertion that
        // finds the address already there means that the target has been dealt with.
        if (!target || !seen.insert(target).second) continue;
        if (auto outcome = UnreadLuns(*owner, *target)) unread.push_back(*outcome);
        // The facts are noted before UnreadShown is asked, since it takes no target and so depends
        // on what was noted by then.
        NoteUnreadFacts(*owner, *target);
        if (auto outcome = UnreadShown()) unread.push_back(*outcome);
      }
    }
  }
  return unread;
}

}  // namespace

int ShowHostTopology() {
  const int enabled = DRELGetFabricScanningOption();
  Trace("ShowHostTopology: iTopoEnable=%d", enabled);
  // Being disabled is told to the user but is not an error, hence the kOk code.
  if (enabled == 0) return ReportFailure(kOk, "Topology support is currently disabled!");
  // The notice is plain text and would spoil an XML document.
  if (!output.bXmlOutPut) {
    vumoPrint("Scanning FC/FCoE HBAs and Devices. This process may take several minutes...\n");
  }

  CleanupTopology();
  // Discovery must come before the copy, which takes the views as they stand at that moment.
  DRELUpdateCoreDevices();
  CopyHostTopology();
  const int result =
      PrintInterConnectElementList(output.bXmlOutPut ? TopologyForm::kXml : TopologyForm::kText);
  // The result is already held, and the list has to be empty again before another report appends
  // to it.
  FreeInterConnectElementList();
  CleanupTopology();
  return result;
}

// Relies on the codes of switch, hub and bridge lying together, with hub between the other two.
bool IsFabricElement(const InterConnectElement& element) {
  return element.type >= kElementSwitch && element.type <= kElementBridge;
}

// Whatever is neither switch nor hub reads "Bridge", so callers should have checked
// IsFabricElement first.
const char* FabricElementName(const InterConnectElement& element) {
  if (element.type == kElementSwitch) return "Switch";
  return element.type == kElementHub ? "Hub" : "Bridge";
}

// Bytes count from 0: a name that starts 10:00:00:e0 matches, as bytes 2 and 3 are 00 and e0.
bool LooksLikeAdapter(const Wwn& port_name) {
  // Where a name holds the first two bytes of its company's identifier.
  return port_name[2] == 0x00 && port_name[3] == 0xE0;
}

// Only the first management address is used, even if it yields no usable host. Slashes are trimmed
// from what was taken out of it.
std::optional<std::string> GetSwitchIP(const InterConnectElement& element) {
  if (element.management_addresses.empty()) {
    Trace("GetSwitchIP: Unable to get IP address of the switch!");
    return std::nullopt;
  }
  const ManagementAddressEntry& address = element.management_addresses.front();
  Trace("pma name=%s", address.c_str());
  Trace("pma length=%d", static_cast<int>(address.size()));
  return TrimBuf(GetSwitchIPFromMA(address), '/');
}

// Compares names only, not types. The pointer leads into `list` and holds no longer than its
// elements stay in place.
const InterConnectElement* FindElementInInterConnectElementList(const InterConnectElement& element,
                                                                const Topology& list) {
  return FindFirst(list,
                   [&](const InterConnectElement& each) { return each.name == element.name; });
}

void CopyHostTopology() {
  // An entry without a view is skipped here; failures are told later, by
  // PrintInterConnectElementList.
  for (const std::optional<Topology>& view : g_topoArray) {
    if (view) BuildHostTopology(*view);
  }
}

void BuildHostTopology(const Topology& view) {
  for (const InterConnectElement& element : view) {
    AddElementToInterConnectElementList(element);
    // front() needs a list that is not empty. The call before ensures that, as it either appends
    // or has found the same name in the list. What is traced is the head of the whole display
    // list.
    TraceHead(g_ptrIEList.front());
  }
}

void AddElementToInterConnectElementList(const InterConnectElement& element) {
  const bool of_fabric = IsFabricElement(element);
  // Only fabric elements are merged, since several adapters may see the same switch. Adapters and
  // elements of unknown type are added each time.
  if (of_fabric && FindElementInInterConnectElementList(element, g_ptrIEList)) return;
  // The renaming below works on this copy, so the view it came from stays unchanged.
  InterConnectElement& copy = g_ptrIEList.emplace_back(element);
  if (!of_fabric) NameAfterPorts(copy);
  Trace("AddElementToInterConnectElementList: Added Type %d - %s", copy.type,
        ColonHex(copy.name).c_str());
}

int PrintInterConnectElementList(TopologyForm form) {
  xml::Document document(form != TopologyForm::kText);
  if (form == TopologyForm::kText) {
    for (const InterConnectElement& element : g_ptrIEList) PrintElement(element);
  } else {
    // The flag is set before the first element is printed, so that it holds for all of them.
    if (form == TopologyForm::kXml2) command.bXmlOutPut2 = true;
    for (const InterConnectElement& element : g_ptrIEList) XML_PrintElement(element);
  }
  // The fabric shows a port that discovery could not read as a stranger, and a port whose view of
  // it could not be read shows too little: each is named, and fails the report.
  const PortWalk walk = {.filter = [](const DeviceRecord& port) {
    return port.identity_unread || FabricViewUnread(port);
  }};
  // The callback reports only ports whose view is unread. One that was picked for its unread
  // identity alone gets kOk from it, so a failure for that port has to come from the walk itself.
  WalkResult unread = WalkReportPorts(walk, [](DeviceRecord& port) {
    return FabricViewUnread(port) ? Report(PortUnread(port)) : kOk;
  });
  // An adapter that could not be named or opened shows nothing of its view, and tells no port
  // name: it is named by its number in the HBA API.
  PortFailures failures;
  // Port failures go in first, then targets, then adapters that were not opened, and the text for
  // the document follows that order.
  failures.Add(unread.failures);
  std::vector<Outcome> others = UnreadShownTargets();
  for (const UnscannedAdapter& adapter : g_topoUnopened)
    others.push_back(UnscannedFailure(adapter));
  for (const Outcome& outcome : others) {
    // In XML the texts are gathered and reach the document through Fail below, so nothing is
    // printed between its elements.
    if (!output.bXmlOutPut) Report(outcome);
    failures.Add(outcome);
    // The last of these outcomes sets the result, in place of the one from the walk.
    unread.result = outcome.result;
  }
  if (unread.result != kOk) document.Fail(failures.text());
  return unread.result;
}

void FreeInterConnectElementList() {
  for (const InterConnectElement& element : g_ptrIEList) {
    Trace("FreeInterConnectElementList: %s...", ColonHex(element.name).c_str());
  }
  g_ptrIEList.clear();
}

void CleanupTopology() {
  Trace("CleanupTopology: Begins...");
  // Without a kept view there is nothing to do, so it may be called twice, as ShowHostTopology
  // does before and after its report.
  if (!g_ptrTopologyList) return;
  Trace("CleanupTopology: Deallocating memory...");
  CleanupTopologyList(*g_ptrTopologyList);
  g_ptrTopologyList.reset();
}

// Traces the names while they still exist, then empties the view. The Topology object itself stays
// with its owner, and CleanupTopology resets its own afterwards.
void CleanupTopologyList(Topology& view) {
  Trace("CleanupTopologyList: Enter...");
  for (const InterConnectElement& element : view) {
    Trace("CleanupTopologyList: ie name %s", ColonHex(element.name).c_str());
    for (const ManagementAddressEntry& address : element.management_addresses) {
      Trace("CleanupTopologyList: pma name %s", address.c_str());
    }
    for (const InterConnectPort& port : element.ports) {
      for (const AttachedPortDevice& device : port.attached_devices) {
        Trace("CleanupTopologyList: apd name %s", ColonHex(device.port_name).c_str());
      }
    }
  }
  view.clear();
  Trace("CleanupTopologyList: Exit");
}

}  // namespace kavu
