/*
 * Turns raw codes, names and inventory records into rows of label, XML attribute and value, which
 * carry one set of facts to both the text and the XML report. A row without a label is left out of
 * the text, and one without an attribute out of the XML. DescribeAttached first separates devices
 * with a known SCSI type from the rest, then the host's own ports from strangers. Nothing is
 * printed or kept here, but own ports and targets are looked up in the inventory at the time of
 * the call, so discovery must have filled it before.
 */
#include "info/topology/element_rows.h"

#include "adapter/alias.h"
#include "frame/format.h"
#include "frame/os.h"
#include "frame/text.h"
#include "info/topology/topology.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "report/target_text.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr char kUnknown[] = "Unknown";
constexpr char kInitiator[] = "Initiator";
constexpr char kTarget[] = "Target";

// An undetermined beacon reads "Unsupported", while a code that is not in the table reads
// "Unknown", the fallback that both users of the table pass.
constexpr CodeText kBeaconStates[] = {
    {kTopoBeaconOn, "On"}, {kTopoBeaconOff, "Off"}, {kTopoBeaconUndetermined, "Unsupported"}};

// The codes of the fabric's configuration server.
constexpr CodeText kPortStates[] = {
    {0, kUnknown}, {1, "Online"}, {2, "Offline"}, {3, "Testing"}, {4, "Fault"}};
constexpr CodeText kPortTypes[] = {
    {0, kUnknown},           {kNPort, "N_Port"},   {kNlPort, "NL_Port"},
    {kFNlPort, "F_NL Port"}, {kNxPort, "NX_Port"}, {kFPort, "F_Port"},
    {kFlPort, "FL_Port"},    {kEPort, "E_Port"},   {kBPort, "B_Port"},
};
// Code 1 is the unknown one here and in the module types, whereas port states and port types use
// 0. A transmitter code of 0 therefore gets the fallback "Reserved TX Port Type", not "Unknown".
constexpr CodeText kTransmitterTypes[] = {
    {1, kUnknown},
    {2, "Long wave laser - LL (1550nm)"},
    {3, "Short wave laser - SN (850nm)"},
    {4, "Long wave laser Cost reduced - LC (1310nm)"},
    {5, "Electrical - EL"},
};
constexpr CodeText kModuleTypes[] = {
    {1, kUnknown},
    {2, "Other"},
    {3, "GBIC"},
    {4, "Embedded"},
    {5, "GLM"},
    {6, "GBIC with serial number"},
    {7, "GBIC without serial number"},
    {8, "SFP"},
    {9, "SFP without serial number"},
};

// The codes of the HBA API.
constexpr CodeText kAdapterPortTypes[] = {
    {2, "Other"},  {3, "Not Present"}, {5, "N_Port"},  {6, "NL_Port"}, {7, "FL_Port"},
    {8, "F_Port"}, {9, "E_Port"},      {10, "G_Port"}, {20, "L_Port"}, {21, "PTP"},
};
// These numbers do not agree with those of the fabric's port states: 2 is "Online" here and
// "Offline" there. A port's codes must be looked up by the kind of element that the port belongs
// to, as SwitchPortRows and AdapterStateRows do.
constexpr CodeText kAdapterPortStates[] = {
    {2, "Online"},   {3, "Offline"}, {4, "ByPassed"}, {5, "Diagnostics"},
    {6, "LinkDown"}, {7, "Error"},   {8, "Loopback"},
};

// The row comes by value, so the caller's own row keeps its attribute and can be used again, as
// AdapterIdentityRows does with its device count.
Row TextOnly(Row row) {
  row.attribute = nullptr;
  return row;
}

Row XmlOnly(Row row) {
  row.label = nullptr;
  return row;
}

Row NodeNameRow(const Wwn& name) { return {"Node Name", "NodeName", ColonHex(name)}; }
Row PortNameRow(const Wwn& name) { return {"Port Name", "PortName", ColonHex(name)}; }
Row HostRow(std::string host) { return {"Host", "Host", std::move(host)}; }

Row DeviceCountRow(const DeviceRecord& own) {
  return {"Total Number of Devices", "TotalNumberOfDevices",
          std::to_string(GetDiscTargetCount(own))};
}

const char* DriverModelText(bool stor_port) {
  return stor_port ? "STOR Miniport" : "SCSI Miniport";
}

