// The update of every adapter from one file.
#include <optional>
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
namespace {

// A port that does not carry its card's flash, or that this image is not for, is refused before
// anything is read or written.
bool IsOtherPortRefusal(int status) {
  return status == kNothingToUpdate || status == kUpdateUnsupported;
}

// One document over the updates of several ports, which ends with one status. While it lives,
// the status blocks of the ports' own updates are gathered, for their failures and their reboot.
class PortsDocument {
 public:
  PortsDocument() = default;
  PortsDocument(const PortsDocument&) = delete;
  PortsDocument& operator=(const PortsDocument&) = delete;

  // The messages of the ports that failed, one blank between two.
  const std::string& failures() const { return gathered_->failures(); }

  // Ends the document with `outcome`, told as TellingGathered says.
  int End(const Outcome& outcome) {
    const Outcome told = TellingGathered(outcome, *gathered_);
    gathered_.reset();
    document_.SetStatus(XmlStatusOf(told));
    return told.result;
  }

 private:
  xml::Document document_{output.bXmlOutPut};
  std::optional<xml::StatusGathering> gathered_{std::in_place};
};

}  // namespace

int DoFlashUpdateAllAdaptersFromFile(const std::string& path, uint16_t disable_reset,
                                     AdapterFamily family, bool all_ports) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  if (const auto failure = MeasureFile(path)) return Report(*failure);
  PortsDocument document;

  std::string previous_serial;
  bool card_done = false;
  unsigned tried = 0;
  unsigned done = 0;
  bool reboot = false;
  for (const DeviceRecord* port : SelectPorts(IsNotVirtualPort)) {
    const std::string serial = GetAdapterSerialNo(*port);
    if (!SameWord(serial, previous_serial)) card_done = false;
    previous_serial = serial;
    if (card_done && !all_ports) continue;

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
  if (done == 0 || done < tried) {
    // Each port has told its own failure, and the document names them.
    const bool named = !document.failures().empty();
    return document.End(named ? Outcome{.result = kUpdateFailed, .failed = true}
                              : NotAllUpdated(kUpdateFailed, done, tried));
  }
  return document.End(reboot ? WithReboot({.result = kRebootRequired}) : Outcome{});
}

int updateOptionROMAllHBAs(const std::string& path, bool all_ports, uint16_t disable_reset) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  PortsDocument document;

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
