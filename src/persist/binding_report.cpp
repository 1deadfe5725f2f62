#include "persist/binding_report.h"

#include "frame/console.h"
#include "frame/format.h"
#include "frame/scope_guard.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "persist/stored_data.h"
#include "persist/target_items.h"
#include "report/adapter_header.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "report/value_text.h"
#include "xml/writer.h"

namespace kavu {
namespace {

// The reports of all ports show each target's type, which its LUNs tell, and its inquiry data: a
// port whose targets, or their LUNs or facts, could not be read is named and fails them.
constexpr PortWalk kBindingWalk = {.shows_targets = true, .listing = Listing::kTargetsAndLuns};

// A target of the port with its binding, or else with its own addresses.
struct BindingRow {
  const TargetRecord* target;
  bool bound;
  TargetItem item;
};
using BindingRows = std::vector<BindingRow>;

// No rows at all when `list` is empty.
BindingRows RowsOf(const DeviceRecord& port, TargetItems& list, bool by_port_name) {
  BindingRows rows;
  if (list.empty()) return rows;
  for (const TargetRecord& target : port.targets()) {
    const TargetItem* item = FindSameTarget(list, ItemOf(target), by_port_name);
    rows.push_back({&target, item != nullptr, item ? *item : ItemOf(target)});
  }
  return rows;
}

void PrintTable(DeviceRecord& port, const BindingRows& rows, bool any_binding) {
  if (!any_binding) {
    return vumoPrint("No target persistent binding configuration on HBA %u (WWPN %s).",
                     port.instance, ColonHex(port.wwpn()).c_str());
  }
  PrintHBAHeader(port);
  vumoPrint("Bind Type       Target Info               Port Name               Port ID  Target ID");
  vumoPrint("---- ---------- ------------------------- ----------------------- -------- ---------");
  for (const auto& [target, bound, item] : rows) {
    vumoPrint("%4s%12s%24s %s %s%s", YesNoText(bound), GetDeviceTypeStr(*target).c_str(),
              TargetIdentityText(port, *target).c_str(), ColonHex(item.port_name).c_str(),
              ColonHex(item.port_id).c_str(), bound ? Format(" %d", item.id).c_str() : "");
  }
}

enum class Addresses { kStored, kPresent };

int PrintPersistentDevices(DeviceRecord& port, Addresses addresses) {
  const ScopeGuard release(FreePersistentDeviceList);
  const bool by_port_name = BindsByPortName(port);
  // A store that could not be read holds no "no binding".
  if (const int status = GetPersistentDeviceListSpecificHBA(&port, by_port_name);
      status == kPersistentReadFailed) {
    return ReportStoreUnreadable(port, status);
  }
  BindingRows rows = RowsOf(port, bindings.g_GetDevicePersisListWWNList, by_port_name);
  for (size_t index = 0; index < rows.size(); ++index) {
    if (!rows[index].bound) continue;
    TargetRecord& target = port.targets()[index];
    target.DiscTargetProperty.target_id = rows[index].item.id;
    if (addresses == Addresses::kPresent) rows[index].item = ItemOf(target);
  }
  PrintTable(port, rows, PersistentDeviceListCount() > 0);
  return kOk;
}

std::string IdText(const BindingRow& row) { return row.bound ? std::to_string(row.item.id) : " "; }

void EmitTargetBinding(const BindingRow& row) {
  xml::Line(
      "<TargetBinding TargetWWNN=\"%s\" TargetWWPN=\"%s\" TargetPortID=\"%s\" TargetID=\"%s\" />",
      ColonHex(row.item.node_name).c_str(), ColonHex(row.item.port_name).c_str(),
      ColonHex(row.item.port_id).c_str(), IdText(row).c_str());
}

void EmitBindingInfo(const DeviceRecord& port, const BindingRow& row) {
  xml::Line(
      "<BindingInfo Bind=\"%s\" Type=\"%s\" TargetInfo=\"%s\" TargetWWPN=\"%s\" "
      "TargetPortID=\"%s\" TargetID=\"%s\" />",
      YesNoText(row.bound), GetDeviceTypeStr(*row.target).c_str(),
      TargetIdentityText(port, *row.target).c_str(), ColonHex(row.item.port_name).c_str(),
      ColonHex(row.item.port_id).c_str(), IdText(row).c_str());
}

// Leaves the port's bindings in the binding list. `status` is LoadBindings'.
BindingRows LoadRows(const DeviceRecord& port, int* status = nullptr) {
  const bool by_port_name = BindsByPortName(port);
  const int loaded = LoadBindings(port, by_port_name);
  if (status) *status = loaded;
  return RowsOf(port, bindings.g_headtargetitemlist, by_port_name);
}

}  // namespace

std::string TargetIdentityText(const DeviceRecord& port, const TargetRecord& target) {
  return ListedTargetFact(port, target, TargetFact::kInquiry,
                          Trim(target.vendor() + ' ' + target.product()));
}

int DisplayTargetPersistBinding(DeviceRecord* port) {
  if (output.bXmlOutPut) return XML_EmitTargetPersistBinding(port);
  if (port) return retrieveTargetPersistentDataSpecificHBA(*port);
  PortWalk walk = kBindingWalk;
  walk.filter = IsNotFcoeFunction;
  return WalkReportPorts(walk, retrieveTargetPersistentDataSpecificHBA).result;
}

int retrieveTargetPersistentDataSpecificHBA(DeviceRecord& port) {
  const ScopeGuard release(FreeTargetItemList);
  int status = kOk;
  const BindingRows rows = LoadRows(port, &status);
  // A store that could not be read holds no "no binding".
  if (status == kPersistentReadFailed) return ReportStoreUnreadable(port, status);
  PrintTable(port, rows, GetTotalTargetInTargetItemList() > 0);
  return kOk;
}

int GetTargetPersistentData(DeviceRecord& port) {
  if (output.bXmlOutPut) return XML_EmitTargetPersistBinding(&port);
  return PrintPersistentDevices(port, Addresses::kStored);
}

int retrieveTargetPersistentDataSpecificHBAOld(DeviceRecord& port) {
  return PrintPersistentDevices(port, Addresses::kPresent);
}

int XML_EmitTargetPersistBinding(const DeviceRecord* port, xml::Framing framing) {
  xml::Document document(framing.document);
  if (port) {
    const int status = XML_EmitJustOneHBATargetPersistBinding(*port, framing.adapter);
    if (status != kOk) document.Fail(kStoreUnreadableText);
    return status;
  }
  // A port that could not be read, or whose store could not be, is named and fails the report.
  const WalkResult walked = WalkReportPorts(kBindingWalk, [&](const DeviceRecord& each) {
    const int status = XML_EmitJustOneHBATargetPersistBinding(each, framing.adapter);
    return status == kOk ? kOk : ReportStoreUnreadable(each, status);
  });
  if (walked.result != kOk) document.Fail(WithFailures("", walked));
  return walked.result;
}

int XML_EmitJustOneHBATargetPersistBinding(const DeviceRecord& port, bool adapter_element) {
  const xml::AdapterElement adapter(&port, xml::AdapterStyle::kSpaced, adapter_element);
  const ScopeGuard release(FreeTargetItemList);
  int status = kOk;
  const BindingRows rows = LoadRows(port, &status);
  if (xml::IsFormat2()) {
    const xml::Tag element("PersistentBinding");
    for (const BindingRow& row : rows) EmitBindingInfo(port, row);
  } else {
    for (const BindingRow& row : rows) EmitTargetBinding(row);
  }
  // A store that could not be read holds no "no binding".
  return status == kPersistentReadFailed ? status : kOk;
}

void XML_3_EmitJustOneHBATargetPersistBinding(const DeviceRecord& port, bool adapter_element) {
  // The element is that of the second format in either. A store that cannot be read gives no
  // lines, and the element is closed all the same.
  if (adapter_element) XML_2_EmitHBAHeader(&port);
  for (const FoPortSummaryEntry& entry : ReadStoredTargets(port).value_or(StoredTargets())) {
    const TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(port, entry.node_name, entry.port_name);
    const PortId& port_id = target ? target->port_id() : entry.port_id;
    EmitTargetBinding({target, true, {entry.node_name, entry.port_name, port_id, entry.target_id}});
  }
  if (adapter_element) XML_EmitHBAFooter();
}

}  // namespace kavu
