// The logs of the Tolva chip: which there are, which the installation offers, and their entries.
#pragma once

#include <string>
#include <vector>

#include "frame/bytes.h"
#include "xml/adapter_element.h"

namespace kavu {

inline constexpr int kTolvaLinkEventsLog = 8;
inline constexpr int kTolvaDcxLog = 9;

// A log that the chip has.
struct TolvaLogTableEntry {
  int id = 0;
  uint32_t entry_count = 0;
  uint32_t entry_size = 0;
  std::string name;
};
using TolvaLogTable = std::vector<TolvaLogTableEntry>;

// Asks the chip for its logs. 0; else it reports, and gives 1112 or 1120.
int GetTolvaLogEntryLayout(const DeviceRecord& port, TolvaLogTable& table);
// The logs whose descriptors lie inside the chip's reply.
TolvaLogTable BuildLogTableEntryList(ByteView reply);
const TolvaLogTableEntry* FindLogEntryInTolvaLogTableList(const TolvaLogTable& table, int id);

// A log that a setting offers.
struct EnabledLog {
  const char* name;
  int id;
};
using EnabledLogs = std::vector<EnabledLog>;

EnabledLogs BuildEnableLogsList();
// Whether one has this id and, if a name is given, that name in any case.
bool FindEntryInEnabledLogList(const EnabledLogs& logs, std::optional<std::string_view> name,
                               int id);

// The command that lists the logs that are both there and offered, and its report.
int ListTolvaLogEntryLayOut(const DeviceRecord* port);
void PrintTolvaLogTableList(const DeviceRecord& port, const TolvaLogTable& table);

// The command that shows one log. Inside another XML document its framing is kBodyOnly.
int DisplayTolvaLogDataPerLogID(const DeviceRecord* port, int id,
                                xml::Framing framing = xml::kWholeDocument);
// The same for a layout that is at hand, whether or not the log is offered.
int PrintTolvaLogDataPerLogID(const DeviceRecord& port, const TolvaLogTable& table, int id,
                              xml::Framing framing = xml::kWholeDocument);

// The two forms of a log: oldest first, and as stored. 0, 1116 or 1117. A failure is told only in
// an XML document of its own.
int PrintSpecificLogData(const TolvaLogTable& table, ByteView data, int id);
int XML_EmitPrintSpecificLogData(const DeviceRecord& port, const TolvaLogTable& table,
                                 ByteView data, int id, xml::Framing framing);

}  // namespace kavu
