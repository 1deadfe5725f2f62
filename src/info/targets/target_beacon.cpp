#include "info/targets/target_beacon.h"

#include <optional>
#include <string>
#include <vector>

#include "diag/stop_control.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/terminal.h"
#include "frame/text.h"
#include "info/targets/beacon_settings.h"
#include "inventory/beacon_targets.h"
#include "inventory/targets.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "xml/adapter_element.h"
#include "zdm/scsi.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr char kBeaconOnText[] = "On - Active  ";

// A target's BeaconState, and what QueryTargetBeaconStatus returns.
constexpr int kTargetBeaconOff = 0;
constexpr int kTargetBeaconOn = 1;
constexpr int kTargetBeaconUnknown = 2;

constexpr unsigned kEndless = 0;
constexpr unsigned kCyclesOfOtherModes = 6;
constexpr unsigned kClosingPauseSeconds = 3;

struct Mode {
  const char* word;
  unsigned cycles;
};
constexpr Mode kModes[] = {{"0", kEndless}, {"1", kEndless}, {"On", 12}, {"Preset", 12}};

const Mode* FindMode(std::string_view word) {
  return FindFirst(kModes, [&](const Mode& mode) { return SameWord(word, mode.word); });
}

// The asterisk that blinks on the console.
struct {
  int LEDCounter = 0;
  const char* text = "";
} indicator;

void UpdateBeaconLED() {
  constexpr int kLastCount = 11;
  if (++indicator.LEDCounter > kLastCount) indicator.LEDCounter = 0;
  indicator.text = indicator.LEDCounter % 2 == 0 ? "\b " : "\b*";
}

void PrintTargetBeaconActiveResult(int status) {
  if (status == kOk && !output.bXmlOutPut) vumoDiagnosticsPrint("%s", indicator.text);
}

zdm::Status SendInquiryTo(const DeviceRecord& port, const Wwn& target) {
  constexpr size_t kSenseSize = 80;
  const zdm::PortAddress address{.id = target};
  InquiryData data;
  std::array<uint8_t, kSenseSize> sense{};
  const zdm::Status status =
      ZDSendScsiInquiryCmdFC(port.handle, &address, &data, sizeof data, sense.data(), sense.size());
  if (status != zdm::kOk) Trace("SetTargetBeaconOn: Error retrieving SCSI inquiry data\n");
  return status;
}

BeaconTargetEntry* MatchEntry(const TargetRecord& target) {
  for (BeaconTargetEntry& entry : GetBeaconTargetList()) {
    const std::string name = ColonHex(entry.target_wwpn);
    Trace("UpdateTargetBeaconControlFlag: Entry %3d Target WWPN :%s Request: %s", entry.number,
          name.c_str(), entry.request.c_str());
    if (entry.target_wwpn != target.wwpn()) continue;
    Trace("UpdateTargetBeaconControlFlag:Matched entry %3d Target WWPN :%s Request: %s",
          entry.number, name.c_str(), entry.request.c_str());
    return &entry;
  }
  return nullptr;
}

bool HasTarget(const DeviceRecord& port, const BeaconTargetEntry& entry) {
  return FindTargetInTargetListByWWPN(port, entry.target_wwpn) != nullptr;
}

// Only the targets that the port has may blink; each other one asked for is not found.
void PrintHeading(DeviceRecord& port) {
  constexpr size_t kWidth = 50;
  PrintHBAHeader(port);
  vumoPrint("Target Beacon ");
  PrintRule(kWidth);
  vumoPrint("Press <Enter> to abort");
  PrintRule(kWidth);
  vumoPrint("Device Port Name           Beacon Status");
  vumoPrint("------------------------   -------------");
  for (const BeaconTargetEntry& entry : GetBeaconTargetList()) {
    if (HasTarget(port, entry))
      vumoPrint("%s    %s", ColonHex(entry.target_wwpn).c_str(), kBeaconOnText);
  }
}

// One cycle: its first failure, and the targets that did not answer.
struct Round {
  zdm::Status status = zdm::kOk;
  std::vector<Wwn> unanswered;
};

Round FlashRound(const DeviceRecord& port) {
  Round round;
  for (const BeaconTargetEntry& entry : GetBeaconTargetList()) {
    const zdm::Status status = SendInquiryTo(port, entry.target_wwpn);
    if (status == zdm::kOk) continue;
    if (round.status == zdm::kOk) round.status = status;
    round.unanswered.push_back(entry.target_wwpn);
  }
  return round;
}

