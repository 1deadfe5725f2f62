// The monitor of the link error counters of a port and of its targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/wwn.h"
#include "xml/adapter_element.h"
#include "zdm/statistics.h"

namespace kavu {

// The id and the type text of the adapter port among the entries of its targets.
inline constexpr uint32_t kOwnPortId = 128;
inline constexpr char kOwnPortType[] = "Port";

enum class LinkState {
  kGood = 0,
  kPortUnread = -1,
  kTargetUnread = -11,
  kHasErrors = -12,
  kTargetAbsent = -16,
};

struct LinkStatusEntry {
  LinkState status = LinkState::kGood;
  std::string status_text;
  uint32_t id = 0;
  PortId port_id{};
  Wwn wwnn{};
  Wwn wwpn{};
  std::string type;
  // Of a target that is not online, "Offline": a state, shown in place of counters never read.
  const char* state = nullptr;
  zdm::Statistics counters{};
  int result = 0;
  std::string message;
  std::string time;

  bool is_port() const;
  // Such an entry has no row in any form.
  bool unread() const {
    return status == LinkState::kPortUnread || status == LinkState::kTargetUnread;
  }
};
// The port, then its targets.
using LinkStatusList = std::vector<LinkStatusEntry>;

// One pass.
LinkStatusList GetLinkStatus(const DeviceRecord& port);
LinkStatusList GetFCoELinkStatus(const DeviceRecord& port);
// Entries without counts, for the port and for each target that can be read.
LinkStatusList ResetCurrentLinkStatus(const DeviceRecord& port);
// The first entry with the same names and port id, or null.
const LinkStatusEntry* FindDeviceInLinkStatusList(const LinkStatusList& list,
                                                  const LinkStatusEntry& like);

// Clears the counters that the monitor shows. 0 or 51.
int ResetLinkStatus(DeviceRecord& port);
// The reset command, which clears those of the firmware. 0 or 51.
int ResetLinkStatusCounters(const DeviceRecord& port);

// The monitor. Always 0.
int StartGetLinkStatus(DeviceRecord& port);
int CreateThreadForLinkStatus(DeviceRecord& port);

// The forms of a pass.
void PrintLinkStatusResult(DeviceRecord& port, const LinkStatusList& list);
void PrintFCoELinkStatusResult(DeviceRecord& port, const LinkStatusList& list);
int XML_EmitLinkStatusResult(const DeviceRecord& port, const LinkStatusList& list,
                             xml::Framing framing);
int XML_EmitFCoELinkStatusResult(const DeviceRecord& port, const LinkStatusList& list,
                                 xml::Framing framing);
void ExportFcHBALinkStatusResultToCsvFile(const LinkStatusList& list, const std::string& path);
void ExportFcoeHBALinkStatusResultToCsvFile(const LinkStatusList& list, const std::string& path);
// Also for the targets of an FCoE port.
void ExportFcTargetLinkStatusResultToCsvFile(const LinkStatusList& list, const std::string& path);
// Column names and all entries.
void SaveLinkStatusToLogFile(const LinkStatusList& list, std::FILE* stream);

}  // namespace kavu