// One of the host's own ports, from its vendor to its firmware.
Rows OwnPortRows(const DeviceRecord& own, bool on_switch) {
  // The alias of the adapter, as opposed to that of the port, which is asked for on its own below.
  const std::string alias = AliasOf(own, AliasKind::kAdapter);
  const std::string driver = own.driver_version();
  // Linux has neither driver model, and the text and XML forms fall back differently.
  const int stor_port = isStorPortDriverSpecificHBA(own);
  // The flag is an int, and only on a switch does each nonzero value count as STOR. With a value
  // of 2, say, the text reads "STOR Miniport" on a switch and "SCSI Miniport" elsewhere, while the
  // XML row compares with 1 in both cases.
  const char* const text_model = DriverModelText(on_switch ? stor_port != 0 : stor_port == 1);
  // Alias and driver version are split into a text row and an XML row because their values differ:
  // an empty alias becomes a single space in XML, and the driver model is followed by two spaces
  // in text but one in XML.
  return {
      {"Vendor Id", "VendorId", own.vendor()},
      {"HBA Model", "Model", DisplayModel(own)},
      {"HBA Serial Number", "SerialNumber", GetAdapterSerialNo(own)},
      {"HBA Alias", nullptr, alias},
      {nullptr, "Alias", alias.empty() ? " " : alias},
      {"Port Alias", "PortAlias", AliasOf(own, AliasKind::kPort)},
      {"Driver Version", nullptr, Format("%s  %s", text_model, driver.c_str())},
      {nullptr, "DriverVersion", Format("%s %s", DriverModelText(stor_port == 1), driver.c_str())},
      {"Firmware Version", "FirmwareVersion", own.firmware_version()},
  };
}

Row StateRow(const TargetRecord& target) {
  return {"Status", "DeviceStatus", TargetStateText(target)};
}

// What discovery learnt of a target holds over the scan's own INQUIRY: each fact as it was read,
// Unknown where its read failed, or the target's state where it did not answer discovery.
AttachedBlock DescribeStorage(const AttachedPortDevice& device) {
  // Only a tape has a role of its own; the other known device types all read "Target".
  const char* const role = device.device_type == kScsiTape ? "Tape" : kTarget;
  // The lookup has two steps: the host's port that has the target, then the target's record in
  // that port's list. If either finds nothing, `known` is null and the values of the scan are
  // shown.
  const DeviceRecord* const owner = FindTargetPort(device.node_name, device.port_name);
  const TargetRecord* const known =
      owner ? FindTargetByWWNNAndWWPNInTargetList(*owner, device.node_name, device.port_name)
            : nullptr;
  // Picks the source of one value. `known` can only be set when `owner` is, so the one test covers
  // both pointers. The getter comes as a member pointer and is called only when there is a record.
  const auto fact = [&](TargetFact kind, std::string (TargetRecord::*read)() const,
                        const std::string& scanned) {
    return known ? ListedTargetFact(*owner, *known, kind, (known->*read)()) : scanned;
  };
  // The NVMe information, when the target gave it, tells the serial number.
  const TargetFact serial =
      known && known->has_nvme_info() ? TargetFact::kNvmeInfo : TargetFact::kSerialNumber;
  // The role serves twice, as the heading in text and as the element's name in XML.
  AttachedBlock block = {
      role,
      role,
      true,
      {NodeNameRow(device.node_name),
       PortNameRow(device.port_name),
       {"Vendor Id", "VendorId", fact(TargetFact::kInquiry, &TargetRecord::vendor, device.vendor)},
       {"Product Id", "ProductId",
        fact(TargetFact::kInquiry, &TargetRecord::product, device.product)},
       {"Product Revision", "ProductRevision",
        fact(TargetFact::kInquiry, &TargetRecord::revision, device.revision)},
       {"Product Serial Number", "ProductSerialNumber",
        fact(serial, &TargetRecord::shown_serial_number, device.serial_number)}}};
  // A target that did not answer discovery told none of that: its state says why.
  if (known && !known->online()) block.rows.push_back(StateRow(*known));
  return block;
}

// Describes a port that the inventory knows. Its names come from the record and not from the scan,
// and `on_switch` decides both the fallback of the driver model and whether XML gets the device
// count.
AttachedBlock DescribeOwnPort(const DeviceRecord& own, bool on_switch) {
  Rows rows = {NodeNameRow(own.wwnn()), PortNameRow(own.wwpn())};
  Append(rows, OwnPortRows(own, on_switch));
  rows.push_back(on_switch ? DeviceCountRow(own) : TextOnly(DeviceCountRow(own)));
  rows.push_back(HostRow(OSSGetHostName()));
  return {kInitiator, "HBA", false, rows};
}

