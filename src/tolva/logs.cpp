#include "tolva/logs.h"

#include "frame/console.h"
#include "frame/format.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "inventory/record_list.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "tolva/engine.h"
#include "tolva/request.h"
#include "tolva/ring.h"

namespace kavu {
namespace {

// Both replies begin with a word, the number of logs or the head, in a header of this size.
constexpr size_t kHeaderSize = 4;

constexpr size_t kDescriptorSize = 28;
constexpr size_t kIdField = 0;
constexpr size_t kCountField = 2;
constexpr size_t kEntrySizeField = 4;
constexpr size_t kNameField = 8;
constexpr size_t kNameSize = 15;

constexpr int kListLabelWidth = 33;

constexpr struct {
  const char* key;
  EnabledLog log;
} kOfferedLogs[] = {
    {"node.tolva.logs.debug.enable", {"Debug", 0}},
    {"node.tolva.logs.learn.enable", {"Learn", 1}},
    {"node.tolva.logs.fcingress.enable", {"FC ACL Ingress", 2}},
    {"node.tolva.logs.fcegress.enable", {"FC ACL Egress", 3}},
    {"node.tolva.logs.ethernetingress.enable", {"Eth ACL Ingress", 4}},
    {"node.tolva.logs.ethernetegress.enable", {"Eth ACL Egress", 5}},
    {"node.tolva.logs.mgmtmsgsent.enable", {"Mgmt Msgs Sent", 6}},
    {"node.tolva.logs.mgmtmsgrecd.enable", {"Mgmt Msgs Recd", 7}},
    {"node.tolva.logs.linkevents.enable", {"Link Events", kTolvaLinkEventsLog}},
    {"node.tolva.logs.dcx.enable", {"DCX", kTolvaDcxLog}},
};

int ReportFailedRequest(const TolvaReply& reply, int result, std::string_view text,
                        const DeviceRecord& port) {
  return reply.missing() ? ReportAboutEngine(kTolvaCpuStatisticsFailed, kCpuStatisticsError, port)
                         : ReportAboutEngine(result, text, port);
}

std::string UnknownLogText(int id) {
  return Format("Unable to find matching Log ID (Log id=%d) in database", id);
}

int ReportUnknownLog(const DeviceRecord& port, int id) {
  return ReportAboutEngine(kTolvaUnknownLog, UnknownLogText(id) + " of selected FCoE engine", port);
}

// Why a log cannot be shown, or 0.
int CheckLog(const TolvaLogTable& table, ByteView data, int id) {
  if (data.empty()) return kTolvaNoLogData;
  return FindLogEntryInTolvaLogTableList(table, id) ? kOk : kTolvaUnknownLog;
}

void EmitLog(const TolvaLogTableEntry& log, ByteView data) {
  const xml::Tag logs("FCoELogs");
  xml::Line("\t\t<LogID ID=\"%d\"", log.id);
  xml::Line("\t\tLogName=\"%s\"/>", log.name.c_str());
  const Ring as_stored = {log.entry_count, log.entry_size};
  for (int index = 0; const std::string& text : RingEntries(data.Clip(kHeaderSize), as_stored)) {
    xml::Line("\t\t<Entry  No=\"%d\"", index++);
    xml::Line("\t\tInfo=\"%s\"/>", text.empty() ? "No Data" : text.c_str());
  }
}

}  // namespace

TolvaLogTable BuildLogTableEntryList(ByteView reply) {
  TolvaLogTable table;
  while (table.size() < reply.U16(0).value_or(0)) {
    const auto log = reply.Slice(kHeaderSize + table.size() * kDescriptorSize, kDescriptorSize);
    if (!log) break;
    table.push_back({.id = *log->U16(kIdField),
                     .entry_count = *log->U16(kCountField),
                     .entry_size = *log->U16(kEntrySizeField),
                     .name = Trim(log->Text(kNameField, kNameSize))});
  }
  return table;
}

int GetTolvaLogEntryLayout(const DeviceRecord& port, TolvaLogTable& table) {
  const TolvaReply reply = GetTolvaInfo(port, zdm::kTolvaLogLayout);
  if (reply.status != kOk) {
    return ReportFailedRequest(reply, kTolvaLogLayoutFailed,
                               "Error getting log entry layout of selected FCoE engine", port);
  }
  table = BuildLogTableEntryList(reply.data);
  return kOk;
}

const TolvaLogTableEntry* FindLogEntryInTolvaLogTableList(const TolvaLogTable& table, int id) {
  return FindFirst(table, [&](const TolvaLogTableEntry& log) { return log.id == id; });
}

EnabledLogs BuildEnableLogsList() {
  EnabledLogs logs;
  for (const auto& [key, log] : kOfferedLogs) {
    if (IsSettingOn(key)) logs.push_back(log);
  }
  return logs;
}

bool FindEntryInEnabledLogList(const EnabledLogs& logs, std::optional<std::string_view> name,
                               int id) {
  return AnyOf(logs, [&](const EnabledLog& log) {
    return log.id == id && (!name || SameWord(*name, log.name));
  });
}

void PrintTolvaLogTableList(const DeviceRecord& port, const TolvaLogTable& table) {
  PrintRule(kEngineRuleWidth);
  PrintEngineModel(port);
  const EnabledLogs enabled = BuildEnableLogsList();
  for (const TolvaLogTableEntry& log : table) {
    if (!FindEntryInEnabledLogList(enabled, log.name, log.id)) continue;
    PrintRule(kEngineRuleWidth);
    PrintField("Log ID", std::to_string(log.id), kListLabelWidth);
    PrintField("Log Name", log.name, kListLabelWidth);
    PrintField("Number of Entries", std::to_string(log.entry_count), kListLabelWidth);
  }
}

int ListTolvaLogEntryLayOut(const DeviceRecord* port) {
  if (!port) return kTolvaLogLayoutFailed;
  TolvaLogTable table;
  const int status = GetTolvaLogEntryLayout(*port, table);
  if (status == kOk) PrintTolvaLogTableList(*port, table);
  return status;
}

int PrintSpecificLogData(const TolvaLogTable& table, ByteView data, int id) {
  if (const int status = CheckLog(table, data, id)) return status;
  const TolvaLogTableEntry& log = *FindLogEntryInTolvaLogTableList(table, id);
  PrintEngineHeading(Format("LogID=%d LogName=%s", id, ShownText(log.name).c_str()), kLogRuleWidth);
  const Ring ring = {log.entry_count, log.entry_size, data.U16(0).value_or(0)};
  if (!PrintRing(data.Clip(kHeaderSize), ring)) vumoPrint("No data");
  return kOk;
}

int XML_EmitPrintSpecificLogData(const DeviceRecord& port, const TolvaLogTable& table,
                                 ByteView data, int id, xml::Framing framing) {
  const int status = CheckLog(table, data, id);
  if (status != kOk && !framing.document) return status;

  xml::Document document(framing.document);
  if (framing.adapter) XML_EmitHBAHeaderFooter(&port, true, false);
  if (status == kOk) {
    EmitLog(*FindLogEntryInTolvaLogTableList(table, id), data);
  } else {
    document.Fail(status == kTolvaNoLogData ? "No Data!" : UnknownLogText(id) + "!");
  }
  // This repeats the identity line.
  if (framing.adapter) XML_EmitHBAHeaderFooter(&port, false, true);
  return status;
}

int PrintTolvaLogDataPerLogID(const DeviceRecord& port, const TolvaLogTable& table, int id,
                              xml::Framing framing) {
  const TolvaReply reply = GetTolvaInfo(port, zdm::kTolvaLog, id);
  if (reply.status != kOk) {
    return ReportFailedRequest(
        reply, kTolvaLogReadFailed,
        Format("Error getting log data (Log ID %d) of selected FCoE engine", id), port);
  }
  if (const int status = CheckLog(table, reply.data, id)) {
    return status == kTolvaUnknownLog ? ReportUnknownLog(port, id)
                                      : ReportFailure(status, "No Data");
  }
  if (!output.bXmlOutPut) return PrintSpecificLogData(table, reply.data, id);
  const xml::PortDocument document(&port, framing);
  return XML_EmitPrintSpecificLogData(port, table, reply.data, id, xml::kBodyOnly);
}

int DisplayTolvaLogDataPerLogID(const DeviceRecord* port, int id, xml::Framing framing) {
  if (!port) return ReportEngineNotFound();
  TolvaLogTable table;
  if (const int status = GetTolvaLogEntryLayout(*port, table)) return status;
  if (!FindEntryInEnabledLogList(BuildEnableLogsList(), std::nullopt, id)) {
    return ReportUnknownLog(*port, id);
  }
  return PrintTolvaLogDataPerLogID(*port, table, id, framing);
}

}  // namespace kavu
