// What the NVRAM commands for all ports share.
#pragma once

#include <functional>

#include "adapter/nvram_write.h"
#include "frame/console.h"
#include "inventory/device_list.h"
#include "nvram/messages.h"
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

// The walk of a change over all ports that writes each port's NVRAM. A port that could not be read
// is named with `say`, under -x in an HBA element of its own as every port is, and not written.
// Where the store of a port that the change `writes` switches the copy that its card's ports share,
// nor is a port of a card of which a port could not be read, nor any while a port could not be
// opened: `tell` says what holds there. The FCoE engine that follows a bridge chip's port stands
// for no port of its own and is passed over.
struct NvramWalk {
  PortFilter filter = IsNotFcoeFunction;
  std::function<bool(const DeviceRecord& port)> writes;
  std::function<int(const DeviceRecord& port, const Outcome& unread)> say;
  std::function<int(const DeviceRecord& port, const Outcome& left)> tell;
};

inline WalkResult WalkNvramPorts(const NvramWalk& nvram, const PortVisitor& visit) {
  const CardWrites card = {.writes_card =
                               [&](const DeviceRecord& port) {
                                 return NvramStoreSwitchesCopy(port) && nvram.writes(port);
                               },
                           .left_for_card =
                               [&](const DeviceRecord& port, const DeviceRecord& unread) {
                                 return nvram.tell(port, NvramLeftForCard(port, unread));
                               },
                           .say_unread = nvram.say};
  return WalkReportPorts({.filter = nvram.filter, .keeps_statuses = true}, visit, card);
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
