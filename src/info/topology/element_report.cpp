/*
 * Writes one element of a fabric topology as text or as XML, taking the rows for both from the
 * same functions, so the two forms differ mainly in layout. TypeOf decides whether an element is
 * reported at all; fabric elements then go to the switch functions and the rest to the adapter
 * functions. Each of these walks the element's ports and, below each port, the devices attached to
 * it. Several XML tags are written as plain lines, so their opening and closing lines must be kept
 * in step by hand.
 */
#include "info/topology/element_report.h"

#include "frame/console.h"
#include "info/topology/element_rows.h"
#include "info/topology/topology.h"
#include "inventory/device_list.h"
#include "xml/document.h"

namespace kavu {
namespace {

// The label columns of an element, and of what is indented below one.
constexpr int kElementLabels = 25;
constexpr int kIndentedLabels = 23;

constexpr char kElementRule[] = "=================================";
// Also handed to vumoPrint as the format itself, so it must not contain a percent sign.
constexpr char kPortRule[] = "=============================";

void PrintBanner(const char* rule, const char* title) {
  for (const char* line : {rule, title, rule}) vumoPrint("%s", line);
}

void PrintIndented(const char* indent, const Rows& rows, int width = kIndentedLabels) {
  for (const Row& row : rows) {
    // A row without a label has no line in the text report.
    if (row.label != nullptr)
      vumoPrint("%s%s", indent, LabelledLine(row.label, row.value, width).c_str());
  }
}

void PrintAttached(const InterConnectElement& element, const InterConnectPort& port) {
  if (port.attached_devices.empty()) return;
  PrintBanner("  ========================", "  =  Attached Port       =");
  for (const AttachedPortDevice& device : port.attached_devices) {
    const AttachedBlock block = DescribeAttached(element, port, device);
    // The role is a line of its own here, while the XML carries it in the Type attribute of
    // AttachedPort.
    PrintIndented("\t", {{"Target/Initiator", nullptr, block.role}});
    PrintIndented("\t", block.rows);
    if (block.is_storage) PrintBlankLine();
  }
}

void PrintSwitch(const InterConnectElement& element) {
  PrintRows(SwitchRows(element), kElementLabels);
  PrintBanner(kPortRule, "= Port Information        =");
  for (const InterConnectPort& port : element.ports) {
    vumoPrint(kPortRule);
    vumoPrint("Physical Port Number     : %d", port.physical_port_number);
    vumoPrint(kPortRule);
    PrintIndented("  ", SwitchPortRows(port));
    PrintAttached(element, port);
  }
}

void PrintAdapter(const InterConnectElement& element) {
  for (const InterConnectPort& port : element.ports) {
    // Null when no adapter has this port name; AdapterIdentityRows takes the null and the port is
    // still reported.
    const DeviceRecord* const own = FindZDMAPIAdapterByWWPN(port.port_name);
    PrintRows(AdapterIdentityRows(element, port, own), kElementLabels);
    for (const Row& row : AdapterStateRows(element, port)) {
      // Scripts know this one line with its colon a column early.
      const bool early = std::string_view(row.label) == "Beacon status" && row.value == "Unknown";
      // Beacon status gets 24 label columns when its value is "Unknown" and 25 otherwise. The
      // comparison above needs a label in every row from AdapterStateRows, as a string_view cannot
      // be made from null.
      PrintField(row.label, row.value, early ? kElementLabels - 1 : kElementLabels);
    }
    PrintAttached(element, port);
  }
}

void EmitElement(const char* name, std::string_view indent, const Rows& rows) {
  xml::Element element(name, {.indent = indent});
  EmitRows(element, rows);
}

void EmitAttached(const InterConnectElement& element, const InterConnectPort& port) {
  for (const AttachedPortDevice& device : port.attached_devices) {
    const AttachedBlock block = DescribeAttached(element, port, device);
    xml::Line("\t<AttachedPort Type=\"%s\">", block.role);
    EmitElement(block.element, xml::kTab, block.rows);
    // The closing tag has a tab except for a device that is not storage and hangs on an adapter.
    xml::Line("%s</AttachedPort>", block.is_storage || IsFabricElement(element) ? "\t" : "");
  }
}

void EmitSwitch(const InterConnectElement& element) {
  EmitElement(FabricElementName(element), "", SwitchRows(element));
  // Stays open until the function returns, so it encloses all the ports written by the loop.
  const xml::Tag ports("PhysicalPortInformation", xml::kTab);
  for (const InterConnectPort& port : element.ports) {
    xml::Line("\t<PhysicalPort Number=\"%d\">", port.physical_port_number);
    EmitElement("Port", xml::kTab, SwitchPortRows(port));
    EmitAttached(element, port);
    xml::Line("\t</PhysicalPort>");
  }
}

void EmitAdapterPort(const InterConnectElement& element, const InterConnectPort& port) {
  const DeviceRecord* const own = FindZDMAPIAdapterByWWPN(port.port_name);
  xml::Element adapter("HBA", {.indent = own != nullptr ? xml::kTab : ""});
  EmitRows(adapter, AdapterIdentityRows(element, port, own));
  // Must stand between the two groups of rows: the identity rows use the indent chosen at the
  // start, a tab for an adapter that was found, and the state rows have none.
  adapter.SetIndent("");
  EmitRows(adapter, AdapterStateRows(element, port));
}

void EmitAdapter(const InterConnectElement& element) {
  for (const InterConnectPort& port : element.ports) {
    EmitAdapterPort(element, port);
    EmitAttached(element, port);
  }
}

// Null for an element that the reports leave out.
const char* TypeOf(const InterConnectElement& element) {
  if (IsFabricElement(element)) return FabricElementName(element);
  // Callers send whatever is not a fabric element to the adapter functions, so a further type
  // named here would need a branch of its own there.
  return element.type == kElementAdapter ? "HBA" : nullptr;
}

}  // namespace

void PrintElement(const InterConnectElement& element) {
  const char* const type = TypeOf(element);
  if (type == nullptr) return;
  PrintBanner(kElementRule, "= InterConnect Element          =");
  PrintField("Type", type, kElementLabels);
  (IsFabricElement(element) ? PrintSwitch : PrintAdapter)(element);
}

void XML_PrintElement(const InterConnectElement& element, bool standalone) {
  // Made before the type test, so a standalone call for an element that is left out still has its
  // document, with no InterConnectElement in it.
  const xml::Document document(standalone);
  const char* const type = TypeOf(element);
  if (type == nullptr) return;
  xml::Line("<InterConnectElement Type=\"%s\">", type);
  (IsFabricElement(element) ? EmitSwitch : EmitAdapter)(element);
  xml::Line("\t</InterConnectElement>");
}

// Does not test the type, so the caller must choose fabric elements, and it also supplies the
// running number.
void PrintConnectedSwitch(const InterConnectElement& element, int number) {
  PrintBanner(kElementRule, "= Connected Switch(es)          =");
  vumoPrint("%d - %s", number, FabricElementName(element));
  PrintIndented("    ", SwitchIdentityRows(element), kElementLabels);
}

}  // namespace kavu
