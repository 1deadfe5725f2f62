// The update of every adapter from one file.
#include <string>

#include "flash/card_walk.h"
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
  // Whether the update goes on to this port: once a card's flash was written, or failed to be,
  // its other ports share that flash, and would be told as already holding the latest version.
  const auto serves = [&](const DeviceRecord& port) {
    const std::string serial = GetAdapterSerialNo(port);
    if (!SameWord(serial, previous_serial)) card_done = false;
    previous_serial = serial;
    return !card_done || all_ports;
  };
  const FlashWalk walk = {.say =
                              [&](const Outcome& unread) {
                                ++tried;
                                return Report(unread);
                              },
                          // A port of a card left as it was for another's sake says so too.
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord&) {
                                if (!serves(port)) return kOk;
                                ++tried;
                                card_done = true;
                                return Report(UpdateFailedWith(port, kUpdateFailed));
                              }};
  const WalkResult walked = WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (!serves(port)) return kOk;
    const xml::AdapterElement adapter(&port, xml::AdapterStyle::kSpaced, output.bXmlOutPut);
    const int status =
        DoFlashUpdateAdapterPortFromFile(&port, path, disable_reset, family, all_ports);
    ++tried;
    if (IsWritten(status)) {
      ++done;
      reboot = reboot || status != kOk;
    }
    card_done = card_done || !IsOtherPortRefusal(status);
    return status;
  });
  if (done == 0 || done < tried) {
    SayFailedPorts(walked);
    return document.EndUpdates(kUpdateFailed, true, done, tried);
  }
  return document.EndUpdates(reboot ? kRebootRequired : kOk, false, done, tried);
}

int updateOptionROMAllHBAs(const std::string& path, bool all_ports, uint16_t disable_reset) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  AllPortsDocument document(output.bXmlOutPut);

  unsigned candidates = 0;
  unsigned updated = 0;
  bool any_failed = false;
  // From the 4 Gb chips on, each pair of ports shares a flash, which the first of them updates.
  const auto serves = [](const DeviceRecord& port) {
    return port.chip_type() <= kChip6322 || GetPortIndex(port) % 2 != 0;
  };
  const FlashWalk walk = {.filter = IsFibreChannelPort,
                          .say =
                              [&](const Outcome& unread) {
                                ++candidates;
                                any_failed = true;
                                return Report(unread);
                              },
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord&) {
                                ++candidates;
                                if (!serves(port)) return kOk;
                                any_failed = true;
                                return Report(UpdateFailedWith(port, kUpdateFailed));
                              }};
  const WalkResult walked = WalkFlashCards(walk, [&](DeviceRecord& port) {
    ++candidates;
    if (!serves(port)) return kOk;
    uint16_t ports_updated = 0;
    const int status =
        updateOptionROMSingleHBA(&port, path, ports_updated, all_ports, disable_reset);
    if (IsWritten(status)) {
      updated += ports_updated;
    } else if (status != kNothingToUpdate) {
      any_failed = true;
      return status;
    }
    return kOk;
  });
  if (any_failed) SayFailedPorts(walked);
  const Outcome outcome =
      any_failed ? NotAllUpdated(kUpdateFailed, updated, candidates) : Outcome{};
  return document.End(WithReboot(outcome));
}

}  // namespace kavu
