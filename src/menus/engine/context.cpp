/*
 * Produces the text that tells the user which port, target, LUN or adapter a menu is about. Each
 * With function returns a closure that composes the text when it is called, so a port's state is
 * looked up at that moment. The closures hold plain pointers, so the records must outlive them. A
 * null pointer usually stands for all ports or all targets.
 */
#include "menus/engine/context.h"

#include "frame/format.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/port_status.h"
#include "menus/engine/target_text.h"
#include "report/adapter_header.h"
#include "report/target_text.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr char kAllPorts[] = "All HBAs";
constexpr char kAllTargets[] = "All Targets";

// Indents the line by four spaces and leaves a blank line after it.
std::string Paragraph(const std::string& line) { return "    " + line + "\n\n"; }

std::string PortBlock(DeviceRecord& port) {
  const std::string rule = std::string(55, '=') + '\n';
  // Decides between the labels CNA and HBA, and whether the ENode MAC address is shown.
  const bool converged = isFCoECNA(port);
  const std::string kind = converged ? "CNA" : "HBA";
  std::string firmware;
  GetAdapterFlashFirmwareVersion(port, firmware);

  std::string block = rule;
  const auto add = [&](const std::string& label, const std::string& value) {
    // Pads labels to 15 characters so that the colons line up: "SN" is followed by 13 spaces.
    block += Format("%-15s: %s\n", label.c_str(), ShownText(value).c_str());
  };
  add(kind, Format("%u Port: %d", port.instance, GetPortIndex(port)));
  add("SN", GetAdapterSerialNo(port));
  if (converged) add("ENode MacAddr", DeviceMacAddressText(port));
  add(kind + " Model", port.model());
  add(kind + " Desc.", GetAdapterDescription(port));
  add("FW Version", firmware);
  add("WWPN", ColonHex(port.wwpn()));
  add("WWNN", ColonHex(port.wwnn()));
  add("Host NQN", NvmeHostNqnText(port));
  add("Host ID", NvmeHostIdText(port));
  // For an FCoE port the state is not looked up and an empty value is given.
  add("Link", isFCOeHBA(port) ? "" : PortStateText(port));
  return block + rule + '\n';
}

// Takes plain values instead of a record, so that live ports and AdapterEntry records share the
// same wording.
std::string InstanceLine(uint32_t instance, const std::string& model, int number,
                         const std::string& state, bool is_virtual) {
  return Format(
      is_virtual ? "HBA Instance %u (%s Virtual Port %d): %s" : "HBA Instance %u (%s Port %d) : %s",
      instance, model.c_str(), number, state.c_str());
}

std::string InstanceLine(DeviceRecord& port, bool is_virtual) {
  return InstanceLine(port.instance, DisplayModel(port), GetPortIndex(port), PortStateText(port),
                      is_virtual);
}

std::string PortParagraph(DeviceRecord* port) {
  return Paragraph(port ? InstanceLine(*port, false) : kAllPorts);
}

std::string WwpnLine(const Wwn& wwpn) { return "        WWPN: " + ColonHex(wwpn) + '\n'; }

// An FCoE engine has no name to show.
std::string Summary(const std::string& line, const std::optional<Wwn>& wwpn,
                    const std::string& description) {
  // With no WWPN its line is left out altogether, and the description follows directly.
  return "    " + line + '\n' + (wwpn ? WwpnLine(*wwpn) : "") + "        Desc: " + description +
         "\n\n";
}

const char* DeviceTypeLine(const TargetRecord& target) {
  static constexpr CodeText kTypes[] = {{kScsiTape, "Tape"},
                                        {kScsiChanger, "Changer"},
                                        {kScsiArrayController, "RAID"},
                                        {kScsiEnclosure, "SAF_TE"}};
  // Disks are settled before the table is consulted, because their name depends on NVMe
  // information and not on the type code alone. A type that the table lacks is called "Disk".
  if (target.TargetType == kScsiDisk) return target.has_nvme_info() ? "NVMe Disk" : "FCP Disk";
  return TextOf(kTypes, target.TargetType, "Disk");
}

