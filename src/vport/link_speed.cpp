#include "vport/link_speed.h"

#include "adapter/alias.h"
#include "adapter/feature_support.h"
#include "adapter/retry.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/scope_guard.h"
#include "inventory/beacon_targets.h"
#include "inventory/board_type.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "xml/adapter_element.h"
#include "zdm/link_speed.h"

namespace kavu {
namespace {

constexpr uint32_t kOwnPort = 0;
constexpr uint32_t kUnselectedTargetCode = zdm::kSpeed4G;
constexpr unsigned kRateBeforeAnyTarget = 8;

constexpr RetryPolicy kBusyRetries = {
    .tries = 10, .pause_seconds = 5, .retried = [](zdm::Status status) {
      return status == zdm::kAdapterBusy;
    }};

struct ChipLimit {
  ChipType chip;
  uint32_t highest;
  bool has_10g = true;
};
constexpr ChipLimit kChipLimits[] = {
    {kChip2422, zdm::kSpeed4G},         {kChip2432, zdm::kSpeed4G},
    {kChip8432, zdm::kSpeed4G},         {kChip2532, zdm::kSpeed8G},
    {kChip8001, zdm::kSpeed10G},        {kChip8021, zdm::kSpeed10G},
    {kChipPavon, zdm::kSpeed10G},       {kChip8031, zdm::kSpeed16G, false},
    {kChip2031, zdm::kSpeed16G, false}, {kChipFenno, zdm::kSpeed32G, false},
    {kChipZolt, zdm::kSpeed64G, false},
};

bool HasLinkSpeeds(const DeviceRecord& port) { return port.chip_type() >= kChip2422; }

bool ChipTakes(const DeviceRecord& port, uint32_t code) {
  const ChipLimit* limit =
      FindFirst(kChipLimits, [&](const ChipLimit& row) { return row.chip == port.chip_type(); });
  if (!limit) return HasLinkSpeeds(port);
  return code <= limit->highest && (limit->has_10g || code != zdm::kSpeed10G);
}

// Not every board with the fastest chip reaches that chip's speed.
bool PortTakes(const DeviceRecord& port, uint32_t code) {
  if (!ChipTakes(port, code)) return false;
  return port.chip_type() != kChipZolt || code <= zdm::kSpeed32G ||
         GetSupportedDataRateSetting(port, kDataRate64Gb);
}

// In Gb/s; 0 for a code that is none.
unsigned RateOf(uint32_t code) {
  constexpr std::pair<uint32_t, unsigned> kRates[] = {{0x1, 1},   {0x2, 2},   {0x3, 3},
                                                      {0x4, 4},   {0x8, 8},   {0x10, 10},
                                                      {0x16, 16}, {0x32, 32}, {0x64, 64}};
  const auto* rate = FindFirst(kRates, [&](const auto& row) { return row.first == code; });
  return rate ? rate->second : 0;
}

// XML has no lines on single targets.
void Say(const std::string& line) {
  if (!output.bXmlOutPut) vumoPrint("%s", line.c_str());
}

std::string UnsupportedForTarget(const DeviceRecord& port, const TargetRecord& target,
                                 unsigned shown) {
  return Format("Unsupported ptLVQ setting (%u Gbps) for target %s (HBA %u)!", shown,
                ColonHex(target.wwpn()).c_str(), port.instance);
}

std::string UnsupportedForAll(const DeviceRecord& port, uint32_t code) {
  return Format("Unsupported ptLVQ setting (%u Gbps) for all target(s) on this HBA %u)!", code,
                port.instance);
}

std::string ResultLine(const DeviceRecord& port, const TargetRecord& target, unsigned rate,
                       int result, Held held) {
  if (result == kLinkSpeedRefused) return UnsupportedForTarget(port, target, rate);
  const std::string name = ColonHex(target.wwpn());
  if (result != 0 && result != kLinkSpeedNotSaved) {
    return WithInForce(
               Failure(result, "Failed to apply new ptLVQ setting (%u Gbps) to target %s (HBA %u)!",
                       rate, name.c_str(), port.instance),
               HeldText(held))
        .message;
  }
  return Format("New ptLVQ setting (%u Gbps) has been applied to target %s (HBA  %u).%s", rate,
                name.c_str(), port.instance,
                result == 0 ? ""
                            : " Warning: Configuration will be lost upon reboot since data was not "
                              "succesfully written to config file!");
}

// What has become of one port's targets.
struct Progress {
  bool any_chosen = false;
  int failure = 0;         // the last result with which a target kept its old speed
  bool not_saved = false;  // a target took its speed, but the files did not
  unsigned last_rate = kRateBeforeAnyTarget;
  // The lines of the targets that failed, which XML names in its message since it has no lines.
  std::string failed_targets;