// Why not every target asked for blinked: the run, then each target of the last cycle that the
// port does not have, or that did not answer.
std::vector<std::string> FailureLines(const DeviceRecord& port, const Round& last) {
  std::vector<std::string> lines = {
      Format("Unable to flash the beacon of every target of HBA %u!", port.instance)};
  for (const Wwn& name : last.unanswered) {
    lines.push_back(FindTargetInTargetListByWWPN(port, name)
                        ? Format("Unable to flash the beacon of Target %s (HBA %u)!",
                                 ColonHex(name).c_str(), port.instance)
                        : NoSuchTarget(name).message);
  }
  return lines;
}

// Null when no log is wanted or it cannot be had. Nothing is ever written to it.
File OpenLog() {
  constexpr size_t kMaxNameLength = 255;
  std::string setting;
  GetTargetBeaconUserConfig("LF", setting);
  const std::vector<std::string> words = Split(setting, " \t\n");
  if (words.empty() || SameWord(words.front(), kNotAvailable)) return nullptr;

  std::string name = Cut(words.front(), kMaxNameLength);
  if (!HasExtension(name, "csv")) name += Contains(name, ".") ? "csv" : ".csv";
  File log = OpenFile(name, "w+");
  if (!log && !output.bXmlOutPut) vumoPrint("Unable to open log file (%s)!", name.c_str());
  return log;
}

struct Run {
  Round last;
  unsigned iterations = 0;
};

Run RunCycles(const DeviceRecord& port) {
  std::string setting;
  const int rate = GetTargetBeaconUserConfig("SR", setting);
  const unsigned interval = rate < 0 ? 1 : rate;
  GetTargetBeaconUserConfig("FC", setting);
  const Mode* const mode = FindMode(setting);
  const unsigned cycles = mode != nullptr ? mode->cycles : kCyclesOfOtherModes;
  const bool endless = cycles == kEndless;

  for (Run run;;) {
    run.last = FlashRound(port);
    PrintTargetBeaconActiveResult(run.last.status);
    const std::optional<int> key = PollKey(endless);
    const bool enter = key == '\n' || key == kInputEnded;
    if (enter && endless) return run;
    if (key && !enter) DiscardWaitingKeys();
    // The first two cycles of a counted run follow each other at once.
    if (!key && (endless || run.iterations > 0)) OSSSleep(interval);
    ++run.iterations;
    UpdateBeaconLED();
    if (enter || run.iterations == cycles) return run;
  }
}

int RunBeacon(DeviceRecord& port) {
  const std::time_t start = CurrentTime();
  xml::PortDocument document(&port, output.bXmlOutPut ? xml::kWholeDocument : xml::kBodyOnly);
  if (!output.bXmlOutPut) PrintHeading(port);
  File log = OpenLog();

  const Run run = RunCycles(port);
  // A target that did not answer is no device status to end with: it is said, with each target
  // that the port does not have, and fails the run.
  std::optional<Outcome> failure;
  if (run.last.status != zdm::kOk) {
    PortFailures told;
    for (const std::string& line : FailureLines(port, run.last)) {
      if (!output.bXmlOutPut) vumoPrint("%s%s", told.empty() ? "\n" : "", line.c_str());
      told.Add(line);
    }
    failure = Failure(kDeviceCallFailed, "%s", told.text().c_str());
    document.Fail(failure->message);
  }
  Trace("Finished %d iterations in %.0f second(s)...", run.iterations,
        std::difftime(CurrentTime(), start));
  if (log && !CloseFile(std::move(log))) return kBeaconLogNotClosed;
  return failure ? failure->result : kOk;
}

}  // namespace

