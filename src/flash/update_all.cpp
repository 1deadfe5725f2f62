// The update of every adapter from one file.
#include <string>

#include "flash/update.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "report/port_walk.h"
#include "xml/adapter_element.h"
#include "xml/document.h"

namespace kavu {

int DoFlashUpdateAllAdaptersFromFile(const std::string& path, uint16_t disable_reset,
                                     AdapterFamily family, bool all_ports) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  if (const auto failure = MeasureFile(path)) return Report(*failure);
  AllPortsDocument document(output.bXmlOutPut);

  std::string previous_serial;
  bool card_done = false;
  unsigned tried = 0;
  unsigned done = 0;
  bool reboot = false;
  CardGuard unread_cards;
  for (const DeviceRecord* port : SelectPorts(IsNotVirtualPort)) {
    const std::string serial = GetAdapterSerialNo(*port);
    if (!SameWord(serial, previous_serial)) card_done = false;
    previous_serial = serial;
    if (card_done && !all_ports) continue;
    // A card of which a port could not be read is not written, since its ports share its flash:
    // that port is named, once, and fails the update.
    if (const DeviceRecord* unread = unread_cards.Blocks(*port)) {
      // A port of a card left as it was for another's sake says so too.
      if (unread != port) Report(UpdateFailedWith(*port, kUpdateFailed));
      ++tried;
      card_done = true;
      continue;
    }

    const xml::AdapterElement adapter(port, xml::AdapterStyle::kSpaced, output.bXmlOutPut);
    const int status =
        DoFlashUpdateAdapterPortFromFile(port, path, disable_reset, family, all_ports);
    ++tried;
    if (IsWritten(status)) {
      ++done;
      reboot = reboot || status != kOk;
    }
    // A card whose flash this port wrote, or failed to write, is done: its other ports share
    // that flash, and would be told as already holding the latest version.
    card_done = card_done || !IsOtherPortRefusal(status);
  }
  if (done == 0 || done < tried) return document.EndUpdates(kUpdateFailed, true, done, tried);
  return document.EndUpdates(reboot ? kRebootRequired : kOk, false, done, tried);
}

int updateOptionROMAllHBAs(const std::string& path, bool all_ports, uint16_t disable_reset) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  AllPortsDocument document(output.bXmlOutPut);

  unsigned candidates = 0;
  unsigned updated = 0;
  bool any_failed = false;
  for (const DeviceRecord* port : SelectPorts(IsNotVirtualPort)) {
    if (isFCOeHBA(*port)) continue;
    ++candidates;
    // From the 4 Gb chips on, each pair of ports shares a flash.
    if (port->chip_type() > kChip6322 && GetPortIndex(*port) % 2 == 0) continue;

    uint16_t ports_updated = 0;
    const int status =
        updateOptionROMSingleHBA(port, path, ports_updated, all_ports, disable_reset);
    if (IsWritten(status)) {
      updated += ports_updated;
    } else if (status != kNothingToUpdate) {
      any_failed = true;
    }
  }
  const Outcome outcome =
      any_failed ? NotAllUpdated(kUpdateFailed, updated, candidates) : Outcome{};
  return document.End(WithReboot(outcome));
}

}  // namespace kavu
