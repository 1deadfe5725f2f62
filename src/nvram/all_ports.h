// What the NVRAM commands for all ports share.
#pragma once

#include <functional>

#include "adapter/nvram_write.h"
#include "frame/console.h"
#include "inventory/device_list.h"
#include "report/port_walk.h"

namespace kavu {

// Runs a command for all ports, unless there are none. In XML mode its output is one document,
// which has no status of its own unless the command gives it one.
inline int InOneDocument(const std::function<int(xml::Document& document)>& command) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  xml::Document document(output.bXmlOutPut);
  document.OmitStatus();
  return command(document);
}

// The same for a command whose ports each tell their own end: in XML mode the document ends with
// one status, which fails when a port's did and carries the messages of the ports that failed.
inline int InOneGatheredDocument(const std::function<int()>& command) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  xml::GatheredDocument document(output.bXmlOutPut);
  return document.End(command());
}

// Of a change over all ports that writes each port's NVRAM: the port that keeps `port` from being
// written, named through `guard` the first time, or null. That is `port` itself when it could not
// be read; where a store switches the copy that the card's ports share, also a port of the card
// that could not be read, or any port that could not be opened.
inline const DeviceRecord* NvramWriteBlockedBy(CardGuard& guard, const DeviceRecord& port) {
  if (!port.identity_unread && !NvramStoreSwitchesCopy(port)) return nullptr;
  return guard.Blocks(port);
}

// The result of the last port, unless that would hide the failure of an earlier one.
class LastResult {
 public:
  // `refused` says that the port merely is not one that the command is for.
  void Add(int result, bool refused) {
    last_ = result;
    if (result != 0 && !refused) last_failure_ = result;
  }
  int value() const { return last_ != 0 ? last_ : last_failure_; }

 private:
  int last_ = 0;
  int last_failure_ = 0;
};

}  // namespace kavu