// Works with or without a port. With one, the product facts and revision pass through the Listed
// functions and the sessions are fetched from the port; without one, the values come from the
// target record.
std::string TargetBlock(const DeviceRecord* port, const TargetRecord& target) {
  std::string block = Format("    %s\n", DeviceTypeLine(target));
  const auto add = [&](const char* label, const std::string& value) {
    block += Format("        %-14s: %s\n", label, ShownText(value).c_str());
  };
  // A block without its port shows the record as it is.
  const auto fact = [&](const std::string& value) {
    return port ? ListedTargetFact(*port, target, TargetFact::kInquiry, value) : value;
  };
  add("Product Vendor", fact(target.vendor()));
  add("Product ID", fact(target.product()));
  add("Product Rev", port ? ListedRevision(*port, target) : RevisionText(target));
  add("Node Name", ColonHex(target.wwnn()));
  add("Port Name", ColonHex(target.wwpn()));
  add("Port ID", ColonHex(target.port_id()));
  // These rows read NvmeTargetInfo, so they are added only when the record has it.
  if (target.has_nvme_info()) {
    add("Controller ID", std::to_string(target.NvmeTargetInfo.controller_id));
    add("IEEE OUI ID", HexText(target.NvmeTargetInfo.ieee_oui));
    add("Target NQN", DeviceText(target.NvmeTargetInfo.nqn));
  }
  // Sessions can be fetched only through a port; without one a fixed source is used.
  const SessionSource source = port ? FetchSessions(*port) : SessionSource::kSecurePorts;
  const SessionText session = DescribeSession(target, source, "Target-Initiator");
  add("Remote Type", session.role);
  // A state outside the known range gets no row, while the role and secure mode are still shown.
  if (!session.state_out_of_range) add("Session State", session.state);
  add("Secure Mode", EnabledText(session.secure));
  return block + '\n';
}

}  // namespace

std::string PortStateText(DeviceRecord& port) { return FreshPortState(port); }

MenuContext WithHBA(DeviceRecord* port) {
  // Without a port the text is the WWPN line of a default-constructed Wwn, not the "All HBAs" used
  // by the other contexts.
  return [=] { return port ? PortBlock(*port) : WwpnLine({}) + '\n'; };
}

MenuContext WithTarget(DeviceRecord* port, const TargetRecord* target) {
  // The port line is made first, and a null target gives "All Targets" even when the port is
  // known.
  return [=] {
    const std::string port_line = PortParagraph(port);
    return port_line + (target ? TargetBlock(port, *target) : Paragraph(kAllTargets));
  };
}

// The LUN is optional so that LUN 0 differs from no LUN: the test is for presence, so 0 gives "LUN
// 0: " and an empty value "All LUNs".
MenuContext WithLUN(DeviceRecord* port, const TargetRecord* target, std::optional<uint16_t> lun) {
  return [=] {
    return PortParagraph(port) +
           Paragraph(target ? "Target WWPN " + ColonHex(target->wwpn()) : kAllTargets) +
           Paragraph(lun ? Format("LUN %d: ", *lun) : "All LUNs");
  };
}

MenuContext WithFCoE(DeviceRecord* port, int engine_port) {
  return [=] {
    if (!port) return Paragraph(kAllPorts);
    const std::string description = GetAdapterDescription(*port);
    // engine_port is used only in this branch; other ports take their number from GetPortIndex
    // through InstanceLine.
    if (isFCOeHBA(*port)) {
      return Summary(Format("FCoE Engine (%s) Port %d", DisplayModel(*port).c_str(), engine_port),
                     std::nullopt, description);
    }
    return Summary(InstanceLine(*port, isVirtualPortHBA(*port)), port->wwpn(), description);
  };
}

MenuContext WithAdapterEntry(const AdapterEntry* entry) {
  return [=] {
    if (!entry) return Paragraph(kAllPorts);
    // Turns a text field of the record into printable text; the model, description and status all
    // go through it.
    const auto text = [](const auto& field) {
      return ShownText(DeviceText(ByteView::OfRecord(field)));
    };
    const std::string model = text(entry->Model);
    // An adapter entry carries its interface kind, so this choice is made from the entry alone,
    // with no DeviceRecord needed.
    if (entry->Interface == zdm::kInterfaceFcoe) {
      return Summary(Format("FCoE Engine (%s)", model.c_str()), std::nullopt,
                     text(entry->Description));
    }
    return Summary(InstanceLine(entry->Instance, model, static_cast<int>(entry->PhysicalPort),
                                text(entry->Status), entry->Interface == zdm::kInterfaceVirtual),
                   WwpnOf(*entry), text(entry->Description));
  };
}

}  // namespace kavu