  // A target that failed fails the port, as does a speed that was not stored.
  int Result() const { return failure != 0 ? failure : not_saved ? kLinkSpeedNotSaved : 0; }
  void Note(const std::string& line) { failed_targets += " " + line; }
};

// Sets the speeds of all targets, or of those in the selection list. A speed that the port cannot
// have ends the walk.
Progress SetTargets(const DeviceRecord& port, bool all) {
  Progress progress;
  for (const TargetRecord& target : port.targets()) {
    const BeaconTargetEntry* entry = FindDeviceInFlashDeviceBeaconList(target.wwpn());
    if (!entry && !all) continue;
    if (!entry) entry = FindTargetInBeaconList({});
    const uint32_t code = entry ? entry->request_value : kUnselectedTargetCode;
    progress.any_chosen = true;
    if (!(all ? ChipTakes(port, code) : PortTakes(port, code))) {
      const std::string line = !all && port.chip_type() == kChipZolt
                                   ? UnsupportedForTarget(port, target, code)
                                   : UnsupportedForAll(port, code);
      Say(line);
      progress.Note(line);
      progress.failure = kLinkSpeedRefused;
      break;
    }
    Held held = Held::kUnsaid;
    const int result = SetFCTargetPTLVQ(port, target, code, &held);
    progress.last_rate = RateOf(code);
    if (result != 0 && result != kLinkSpeedNotSaved) progress.failure = result;
    progress.not_saved |= result == kLinkSpeedNotSaved;
    const std::string line = ResultLine(port, target, progress.last_rate, result, held);
    Say(line);
    if (result != 0) progress.Note(line);
  }
  return progress;
}

// What XML says in place of the lines.
Outcome Summary(const DeviceRecord& port, const Progress& progress) {
  if (progress.Result() == 0) return {};
  Outcome summary =
      Failure(kLinkSpeedNotSaved,
              "Unable to apply new ptLVQ setting (%u Gbps) to all targets on this HBA %u)!",
              progress.last_rate, port.instance);
  summary.message += progress.failed_targets;
  return summary;
}

std::optional<Outcome> Unsuitable(const DeviceRecord& port, const std::string& model) {
  if (isVirtualPortHBA(port)) {
    return Failure(kVirtualPortRefused, "Ignored virtual HBA (%s)!", ColonHex(port.wwpn()).c_str());
  }
  if (IsConvergedOnly(port)) return NotSupportedOn(port, kModelUnsupported);
  if (HasLinkSpeeds(port)) return std::nullopt;
  return Failure(kLinkSpeedUnavailable,
                 "Target link speed (ptLVQ) option is unsupported with current HBA %u (%s)!",
                 port.instance, model.c_str());
}

int SetAllTargets(const DeviceRecord& port) {
  const bool xml = output.bXmlOutPut;
  xml::PortDocument document(&port, {.document = xml, .adapter = xml});
  std::optional<Outcome> end = Unsuitable(port, DisplayModel(port));
  if (!end && port.targets().empty()) end = NoTargetsOn(port, kAdapterNotFound);
  if (end) {
    Say(end->message);
  } else {
    const Progress progress = SetTargets(port, true);
    if (!xml) return progress.Result();
    end = Summary(port, progress);
  }
  document.SetStatus(XmlStatusOf(*end));
  return end->result;
}

}  // namespace

bool IsConvergedOnly(const DeviceRecord& port) { return isR7NHBA(port) || isPavonHBA(port); }

int GetFCTargetPTLVQ(const DeviceRecord& port, const TargetRecord& target, uint32_t& code) {
  const zdm::PortAddress address{.id = target.wwpn()};
  return ZDGetTargetTLVQLinkSpeed(port.handle, kOwnPort, &address, &code);
}

int GetFCTargetLinkSpeed(const DeviceRecord& port, const TargetRecord& target, uint32_t& code) {
  if (!HasLinkSpeeds(port)) {
    Trace("GetFCTargetLinkSpeed: ptLVQ not supported with HBA instance %d - %s", port.instance,
          port.model().c_str());
    code = 0;
    return kLinkSpeedChipTooOld;
  }
  uint32_t read = 0;
  const zdm::Status status = CallWithRetries(
      kBusyRetries, [&] { return GetFCTargetPTLVQ(port, target, read); },
      [&](zdm::Status) { Trace("GetFCTargetLinkSpeed: HBA instance %d is busy", port.instance); });
  if (status == zdm::kAdapterBusy) return status;
  code = status == zdm::kOk ? read : 0;
  return status == zdm::kOk ? 0 : kLinkSpeedFailed;
}

int GetFCTargetLinkSpeed(const DeviceRecord* port, const Wwn& wwpn, uint32_t& code) {
  if (!port) return kLinkSpeedFailed;
  if (const TargetRecord* target = FindTargetInTargetListByWWPN(*port, wwpn)) {
    return GetFCTargetLinkSpeed(*port, *target, code);
  }
  code = 0;
  return HasLinkSpeeds(*port) ? kLinkSpeedUnavailable : kLinkSpeedChipTooOld;
}

int SetFCTargetPTLVQ(const DeviceRecord& port, const TargetRecord& target, uint32_t code,
                     Held* held) {
  if (!PortTakes(port, code)) return kLinkSpeedRefused;
  const zdm::PortAddress address{.id = target.wwpn()};
  const zdm::Status status = ZDSetTargetTLVQLinkSpeed(port.handle, kOwnPort, 1, &address, code);
  Trace("SetFCTargetPTLVQ: ZDSetTargetTLVQLinkSpeed returns 0x%x (%s)", status,
        ZDGetErrorString(status));
  if (status != zdm::kOk) {
    // The files keep what they had; the words say what the adapter holds.
    uint32_t now = 0;
    const bool read = GetFCTargetPTLVQ(port, target, now) == zdm::kOk;
    if (held) *held = HeldByReadBack(read ? std::optional(now == code) : std::nullopt);
    return kLinkSpeedFailed;
  }

  const std::string key = CoreBuildptLVQKey(port.wwpn(), target.wwpn());
  const std::string value = std::to_string(code);
  const PreferenceChange global = ChangedPreferenceText(DRELGetGlobalAliasFileName(), key, value);
  const PreferenceChange own = ChangedPreferenceText(DRELGetAliasFileName(), key, value);
  if (global.result == 0 && own.result == 0 &&
      ReplaceAliasFiles(global.text, own.text, false) == 0) {
    return 0;
  }
  DRELLogMessage(kLogError, "SetFCTargetPTLVQ: Unable to save ptLVQ value to config file!");
  return kLinkSpeedNotSaved;
}

int SetFCTargetLinkSpeedSelectedTargets(const DeviceRecord* port) {
  const ScopeGuard drop_selection(FreeBeaconTargetList);
  if (!port) return ReportNoAdapters();
  if (const auto refusal = Unsuitable(*port, port->model())) return Report(*refusal);
  const Progress progress = SetTargets(*port, false);
  if (!progress.any_chosen) {
    return ReportFailure(
        kLinkSpeedTargetUnknown,
        "Configuration aborted. Unable to find specified target(s) on this HBA %u)!",
        port->instance);
  }
  return output.bXmlOutPut ? Report(Summary(*port, progress)) : progress.Result();
}

int SetFCTargetLinkSpeedAllTargets(const DeviceRecord* port) {
  const ScopeGuard drop_selection(FreeBeaconTargetList);
  return port ? SetAllTargets(*port) : ReportAdapterNotFound();
}

int SetFCTargetLinkSpeedAllTargetsAllHBAs() {
  const ScopeGuard drop_selection(FreeBeaconTargetList);
  const size_t port_count = GetMyDeviceList().size();
  if (port_count == 0) return ReportNoAdapters();
  xml::Document document(output.bXmlOutPut);
  int completed = 0;
  // A port that failed fails the command, whatever the next ones give; one that could not be
  // read is named and fails it too. Under -x the document has one status, which carries theirs.
  const WalkResult walked = WalkReportPorts({}, [&](const DeviceRecord& port) {
    if (isVirtualPortHBA(port) || IsConvergedOnly(port)) {
      Report(NotSupportedOn(port, kModelUnsupported));
      return kOk;
    }
    const int result = SetAllTargets(port);
    if (result == 0) ++completed;
    return result;
  });
  const int failure = walked.result;
  document.SetStatus({.reboot = 1});
  if (!output.bXmlOutPut || failure == 0) return failure;

  Outcome outcome = Failure(
      completed > 0 ? kLinkSpeedNotSaved : failure,
      "Failed to apply new ptLVQ setting to all available targets (%d of %u HBA completed)!",
      completed, static_cast<unsigned>(port_count));
  outcome.message = WithFailures(outcome.message, walked);
  document.SetStatus(XmlStatusOf(WithReboot(outcome, completed > 0)));
  return outcome.result;
}

}  // namespace kavu
