#include "xml/adapter_element.h"

#include "inventory/board_type.h"
#include "inventory/records.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr char kSpacedIndent[] = "        ";
constexpr char kUnread[] = "Unknown";

void WriteIdentity(const char* indent, const DeviceRecord& port, bool format2,
                   bool as_virtual_port) {
  // Of a port that discovery could not read only its instance is known.
  if (port.identity_unread) {
    xml::Line("%s<HBA Instance=\"%u\" HBAModel=\"%s\" HBAPort=\"%s\" WWNN=\"%s\" WWPN=\"%s\" />",
              indent, port.instance, kUnread, kUnread, kUnread, kUnread);
    return;
  }
  const std::string model = format2 ? DisplayModel(port) : port.exact_model();
  xml::Line("%s<HBA Instance=\"%u\" HBAModel=\"%s\" %s=\"%d\" WWNN=\"%s\" WWPN=\"%s\" />", indent,
            port.instance, model.c_str(), as_virtual_port ? "VirtualPort" : "HBAPort",
            as_virtual_port ? GetVirtualPortID(port) : GetPortIndex(port),
            ColonHex(port.wwnn()).c_str(), ColonHex(port.wwpn()).c_str());
}

}  // namespace

namespace xml {

AdapterElement::AdapterElement(const DeviceRecord* port, AdapterStyle style, bool wanted)
    : style_(style), wanted_(wanted) {
  if (!wanted_) return;
  if (style_ == AdapterStyle::kTabbed) {
    XML_EmitHBAHeaderFooter(port, true, false);
  } else {
    XML_EmitHBAHeader(port);
  }
}

AdapterElement::~AdapterElement() {
  if (!wanted_) return;
  if (style_ == AdapterStyle::kTabbed) {
    XML_EmitHBAHeaderFooter(nullptr, false, true);
  } else {
    XML_EmitHBAFooter();
  }
}

TargetElement::TargetElement(const TargetRecord* target) { XML_EmitTargetHeader(target); }

TargetElement::~TargetElement() { XML_EmitTargetFooter(); }

}  // namespace xml

void XML_EmitHBAHeaderFooter(const DeviceRecord* port, bool open, bool close) {
  if (open) xml::Line("\t<HBA>");
  if (port != nullptr) WriteIdentity("\t", *port, xml::IsFormat2(), false);
  if (close) xml::Line("\t</HBA>");
}

void XML_EmitHBAHeader(const DeviceRecord* port) {
  XML_2_EmitHBAHeader(xml::IsFormat2() ? port : nullptr);
  if (port == nullptr || xml::IsFormat2()) return;
  const bool unread = port->identity_unread;
  xml::Line("%s<HBA Port=\"%u\" WWNN=\"%s\"         WWPN=\"%s\" />", kSpacedIndent, port->instance,
            unread ? kUnread : ColonHex(port->wwnn()).c_str(),
            unread ? kUnread : ColonHex(port->wwpn()).c_str());
}

void XML_2_EmitHBAHeader(const DeviceRecord* port) {
  xml::Line("     <HBA> ");
  if (port != nullptr) WriteIdentity(kSpacedIndent, *port, true, isVirtualPortHBA(*port));
}

void XML_EmitHBAFooter() { xml::Line("     </HBA> "); }

void XML_EmitTargetHeader(const TargetRecord* target) {
  xml::Line("\t<Target>");
  if (target == nullptr) return;
  xml::Leaf(xml::kTwoTabs, "WWNN", ColonHex(target->wwnn()));
  xml::Leaf(xml::kTwoTabs, "WWPN", ColonHex(target->wwpn()));
  if (!xml::IsFormat2()) return;
  xml::Leaf(xml::kTwoTabs, "PortID", ColonHex(target->port_id()));
  xml::Leaf(xml::kTwoTabs, "StorageType", target->has_nvme_info() ? "NVMe Disk" : "FCP Disk");
}

void XML_EmitTargetFooter() { xml::Line("\t</Target>"); }

void XML_EmitErrorMessage(const DeviceRecord* port, const TargetRecord* target, int status,
                          std::optional<std::string_view> message, int reboot) {
  XML_EmitMainHeader();
  XML_EmitHBAHeaderFooter(port, true, false);
  XML_EmitTargetHeader(target);
  XML_EmitStatusMessage(status, message, reboot, false, false);
  XML_EmitTargetFooter();
  XML_EmitHBAHeaderFooter(port, false, true);
  XML_EmitMainFooter();
}

}  // namespace kavu
