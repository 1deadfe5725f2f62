/*
 * Reports a port's place on the PCI bus and the driver's serdes text, for one port or for all of
 * them, and puts a name to a chip's revision. The serdes reports start from one ReadSerdes reply,
 * which pairs a status with a text, and the status decides between showing the text and naming the
 * failure. Text and XML part ways before that read, so that a report asks the driver once per
 * port. The functions over all ports hand a one-port function to a walk, which calls it for each
 * port and combines the results.
 */
#include "info/hardware.h"

#include <cstdio>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "report/value_text.h"
#include "zdm/firmware_trace.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Shared by the text and the XML walk over the PCI identity, so that both combine the ports'
// results alike. The serdes walk takes the default settings instead.
constexpr PortWalk kEveryPort{.combine = Combine::kLast};
constexpr char kSerdesUnreadText[] = "Unable to read serdes parameter!";

// The callers look at the status first and use the text only when it is kOk.
struct SerdesReply {
  zdm::Status status;
  std::string text;
};

// The buffer starts zeroed, and its size goes to the driver with it. The text is taken from it
// whatever the status, so the reply alone does not tell a failed read from an empty text: the
// status does.
SerdesReply ReadSerdes(const DeviceRecord& port) {
  zdm::Text<256> text{};
  const zdm::Status status = ZDReadSerdesParams(port.handle, text.data(), text.size());
  return {status, ByteView::OfRecord(text).Text()};
}

// The first two revisions are named for some chips only, and not alike.
const char* SteppingName(uint16_t revision, ChipType chip) {
  // Revisions 1 and 2 are missing here on purpose of the two tables below. Revision 2 is A1 on
  // kChipZolt, B0 on kChip8031 and has no name on a chip outside both groups.
  static constexpr CodeText kOnAnyChip[] = {{0x03, "B1"}, {0x42, "B2"}, {0x50, "A0"}, {0x54, "B0"},
                                            {0x55, "B1"}, {0x58, "C0"}, {0x5C, "D0"}};
  static constexpr CodeText kWithA1[] = {{1, "A0"}, {2, "A1"}};
  static constexpr CodeText kWithB0[] = {{1, "A0"}, {2, "B0"}};

  const char* const name = TextOf(kOnAnyChip, revision, nullptr);
  // The name found above is the fallback, so a chip with its own table still gets the common
  // names: 0x50 on kChip8001 is not in kWithA1 and stays A0.
  if (chip == kChip8001 || chip == kChipZolt) return TextOf(kWithA1, revision, name);
  if (chip == kChip8031 || chip == kChip2031 || chip == kChipFenno) {
    return TextOf(kWithB0, revision, name);
  }
  return name;
}

}  // namespace

int DisplayAdapterPCIFunctionNumber(const DeviceRecord& port) {
  std::printf("%d\n", CoreGetAdapterPCIProperty(port).function);
  return kOk;
}

int DisplayAdapterPCIFunction(DeviceRecord& port) {
  PrintHBAHeader(port);
  const AdapterPCIProperty pci = CoreGetAdapterPCIProperty(port);
  PrintFormattedField("Device ID", "0x%04x", pci.device_id);
  PrintFormattedField("Chip Type", "0x%04x", pci.chip_revision);
  PrintFormattedField("PCI Bus Number", "%d", pci.bus);
  PrintFormattedField("PCI Device Number", "%d", pci.device);
  PrintFormattedField("PCI Function Number", "%d", pci.function);
  return kOk;
}

int DisplayAllAdaptersPCIFunction() { return PrintPorts(kEveryPort, DisplayAdapterPCIFunction); }

int XML_EmitHbaPCIFunction(const DeviceRecord& port, xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  // The fresh chip property goes into a copy, and the caller's record stays as it was. If the read
  // fails, the elements below are still written from what the record already held, and the
  // document carries the failure.
  DeviceRecord current = port;
  zdm::ChipProperty chip{};
  if (const zdm::Status status = ZDGetHbaDeviceChipProperty(port.handle, &chip);
      status == zdm::kOk) {
    current.DeviceChipProperty = chip;
  } else {
    CoreTrace("XML_EmitHbaPCIFunction: ZDGetHbaDeviceChipProperty failed (0x%x) (%s)", status,
              ZDGetErrorString(status));
    document.Fail(Format("Unable to read chip property of HBA %u (%s)!", port.instance,
                         port.model().c_str()));
  }

  // Declared after the document, so it is destroyed before it and the element closes inside the
  // document.
  const xml::Tag function("PCIFunction");
  xml::Line("\t\t<PCI BusNum=\"%d\"/>", current.pci_bus());
  xml::Line("\t\t<PCI DeviceNum=\"%d\"/>", current.pci_device());
  xml::Line("\t\t<PCI FunctionNum=\"%d\"/>", current.pci_function());
  return kOk;
}

