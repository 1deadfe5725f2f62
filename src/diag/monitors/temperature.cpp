/*
 * Reads board temperatures, judges them against the two alarm settings and shows them, either as a
 * repeating monitor or as a single reading. The monitors for one port and for all ports differ
 * only in the function they hand to WatchTemperature, which calls it once a pass and sends the
 * resulting list to the log and the screen. Failures travel a second way, through PortReadings,
 * whose End supplies the monitor's result. The alarms, the schedule and the log setting come from
 * UserHBAStatTable, which the statistics monitor shares.
 */
#include "diag/monitors/temperature.h"

#include "diag/monitors/csv_log.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/monitor_status.h"
#include "diag/monitors/settings.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "report/value_text.h"

namespace kavu {
namespace {

// An entry starts with this reading, so one whose sensor is not asked already counts as unread.
constexpr AsicBoardTemperature kNotRead = {.state = kTemperatureUnknown,
                                           .status = kTemperatureNotRead};

// The XML list below is cut from the front of this table, so the good, too low and too high rows
// must stay first and a new failure state belongs after them.
constexpr CodeText kStateTexts[] = {
    {kTemperatureGood, "Good"},
    {kTemperatureTooLow, "Error (Below Min Threshold Value)"},
    {kTemperatureTooHigh, "Error (Exceeded Max Threshold Value)"},
    {kTemperatureNoMailbox, "Error (Fw mailbox unsupported)"},
    {kTemperatureMailboxError, "Error (Fw mailbox failed)"},
    {kTemperatureShortBuffer, "Error (Buffer too small)"},
    {kTemperatureUnknown, "Error (Unable to read temperature)"},
};
// XML tells no failure from another.
constexpr auto kXmlStateTexts = std::span(kStateTexts).first(kTemperatureTooHigh + 1);

// With the XML texts, a mailbox or read failure finds no row and becomes "Error (Unknown)".
const char* StateText(uint16_t state, std::span<const CodeText> texts = kStateTexts) {
  return TextOf(texts, state, "Error (Unknown)");
}

// A reading that was not taken has no degrees to show, only its status says why.
std::string Degrees(const AsicBoardTemperature& reading, bool with_fraction) {
  // A reading of 45 with fraction 5 gives "45", or "45.5" with the fraction.
  if (reading.status != kOk) return "Unknown";
  if (!with_fraction) return std::to_string(reading.temperature);
  return Format("%d.%d", reading.temperature, reading.fraction);
}

// The dashes set the column widths (11, 9, 13, 7, 12 and 19) that
// DisplayMonitoringHBATemperatureResults repeats in its format.
std::string Heading() {
  const std::string rule(kShortcutRuleWidth, '-');
  return Format(
      "HBA Board Thermal Temperature\n%s\n"
      "General keyboard shortcuts:\n      <Enter>    - Cancel the current task\n%s\n"
      "Time        HBA Model Serial Number Temp(C) Threshold(C) Status\n"
      "----------- --------- ------------- ------- ------------ -------------------",
      rule.c_str(), rule.c_str());
}

// Decides both whether the monitor asks the sensor and whether an unread port counts as a failure.
// The single reading doesn't use it: it tries every chip from kChip2532 up.
bool HasMonitorReading(const DeviceRecord& port) {
  return port.chip_type() >= kChip8030 || (port.chip_type() == kChip2532 && isTavroHBA(port));
}

// Both alarms are themselves good values: with 5 and 100, readings of 5 and 100 are good, 4 is too
// low and 101 too high. The fraction is ignored. The high alarm is compared first, so it wins when
// a reading breaks both.
TemperatureState Judge(const BoardTemperatureEntry& entry) {
  switch (entry.reading.status) {
    case kOk:
      if (entry.reading.temperature > entry.high_alarm) return kTemperatureTooHigh;
      return entry.reading.temperature < entry.low_alarm ? kTemperatureTooLow : kTemperatureGood;
    case kTemperatureMailboxUnsupported:
      return kTemperatureNoMailbox;
    case kTemperatureMailboxFailed:
      return kTemperatureMailboxError;
    case kTemperatureBufferTooSmall:
      return kTemperatureShortBuffer;
    default:
      return kTemperatureUnknown;
  }
}

BoardTemperatureEntry Poll(DeviceRecord& port) {
  const BoardTemperatureEntry entry = GetAdapterOnChipThermalTemperature(port);
  // GetHBAStatistics uses this same field and waits when it equals the current second.
  port.LastPollTime = static_cast<uint32_t>(CurrentTime());
  return entry;
}

// `log`, or empty, without a message, when it cannot be opened.
std::string StartLog(const std::string& log) {
  // Append mode keeps what an earlier run wrote. The setting is replaced only after the file has
  // opened, so a failed open leaves it as it was.
  if (!OpenFile(log, "a")) return "";
  AddUserDataForHBAStatistics(kLogToFile, log, kStatisticsRows);
  AppendToLog(log,
              "#Monitoring HBA ASIC Temperature\n"
              "Time,HBA Model,Serial Number,Temp(C),Threshold(C),Status\n");
  return log;
}

// `readings`: of the ports the monitor watches; it fails for a port whose reading failed.
int WatchTemperature(const std::optional<std::string>& log_word,
                     const std::function<BoardTemperatureList()>& read,
                     const PortReadings* readings = nullptr) {
  // Three cases part here. Without a word there is no log and no failure; a word that gives no
  // name fails the monitor at its end; a name whose file doesn't open leaves `log` empty, and the
  // monitor runs on without reporting it.
  const std::optional<std::string> named = log_word ? TimedLogName(*log_word) : std::nullopt;
  const std::string log = named ? StartLog(*named) : "";
  const auto pass = [&] {
    const BoardTemperatureList list = read();
    if (!log.empty()) ExportAllHbaTemperatureToCsvFile(list, log);
    if (!output.bXmlOutPut) DisplayMonitoringHBATemperatureResults(list);
    return Next::kGoOn;
  };
  RunMonitor(
      {.schedule = ReadSchedule(UserHBAStatTable), .pause = Pause::kNotAfterLast, .pass = pass});
  // The readings have no XML form, so in XML mode the monitor writes only its log.
  if (!output.bXmlOutPut) PrintBlankLine();
  std::optional<Outcome> unnamed_log;
  if (log_word && !named) {
    unnamed_log = Failure(kNoLogFileName, "%s", NoLogNameText(*log_word).c_str());
  }
  // The log failure goes through End so that it comes after those of the ports.
  if (readings) return readings->End(unnamed_log);
  return unnamed_log ? Report(*unnamed_log) : kOk;
}

// What the one reading says when it failed.
Outcome UnreadTemperature(const DeviceRecord& port, int status) {
  // Other results find no row and add nothing, which leaves "Unable to read current temperature of
  // HBA instance ...".
  static constexpr CodeText kCauses[] = {
      {kTemperatureMailboxFailed, " (Fw mailbox failed)"},
      {kTemperatureMailboxUnsupported, " (Fw mailbox unsupported)"}};
  return Failure(status, "Unable to read current temperature%s of HBA instance %u (%s)!",
                 TextOf(kCauses, status, ""), port.instance, DisplayModel(port).c_str());
}

// A chip without a reading has nothing to show, which is no failure.
Outcome ReadingFailure(const DeviceRecord& port, const BoardTemperatureEntry& entry) {
  // The entry keeps its unread status either way, so the screen still has a row with "Unknown" for
  // a chip without a reading.
  if (!HasMonitorReading(port) || entry.reading.status == kOk) return {};
  return UnreadTemperature(port, entry.reading.status);
}

Outcome ReadCurrentTemperature(const DeviceRecord& port) {
  const std::string name = Format("%u (%s)", port.instance, DisplayModel(port).c_str());
  AsicBoardTemperature reading;
  // Chips below kChip2532 are refused without a call to the adapter.
  const int result = port.chip_type() < kChip2532 ? kModelUnsupported
                                                  : GetAdapterAsicBoardTemperature(port, reading);
  if (result == kOk) {
    // The multiplication has to come before the division, as 9 / 5 alone is 1 in integers. 45 C
    // gives 405 / 5 + 32 = 113 F, and 47 C gives 116, the remainder being dropped.
    Trace("Current temperature of HBA instance %s is %d F", name.c_str(),
          reading.temperature * 9 / 5 + 32);
    return Success(kOk, "Current temperature of HBA instance %s is %d C", name.c_str(),
                   reading.temperature);
  }
  if (result == kModelUnsupported) {
    return Failure(result, "Operation is not supported with current HBA %s!", name.c_str());
  }
  return UnreadTemperature(port, result);
}

}  // namespace

BoardTemperatureEntry GetAdapterOnChipThermalTemperature(const DeviceRecord& port) {
  // The alarms are looked up for every reading and kept in the entry, so a row shows the threshold
  // it was judged by.
  BoardTemperatureEntry entry = {
      .reading = kNotRead,
      .low_alarm = static_cast<uint16_t>(UserHBAStatTable.Number(kLowAlarm)),
      .high_alarm = static_cast<uint16_t>(UserHBAStatTable.Number(kHiAlarm)),
      .time = ClockTimeText(),
      .model = port.model(),
      .serial_number = ShownText(SerialNumberOf(port)),
      .wwpn = port.wwpn()};
  if (HasMonitorReading(port)) ReadTemperatureSensor(port, entry.reading);
  // Judging comes last, because it needs the final status and both alarms. It replaces the state
  // that kNotRead put there.
  entry.reading.state = Judge(entry);
  return entry;
}

// The list holds exactly one entry, which StartMonitoringAdapterTemperaturel relies on when it
// takes the front.
BoardTemperatureList ReadAdapterTemperature(DeviceRecord& port) {
  BoardTemperatureEntry entry = Poll(port);
  entry.time = CoreGetTimestamp(Timestamp::kTime);
  return {entry};
}

BoardTemperatureList ReadTemperatureAllAdapters(PortReadings& readings) {
  BoardTemperatureList list;
  // Without any device the pass still shows one row, marked unread and with no model or serial
  // number. It isn't noted in `readings`, so it doesn't fail the monitor.
  if (GetMyDeviceList().empty()) return {{.reading = kNotRead}};
  readings.Pass({.once_per_adapter = true}, [&](DeviceRecord& port) {
    // The row is added whether or not the reading worked. The reference from emplace_back is used
    // only within this call, before the list can grow again and move its entries.
    return ReadingFailure(port, list.emplace_back(Poll(port)));
  });
  return list;
}

int StartMonitoringAdapterTemperaturel(DeviceRecord* port) {
  if (!port) {
    vumoPrint(kAdapterNotFoundText);
    return kAdapterNotFound;
  }
  // The row shows why a reading failed; the monitor then fails with it.
  PortReadings readings;
  // The lambda runs once a pass and adds to the same `readings`, which must therefore live until
  // WatchTemperature returns.
  const auto read = [&] {
    BoardTemperatureList list = ReadAdapterTemperature(*port);
    readings.Take(ReadingFailure(*port, list.front()));
    return list;
  };
  return WatchTemperature(LogWord(UserHBAStatTable), read, &readings);
}

// Here the log's name may have blanks.
int StartMonitoringTemperatureForAllHBAs() {
  // LogToFile is a row of this table, so Text has a value to dereference. One that doesn't name a
  // log is dropped, which means no log and no failure.
  std::optional<std::string> name = UserHBAStatTable.Text(kLogToFile);
  if (!NamesLog(*name)) name.reset();
  PortReadings readings;
  return WatchTemperature(
      name, [&] { return ReadTemperatureAllAdapters(readings); }, &readings);
}

int CreateThreadForHBAGetBoardTemp() {
  return RunMonitorThread(__func__, StartMonitoringTemperatureForAllHBAs);
}

// On the screen the outcome is reported either way. In XML mode an unframed call writes nothing
// and gives only the result, which leaves the status to the caller.
int DisplayAdapterBoardTemperatureInfo(const DeviceRecord& port, bool framed) {
  const Outcome outcome = ReadCurrentTemperature(port);
  if (!output.bXmlOutPut) return Report(outcome);
  // The document is a temporary that ends with this statement, so it encloses just the one status.
  if (framed) xml::PortDocument(&port).SetStatus(XmlStatusOf(outcome));
  return outcome.result;
}

void DisplayMonitoringHBATemperatureResults(const BoardTemperatureList& list) {
  // The heading is one string with line breaks and is printed line by line, again for each pass.
  for (const std::string& line : SplitFields(Heading(), '\n')) vumoPrint("%s", line.c_str());
  for (const BoardTemperatureEntry& entry : list) {
    // The threshold column shows the high alarm alone, even when the status says that the reading
    // is below the low one.
    vumoPrint("%11s %9s %13s %7s %12d %19s", entry.time.c_str(), entry.model.c_str(),
              entry.serial_number.c_str(), Degrees(entry.reading, false).c_str(), entry.high_alarm,
              StateText(entry.reading.state));
  }
}

// The rows of a pass are gathered first and appended in one write. Their fields must follow the
// column line that StartLog puts in the file.
void ExportAllHbaTemperatureToCsvFile(const BoardTemperatureList& list, const std::string& path) {
  std::string rows;
  for (const BoardTemperatureEntry& entry : list) {
    rows += Format("%s,%s,%s,%s,%d,%s\n", entry.time.c_str(), entry.model.c_str(),
                   entry.serial_number.c_str(), Degrees(entry.reading, false).c_str(),
                   entry.high_alarm, StateText(entry.reading.state));
  }
  AppendToLog(path, rows);
}

void SaveAdapterOnChipThermalTemperatureToFile(const BoardTemperatureEntry& entry,
                                               std::FILE* stream) {
  // A null stream means standard output. The column line is repeated with every entry, and the
  // stream is left open for its owner.
  std::fprintf(stream ? stream : stdout, "WWPN,Temperature,Time\n%s,%s,%s\n",
               ColonHex(entry.wwpn).c_str(), Degrees(entry.reading, true).c_str(),
               entry.time.c_str());
}

int XML_EmitHBAThermalTempInfo(const DeviceRecord* port, const BoardTemperatureEntry& entry,
                               xml::Framing framing) {
  // Without a port there is nothing to build a port document from, so a bare failure status is
  // written, with the framing the caller asked for.
  if (!port) {
    XML_EmitStatusMessage(xml::kStatusFailed, kNoAdaptersText, 0, framing.document,
                          framing.adapter);
    return kAdapterNotFound;
  }
  const xml::PortDocument document(port, framing);
  xml::Element element("Statistics");
  element.Add("PortID", ColonHex(port->port_id()));
  element.Add("TimeStamp", entry.time);
  element.Add("Temperature", Degrees(entry.reading, true));
  element.Add("Status", StateText(entry.reading.state, kXmlStateTexts));
  // The element is written for a failed reading too, with "Unknown" as its temperature; the result
  // tells the caller which failure it was.
  return entry.reading.status;
}

void PrintCongestionMonitoringSectionFieldNames() {
  std::printf("%s\n%s\n", std::string(kShortcutRuleWidth, '-').c_str(), Heading().c_str());
}

}  // namespace kavu