int UpdateTargetBeaconControlFlag(const DeviceRecord& port) {
  if (port.targets().empty()) return Report(NoTargetsOn(port));
  bool matched = false;
  for (TargetRecord& target : port.targets()) {
    BeaconTargetEntry* const entry = MatchEntry(target);
    if (entry == nullptr) continue;
    matched = true;
    target.BeaconState = FindMode(entry->request) ? kTargetBeaconOn : kTargetBeaconOff;
    entry->target_wwnn = target.wwnn();
    entry->target_port_id = target.port_id();
    AddUserDataForTargetBeacon("FC", entry->request);
    AddUserDataForTargetBeacon("SR", "1");
  }
  if (!matched) {
    return ReportFailure(kNoDeviceSelected,
                         "Unable to complete command. No device have been selected (HBA %u)!",
                         port.instance);
  }
  if (!output.bXmlOutPut) PrintBlankLine();
  return kOk;
}

int StartQueryTargetBeacon(DeviceRecord* port) {
  if (get_terminfo() != 0) DRELLogMessage(kLogWarning, "Unable to get terminal attribute!");
  const int result = port != nullptr ? RunBeacon(*port) : ReportAdapterNotFound();

  vumoPrint("\n");
  if (port != nullptr) StartResetTargetBeacon(*port);
  FreeBeaconTargetList();
  OSSSleep(kClosingPauseSeconds);
  if (restore_terminfo() != 0) DRELLogMessage(kLogWarning, "Unable to restore terminal attribute!");
  RestoreLineInput();
  return result;
}

int CreateThreadForTargetBeacon(DeviceRecord& port) {
  int result = kOk;
  if (!RunOnWorkerThread(__func__, [&] { result = StartQueryTargetBeacon(&port); })) {
    return kDeviceCallFailed;
  }
  return result;
}

int FlashTargetLED(const DeviceRecord& port) { return FlashRound(port).status; }

int SetTargetBeaconOn(const DeviceRecord* port) {
  if (port == nullptr) {
    DRELLogMessage(kLogWarning, "GetStatData: Unable to locate specified adapter!\n");
    return kAdapterNotFound;
  }
  int result = kAdapterNotFound;
  for (const TargetRecord& target : port->targets()) {
    if (target.BeaconState != kTargetBeaconOn) continue;
    result = SendInquiryTo(*port, target.wwpn());
    if (result != zdm::kOk) break;
    UpdateBeaconLED();
  }
  return result;
}

int StartResetTargetBeacon(const DeviceRecord& port) {
  for (TargetRecord& target : port.targets()) {
    const std::string name = ColonHex(target.wwpn());
    Trace("StartResetTargetBeacon: Target WWPN %s", name.c_str());
    if (FindTargetInBeaconList(target.wwpn()) == nullptr) continue;
    Trace("StartResetTargetBeacon: Turn off beacon on target WWPN %s", name.c_str());
    if (target.BeaconState == kTargetBeaconOn) target.BeaconState = kTargetBeaconOff;
  }
  return kOk;
}

int QueryTargetBeaconStatus(const TargetRecord& target) {
  const std::string name = ColonHex(target.wwnn());
  if (!target.online()) {
    vumoPrint("Error: Device (%s) status is unknown!", name.c_str());
    return kTargetBeaconUnknown;
  }
  const bool on = target.BeaconState == kTargetBeaconOn;
  PrintField("Product Type", GetDeviceTypeStr(target));
  vumoPrint("Target (%s): Beacon %s", name.c_str(), on ? kBeaconOnText : "Off  ");
  return on ? kTargetBeaconOn : kTargetBeaconOff;
}

int DisplayTargetBeaconingSpecificHBA(const DeviceRecord& port) {
  constexpr size_t kTargetsPerPage = 5;
  if (port.targets().empty()) return Report(NoTargetsOn(port, kNoFabricDevices));
  int state = kTargetBeaconOff;
  size_t shown = 0;
  for (TargetRecord& target : port.targets()) {
    RefreshTargetProperty(port, target);
    state = QueryTargetBeaconStatus(target);
    if (++shown % kTargetsPerPage == 0) PauseInMenus();
  }
  const xml::Document status(output.bXmlOutPut);
  return state;
}

void PrintTargetInBeaconList(const DeviceRecord& port) {
  size_t count = 0;
  for (const TargetRecord& target : port.targets()) {
    if (target.BeaconState != kTargetBeaconOn) continue;
    // The indicator blinks at the end of the last line.
    const auto print = ++count < CountTargetInBeaconList() ? vumoPrint : vumoDiagnosticsPrint;
    print("%s  %s", ColonHex(target.wwpn()).c_str(), kBeaconOnText);
  }
}

}  // namespace kavu