int XML_EmitAllAdaptersPCIFunction() {
  // Asks for the adapter framing alone, where a single port gets a whole document by default.
  return EmitPorts(kEveryPort, [](DeviceRecord& port) {
    return XML_EmitHbaPCIFunction(port, xml::kAdapterOnly);
  });
}

namespace {

void TraceUnread(const SerdesReply& reply) {
  // Widening by way of uint32_t keeps the status to 32 bits: a signed -1 prints as ffffffff even
  // where unsigned long has 64 bits.
  CoreTrace("DisplayAdapterSerdesParams: ZDReadSerdesParams return 0x%lx (%s)",
            static_cast<unsigned long>(static_cast<uint32_t>(reply.status)),
            ZDGetErrorString(reply.status));
}

// What the text says of a port whose serdes could not be read, which names it.
Outcome SerdesUnread(const DeviceRecord& port, const SerdesReply& reply) {
  // Traced here, so PrintSerdes need not do it. The XML branch of ShowSerdesOf does not pass
  // through here and traces for itself.
  TraceUnread(reply);
  return Failure(kSerdesReadFailed, "Unable to read serdes parameter of adapter instance %u (%s)",
                 port.instance, DisplayModel(port).c_str());
}

// Writes the element alone; the caller must have opened the document or adapter element around it.
void EmitSerdes(const SerdesReply& reply) {
  const xml::Tag serdes("Serdes");
  xml::Line("\t\t<Read Params=\"%s\"/>", reply.text.c_str());
}

int PrintSerdes(const DeviceRecord& port, const SerdesReply& reply) {
  if (reply.status == zdm::kOk) return ReportSuccess(kOk, "%s", ShownText(reply.text).c_str());
  return Report(SerdesUnread(port, reply));
}

// Over all ports each is read first: a port whose serdes could not be read is named, and stands in
// no adapter element.
int ShowSerdesOf(DeviceRecord& port) {
  const SerdesReply reply = ReadSerdes(port);
  if (!output.bXmlOutPut) {
    // Printed before the status is looked at, so a failure too appears under the header of its
    // port.
    PrintHBAHeader(port);
    return PrintSerdes(port, reply);
  }
  if (reply.status != zdm::kOk) {
    TraceUnread(reply);
    // The document's own words, with the port that they are about.
    return ReportFailure(kSerdesReadFailed, "%s (HBA %u)", kSerdesUnreadText, port.instance);
  }
  const xml::AdapterElement adapter(port);
  EmitSerdes(reply);
  return kOk;
}

}  // namespace

int DisplayAdapterSerdesParams(const DeviceRecord& port) {
  if (output.bXmlOutPut) return XML_EmitReadAdaptersSerdesParams(port);
  return PrintSerdes(port, ReadSerdes(port));
}

int XML_EmitReadAdaptersSerdesParams(const DeviceRecord& port) {
  // Opened before the read, so that a failed read still yields a document, with the failure in it.
  xml::Document document;
  const SerdesReply reply = ReadSerdes(port);
  if (reply.status != zdm::kOk) {
    document.Fail(kSerdesUnreadText);
    return kSerdesReadFailed;
  }
  EmitSerdes(reply);
  return kOk;
}

int DisplayAllAdaptersSerdesParams() { return ReportPorts({}, ShowSerdesOf); }

std::string GetFCChipVersionMappingStr(uint16_t revision, ChipType chip) {
  // Null means a revision without a name, which is then shown as the bare number.
  const char* const stepping = SteppingName(revision, chip);
  return stepping ? Format("0x%x(%s)", revision, stepping) : Format("0x%x", revision);
}

}  // namespace kavu