// A port of the host's own adapters that discovery could not read is known only by the serial
// number that the scan found for it: it is an initiator, with no values.
AttachedBlock DescribeStranger(const InterConnectPort& port, const AttachedPortDevice& device,
                               bool on_switch) {
  const Wwn& name = device.port_name;
  // Without a switch between them, an adapter that the inventory lacks is taken to sit in another
  // host, so no guess about its role is needed.
  if (!on_switch) return {kInitiator, "HBA", false, {PortNameRow(name), HostRow("External Host")}};
  const bool local = !device.serial_number.empty();
  // The condition groups as (local or looks like an adapter). A port with a scanned serial number
  // is an initiator whatever its name; without one, the name decides between initiator and target.
  const char* const guess = local || LooksLikeAdapter(name) ? kInitiator : kTarget;
  // An E_Port links two switches, so its type overrules the guess. The XML element stays "HBA"
  // even where the role is "ISL" or "Target".
  return {port.port_type == kEPort ? "ISL" : guess,
          "HBA",
          false,
          {PortNameRow(name), TextOnly(HostRow("Data Unvailable")),
           XmlOnly(HostRow("DataUnavailable"))}};
}

}  // namespace

// The domain is given in decimal and in hex: 10 reads "10 (0xa)".
Rows SwitchIdentityRows(const InterConnectElement& element) {
  return {
      {"World Wide Name", "WWPN", ColonHex(element.name)},
      {"Domain ID", "DomainID", Format("%d (0x%x)", element.domain_id, element.domain_id)},
      {"Management ID", "ManagementID", std::to_string(element.management_id)},
  };
}

// Extends the identity rows. The address row is left out, not shown empty, when the switch gave no
// management address, and the port count goes to XML only.
Rows SwitchRows(const InterConnectElement& element) {
  Rows rows = SwitchIdentityRows(element);
  if (const auto address = GetSwitchIP(element))
    rows.push_back({"IP Address", "IPAddress", *address});
  rows.push_back({nullptr, "PortCount", Format("%d", element.port_count)});
  rows.push_back(
      {"Beacon Status", "BeaconStatus", TextOf(kBeaconStates, element.beacon_state, kUnknown)});
  return rows;
}

// Codes outside the tables are shown with a fallback text of their own field, so a new code never
// leaves a row without a value.
Rows SwitchPortRows(const InterConnectPort& port) {
  return {
      {"Port Name", "WWPN", ColonHex(port.port_name)},
      {"Port state", "State",
       TextOf(kPortStates, port.port_state, "Vendor specific/Reserved state")},
      {"Port Type", "Type",
       TextOf(kPortTypes, port.port_type, "Vendor Specific/Reserved Port Type.")},
      {"TX Port Type", "TXPortType",
       TextOf(kTransmitterTypes, port.tx_type, "Reserved TX Port Type")},
      {"Port Module Type", "ModuleType",
       TextOf(kModuleTypes, port.module_type, "Reserved Module Type")},
  };
}

// Without a record, the node name is that of the scanned port and the serial number that of the
// element. With one, the node name and the rows that follow come from the record, but the port
// name is still the scanned one.
Rows AdapterIdentityRows(const InterConnectElement& element, const InterConnectPort& port,
                         const DeviceRecord* own) {
  Rows rows = {{"World Wide Node Name", "WWNN", ColonHex(own ? own->wwnn() : port.node_name)},
               {"World Wide Port Name", "WWPN", ColonHex(port.port_name)}};
  if (own == nullptr) {
    rows.push_back({"Serial Number", "SerialNumber", element.serial_number});
    return rows;
  }
  // False because no switch is involved, so only a flag of exactly 1 reads as STOR in the text.
  Append(rows, OwnPortRows(*own, false));
  const Row count = DeviceCountRow(*own);
  // The count is added twice to get two orders out of one list: text shows it before the host, XML
  // after it.
  Append(rows, {TextOnly(count), HostRow(OSSGetHostName()), XmlOnly(count)});
  return rows;
}

// Reads the port's codes with the adapter tables. Here an unlisted code reads "Unknown", where a
// switch port would call it reserved or vendor specific.
Rows AdapterStateRows(const InterConnectElement& element, const InterConnectPort& port) {
  return {
      {"Number of Port", "NumberofPort", Format("%d", element.port_count)},
      {"Beacon status", "BeaconStatus", TextOf(kBeaconStates, element.beacon_state, kUnknown)},
      {"Port Type", "PortType", TextOf(kAdapterPortTypes, port.port_type, kUnknown)},
      {"Port State", "PortState", TextOf(kAdapterPortStates, port.port_state, kUnknown)},
  };
}

AttachedBlock DescribeAttached(const InterConnectElement& element, const InterConnectPort& port,
                               const AttachedPortDevice& device) {
  // The device type is tested before the inventory is asked, so a device with a known SCSI type is
  // described as storage even if one of the host's adapters had the same port name.
  if (device.device_type != kAttachedDeviceUnknown) return DescribeStorage(device);
  const bool on_switch = IsFabricElement(element);
  const DeviceRecord* const own = FindZDMAPIAdapterByWWPN(device.port_name);
  return own ? DescribeOwnPort(*own, on_switch) : DescribeStranger(port, device, on_switch);
}

}  // namespace kavu
