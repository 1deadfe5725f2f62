/*
 * Reports the host's name, operating system and library versions, with its ports, as text or XML.
 * GetHostInformation supplies the facts and SystemRows lays them out once for both forms. The XML
 * form walks the ports inside the Host element, while the text form leaves them to
 * DisplayCorvaneDevices.
 */
#include "info/host_report.h"

#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/host.h"
#include "report/lines.h"
#include "report/port_listing.h"
#include "report/port_walk.h"
#include "xml/document.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr char kApiVersionRead[] = "the ZDM API version";

// All but the host's name, which XML indents differently.
std::vector<Row> SystemRows(const HostInformation& info) {
  // The two library versions are marked kOnly2, so among the XML formats only the second has them.
  return {
      {"OS Type", "OSType", info.host.os_type},
      {"OS Version", "OSVersion", info.host.os_version},
      {"FO API Version", "FOAPIVersion", info.failover_api_version, true, XmlFormats::kOnly2},
      {"ZDM API Version", "ZDMAPIVersion", ReadOrUnknown(kApiVersionRead, info.api_version), true,
       XmlFormats::kOnly2},
  };
}

void EmitPortLine(const DeviceRecord& port) {
  const std::string wwnn = ColonHex(port.wwnn());
  const std::string wwpn = ColonHex(port.wwpn());
  // The instance number changes its attribute between the formats: it is Instance in format 2,
  // where HBAPort holds the port's index, and Port in the other.
  if (xml::IsFormat2()) {
    xml::Line("\t\t<HBA Instance=\"%u\" HBAModel=\"%s\" HBAPort=\"%d\" WWNN=\"%s\" WWPN=\"%s\" />",
              port.instance, DisplayModel(port).c_str(), GetPortIndex(port), wwnn.c_str(),
              wwpn.c_str());
  } else {
    xml::Line("\t\t<HBA Port=\"%u\" WWNN=\"%s\" WWPN=\"%s\" />", port.instance, wwnn.c_str(),
              wwpn.c_str());
  }
}

}  // namespace

WalkResult XML_EmitDisplayCorvaneAdapters() {
  const WalkResult walked = WalkReportPorts({.keeps_statuses = true}, [&](DeviceRecord& port) {
    EmitPortLine(port);
    return kOk;
  });
  // Counts adapters and not the lines above, so an adapter with two ports adds two lines but one
  // to this number.
  xml::Line("\t\t<NumOfHBA>%zu</NumOfHBA>", ListedAdapterCount());
  return walked;
}

int XML_EmitSysGenInfo(bool with_frame) {
  xml::Document document(with_frame);
  const HostInformation info = GetHostInformation();
  WalkResult ports;
  {
    // The inner scope closes the Host element before the document is told of the walk's failures.
    const xml::Tag element("Host", xml::kTab);
    xml::Leaf(xml::kTwoTabs, "Name", info.host.host_name);
    EmitLeaves("\t\t\t", SystemRows(info));
    ports = XML_EmitDisplayCorvaneAdapters();
  }
  if (ports.result != kOk) document.Fail(ports.failures);
  return ports.result;
}

int ShowHostInfo() {
  if (output.bXmlOutPut) return XML_EmitSysGenInfo(true);
  const HostInformation info = GetHostInformation();
  PrintRule();
  PrintField("Host Name", info.host.host_name);
  PrintRows(SystemRows(info));
  PrintRule();
  return kOk;
}

int DisplayHostAndAdapters() {
  const int host = ShowHostInfo();
  const int ports = DisplayCorvaneDevices();
  // The ports are listed even when the host part failed, but the host's failure is the one
  // returned.
  return host != kOk ? host : ports;
}

}  // namespace kavu
