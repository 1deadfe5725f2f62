/*
 * Prints the ports as text, with a heading wherever the serial number changes from one port to the
 * next, and a rule and totals at the end. The walk chooses the ports and supplies the result.
 */
#include "report/port_listing.h"

#include "frame/console.h"
#include "frame/log.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "report/value_text.h"

namespace kavu {
namespace {

void PrintPortLine(DeviceRecord& port) {
  const AdapterStatus status = GetAdapterStatus(port);
  if (isFCOeHBA(port)) {
    vumoPrint("  FCoE Engine");
    return;
  }
  const bool is_virtual = isVirtualPortHBA(port);
  vumoPrint("  %-5s %2d WWPN %s (HBA instance %2u) %s %s", is_virtual ? "vPort" : "Port",
            is_virtual ? GetVirtualPortID(port) : GetPortIndex(port), ColonHex(port.wwpn()).c_str(),
            port.instance, ShownPortState(port, status).c_str(),
            status.word == 0 ? DataRateText(port.DevicePortProperty.speed) : "");
}

}  // namespace

int DisplayCorvaneDevices() {
  if (output.bXmlOutPut) return 0;
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  unsigned cards = 0;
  std::string previous_serial;
  // A port that could not be read is named in its place and fails the listing.
  const WalkResult walked = WalkReportPorts({}, [&](DeviceRecord& port) {
    const std::string serial = GetAdapterSerialNo(port);
    // Only the previous port is compared, so serial numbers A, A, B, A give three headings.
    if (!SameWord(serial, previous_serial)) {
      ++cards;
      vumoPrint("HBA Model %s (SN %s):", DisplayModel(port).c_str(), ShownText(serial).c_str());
    }
    previous_serial = serial;
    PrintPortLine(port);
    // The visit itself does not fail, so a failing result comes from the walk.
    return kOk;
  });
  PrintRule();
  vumoPrint("Total Corvane HBA(s) : %zu\n", ListedAdapterCount());
  // Ports visited less headings printed: four ports under two headings give 2.
  Trace("Total adapter with dual port : %d", static_cast<int>(walked.visited - cards));
  return walked.result;
}

}  // namespace kavu
