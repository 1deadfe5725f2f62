#include "vport/link_speed.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "adapter/alias.h"
#include "adapter/feature_support.h"
#include "adapter/retry.h"
#include "adapter/verified_write.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/scope_guard.h"
#include "frame/store_lock.h"
#include "frame/trusted_file.h"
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

// Of a target whose speed took, when the files could not be written.
constexpr char kNotSavedWarning[] =
    "Warning: Configuration will be lost upon reboot since data was not succesfully written to "
    "config file!";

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
  return Format("New ptLVQ setting (%u Gbps) has been applied to target %s (HBA  %u).%s%s", rate,
                name.c_str(), port.instance, result == 0 ? "" : " ",
                result == 0 ? "" : kNotSavedWarning);
}

// The speed toward a target as bytes, for the one put-back rule.
using SpeedBytes = std::array<uint8_t, sizeof(uint32_t)>;
SpeedBytes BytesOf(uint32_t code) {
  SpeedBytes bytes{};
  ByteWriter(bytes).PutU32(0, code);
  return bytes;
}

// Sets the speed and reads it back. One that the adapter holds otherwise than meant gets the speed
// read before back, verified as well. Prints nothing.
CheckedWrite WriteTargetSpeed(const DeviceRecord& port, const TargetRecord& target, uint32_t code) {
  const zdm::PortAddress address{.id = target.wwpn()};
  const ReadBackStep holds = [&](ByteView meant) {
    return CompareReadBack(meant, [&](ByteWriter into) {
      uint32_t now = 0;
      const zdm::Status status = GetFCTargetPTLVQ(port, target, now);
      into.PutU32(0, now);
      return status;
    });
  };
  const auto write = [&](ByteView bytes) {
    return VerifiedWrite(
        bytes,
        [&] {
          const zdm::Status status = ZDSetTargetTLVQLinkSpeed(port.handle, kOwnPort, 1, &address,
                                                              bytes.U32(0).value_or(0));
          Trace("SetFCTargetPTLVQ: ZDSetTargetTLVQLinkSpeed returns 0x%x (%s)", status,
                ZDGetErrorString(status));
          return status;
        },
        holds);
  };
  uint32_t old = 0;
  const bool old_read = GetFCTargetPTLVQ(port, target, old) == zdm::kOk;
  const SpeedBytes image = BytesOf(code);
  CheckedWrite done = {write(image)};
  if (done.damaged() && old_read) {
    const SpeedBytes previous = BytesOf(old);
    const zdm::Status put_back = write(previous);
    done.put_back = true;
    // A put-back that the adapter refused is read for what it left.
    const ReadBack found = IsHeld(put_back)                  ? ReadBack::kSame
                           : put_back == kWrittenNotVerified ? ReadBack::kUnreadable
                           : put_back == zdm::kCopyError     ? ReadBack::kDiffers
                                                             : holds(previous);
    done.restored = found == ReadBack::kSame;
    done.put_back_unverified = found == ReadBack::kUnreadable;
  } else if (!done.written()) {
    // A refusal is read back for what holds.
    const ReadBack found = holds(image);
    done.new_held = found == ReadBack::kSame;
    done.put_back_unverified = found == ReadBack::kUnreadable;
  }
  return done;
}

// What holds after a speed that did not take, as WriteTargetSpeed left it.
Held HeldAfter(const CheckedWrite& done) {
  if (done.written()) return done.held();
  return HeldByReadBack(done.put_back_unverified ? std::nullopt : std::optional(done.new_held));
}

// One target whose speed was set, as its line tells it.
struct TargetLine {
  const DeviceRecord* port;
  const TargetRecord* target;
  unsigned rate;
  int result;
  Held held = Held::kUnsaid;
  std::string key;  // of the property files, for a target that holds the new speed
  std::string value;
  std::string refusal = {};  // the line of a speed that the chip cannot have
};

// What a command set on the adapters. The property files are written once, after every target was
// set, with the new speed of each that holds it; one that kept the old, or whose speed could not be
// read, keeps its line, so that the files hold what the adapters hold.
struct SpeedChange {
  std::vector<TargetLine> lines;
  bool failed = false;
  // A speed came back damaged: no further target of any port is set, since the adapter does not
  // hold what it is sent.
  bool damaged = false;

  // Stores the speeds. The targets that took theirs are not saved when the files were not written.
  void Store() {
    const bool stored = StoreAll();
    for (TargetLine& line : lines) {
      if (!line.key.empty() && line.result == 0) line.result = stored ? 0 : kLinkSpeedNotSaved;
    }
  }
  // Each target's line, in text mode.
  void Tell() const {
    for (const TargetLine& line : lines) {
      Say(line.refusal.empty()
              ? ResultLine(*line.port, *line.target, line.rate, line.result, line.held)
              : line.refusal);
    }
  }
  // The lines of the targets of `port`, or of any port, that were offline and kept their speeds:
  // XML has no lines, so the status of a change that succeeded says them.
  std::optional<std::string> OfflineNote(const DeviceRecord* port = nullptr) const {
    std::optional<std::string> note;
    for (const TargetLine& line : lines) {
      if (line.result != 0 || line.refusal.empty() || (port && line.port != port)) continue;
      note = note ? *note + ' ' + line.refusal : line.refusal;
    }
    return note;
  }
  // Whether a target of `port`, or of any port, took its speed but the files do not hold it.
  bool AnyNotSaved(const DeviceRecord* port = nullptr) const {
    return std::ranges::any_of(lines, [&](const TargetLine& line) {
      return line.result == kLinkSpeedNotSaved && (!port || line.port == port);
    });
  }

 private:
  // Both files with every speed that holds, written as one change.
  bool StoreAll() const {
    std::vector<const TargetLine*> took;
    for (const TargetLine& line : lines) {
      if (!line.key.empty()) took.push_back(&line);
    }
    if (took.empty()) return true;
    const auto text_of = [&](const std::string& path) -> std::optional<std::string> {
      PreferenceChange change = ChangedPreferenceText(path, took[0]->key, took[0]->value);
      if (change.result != 0) return std::nullopt;
      for (const TargetLine* line : std::span(took).subspan(1)) {
        auto next = WithProperty(change.text, line->key, line->value);
        if (!next) return std::nullopt;
        change.text = std::move(*next);
      }
      return change.text;
    };
    // Another process's change between the reads and the writes would be lost.
    const StoreLock lock(StoreWriter::kTargetLinkSpeeds, DRELGetGlobalAliasFileName().c_str());
    const auto trusted = lock.held()
                             ? TrustedFileName(Place::kAgentSettings, DRELGetGlobalAliasFileName())
                             : std::nullopt;
    const auto global = trusted ? text_of(*trusted) : std::nullopt;
    const auto own = text_of(DRELGetAliasFileName());
    if (global && own && ReplaceAliasFiles(*global, *own, false) == 0) return true;
    DRELLogMessage(kLogError, "SetFCTargetPTLVQ: Unable to save ptLVQ value to config file!");
    return false;
  }
};

// Sets the speed of one target on the adapter, and notes it in `change`: 0 when it took.
int ApplyTargetSpeed(const DeviceRecord& port, const TargetRecord& target, uint32_t code,
                     SpeedChange& change) {
  TargetLine line{.port = &port, .target = &target, .rate = RateOf(code), .result = 0};
  if (!PortTakes(port, code)) {
    line.result = kLinkSpeedRefused;
  } else {
    const CheckedWrite done = WriteTargetSpeed(port, target, code);
    if (!done.stored()) {
      line.result = kLinkSpeedFailed;
      line.held = HeldAfter(done);
      change.damaged |= done.damaged();
    }
    // A refused speed that the adapter took all the same is in force, and stored as one that took.
    if (done.stored() || line.held == Held::kNewInForce) {
      line.key = CoreBuildptLVQKey(port.wwpn(), target.wwpn());
      line.value = std::to_string(code);
    }
  }
  change.failed |= line.result != 0;
  change.lines.push_back(line);
  return line.result;
}

// What has become of one port's targets.
struct Progress {
  bool any_chosen = false;
  bool any_online = false;  // of those chosen
  int failure = 0;          // the last result with which a target kept its old speed
  unsigned last_rate = kRateBeforeAnyTarget;
  // The lines of the targets that failed, which XML names in its message since it has no lines.
  std::string failed_targets;

  void Note(const std::string& line) { failed_targets += " " + line; }
};

// The line of a chosen target that a walk ended before: it keeps its speed.
std::string LeftUnchanged(const DeviceRecord& port, const TargetRecord& target) {
  return Format(
      "ptLVQ setting of target %s (HBA %u) was not changed! The previous settings remain "
      "in force.",
      ColonHex(target.wwpn()).c_str(), port.instance);
}

// Sets the speeds of all targets, or of those in the selection list, on the adapter. A speed that
// the port cannot have ends the walk, as does one that came back damaged; each chosen target after
// it is named as left with its speed.
Progress SetTargets(const DeviceRecord& port, bool all, SpeedChange& change) {
  Progress progress;
  bool ended = false;
  for (const TargetRecord& target : port.targets()) {
    if (ended) {
      const bool chosen = all || FindDeviceInFlashDeviceBeaconList(target.wwpn());
      if (chosen) {
        const std::string line = LeftUnchanged(port, target);
        change.lines.push_back({.port = &port,
                                .target = &target,
                                .rate = 0,
                                .result = kLinkSpeedFailed,
                                .refusal = line});
        progress.Note(line);
      }
      continue;
    }
    const BeaconTargetEntry* entry = FindDeviceInFlashDeviceBeaconList(target.wwpn());
    if (!entry && !all) continue;
    if (!entry) entry = FindTargetInBeaconList({});
    const uint32_t code = entry ? entry->request_value : kUnselectedTargetCode;
    progress.any_chosen = true;
    // A target that is not online is in a state: it is said, keeps its speed, and fails nothing.
    if (!target.online()) {
      change.lines.push_back({.port = &port,
                              .target = &target,
                              .rate = 0,
                              .result = 0,
                              .refusal = OfflineTarget(port, target).message});
      continue;
    }
    progress.any_online = true;
    if (!(all ? ChipTakes(port, code) : PortTakes(port, code))) {
      const std::string line = !all && port.chip_type() == kChipZolt
                                   ? UnsupportedForTarget(port, target, code)
                                   : UnsupportedForAll(port, code);
      change.lines.push_back({.port = &port,
                              .target = &target,
                              .rate = 0,
                              .result = kLinkSpeedRefused,
                              .refusal = line});
      progress.Note(line);
      progress.failure = kLinkSpeedRefused;
      change.failed = true;
      ended = true;
      continue;
    }
    const int result = ApplyTargetSpeed(port, target, code, change);
    progress.last_rate = RateOf(code);
    if (result != 0) {
      progress.failure = result;
      const TargetLine& line = change.lines.back();
      progress.Note(ResultLine(port, target, line.rate, line.result, line.held));
    }
    ended = change.damaged;
  }
  return progress;
}

// The port's result once the speeds were stored, or not: a target that failed fails the port, as
// do speeds that the files could not take, unless another port's failure fails the command.
int ResultOf(const DeviceRecord& port, const Progress& progress, const SpeedChange& change) {
  if (progress.failure != 0) return progress.failure;
  return !change.failed && change.AnyNotSaved(&port) ? kLinkSpeedNotSaved : 0;
}

// What XML says in place of the lines, and of the targets that took a speed the files do not hold.
Outcome Summary(const DeviceRecord& port, const Progress& progress, const SpeedChange& change) {
  if (ResultOf(port, progress, change) == 0) return {};
  Outcome summary =
      Failure(kLinkSpeedNotSaved,
              "Unable to apply new ptLVQ setting (%u Gbps) to all targets on this HBA %u)!",
              progress.last_rate, port.instance);
  summary.message += progress.failed_targets;
  if (change.AnyNotSaved(&port)) summary.message += " " + std::string(kNotSavedWarning);
  return summary;
}

// The warning, once, for a document over several ports that held back the speeds of some.
std::string HeldBackWarning(const SpeedChange& change) {
  return change.failed && change.AnyNotSaved() ? " " + std::string(kNotSavedWarning) : "";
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

// The refusal of a port whose targets are not all known: a target that could not be read would
// keep its old speed unseen.
std::optional<Outcome> Refusal(const DeviceRecord& port, const std::string& model) {
  if (auto refusal = Unsuitable(port, model)) return refusal;
  return UnreadListing(port, Listing::kTargets);
}

// Sets the speeds of all the port's targets on the adapter; the caller stores them. In XML mode the
// port's status tells the end, as `finish` gives it once the speeds were stored.
struct PortEnd {
  std::optional<Outcome> refused;
  Progress progress;
};
// Over all ports, a port that sees no target (its link down, not online, or an empty fabric) is
// in a state, which is said and fails nothing; on its own it is refused.
enum class NoTargets { kRefused, kState };
PortEnd SetAllTargets(const DeviceRecord& port, SpeedChange& change,
                      NoTargets no_targets = NoTargets::kRefused) {
  std::optional<Outcome> end = Refusal(port, DisplayModel(port));
  if (!end && port.targets().empty()) {
    const Outcome none = NoTargetsOn(port, kAdapterNotFound);
    if (no_targets == NoTargets::kState) {
      Say(none.message);
      return {};
    }
    end = none;
  }
  if (end) {
    Say(end->message);
    change.failed = true;
    return {end, {}};
  }
  return {std::nullopt, SetTargets(port, true, change)};
}

// The status of a port's document; one of a change that succeeded names the targets it passed
// over as offline.
xml::Status PortStatus(const DeviceRecord& port, const Outcome& outcome,
                       const SpeedChange& change) {
  xml::Status status = XmlStatusOf(outcome);
  if (!outcome.failed) status.message = change.OfflineNote(&port);
  return status;
}

// The port's result, with its status block in XML mode.
int FinishPort(const DeviceRecord& port, const PortEnd& end, const SpeedChange& change) {
  const int result = end.refused ? end.refused->result : ResultOf(port, end.progress, change);
  if (!output.bXmlOutPut) return result;
  xml::PortDocument document(&port, {.document = true, .adapter = true});
  const Outcome outcome = end.refused ? *end.refused : Summary(port, end.progress, change);
  document.SetStatus(PortStatus(port, outcome, change));
  return outcome.result;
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
  SpeedChange change;
  ApplyTargetSpeed(port, target, code, change);
  if (held) *held = change.lines.back().held;
  change.Store();
  return change.lines.back().result;
}

int SetFCTargetLinkSpeedSelectedTargets(const DeviceRecord* port) {
  const ScopeGuard drop_selection(FreeBeaconTargetList);
  if (!port) return ReportNoAdapters();
  if (const auto refusal = Refusal(*port, port->model())) return Report(*refusal);
  SpeedChange change;
  const Progress progress = SetTargets(*port, false, change);
  if (!progress.any_chosen) {
    return ReportFailure(
        kLinkSpeedTargetUnknown,
        "Configuration aborted. Unable to find specified target(s) on this HBA %u)!",
        port->instance);
  }
  change.Store();
  change.Tell();
  // Targets that are all offline: nothing that was asked could be done.
  if (!progress.any_online) {
    return output.bXmlOutPut ? Report(OfflineTarget(*port, *change.lines.front().target))
                             : OfflineTarget(*port, *change.lines.front().target).result;
  }
  if (!output.bXmlOutPut) return ResultOf(*port, progress, change);
  const Outcome summary = Summary(*port, progress, change);
  xml::Document document;
  document.SetStatus(PortStatus(*port, summary, change));
  return summary.result;
}

int SetFCTargetLinkSpeedAllTargets(const DeviceRecord* port) {
  const ScopeGuard drop_selection(FreeBeaconTargetList);
  if (!port) return ReportAdapterNotFound();
  SpeedChange change;
  const PortEnd end = SetAllTargets(*port, change);
  change.Store();
  change.Tell();
  return FinishPort(*port, end, change);
}

int SetFCTargetLinkSpeedAllTargetsAllHBAs() {
  const ScopeGuard drop_selection(FreeBeaconTargetList);
  const size_t port_count = GetMyDeviceList().size();
  if (port_count == 0) return ReportNoAdapters();
  xml::Document document(output.bXmlOutPut);
  SpeedChange change;
  std::vector<std::pair<const DeviceRecord*, PortEnd>> ends;
  // A port that failed fails the command, whatever the next ones give. The speeds are stored for
  // all ports together, so one that could not be read is named and stops the walk before its first
  // visit. Once all are set each port tells its end; under -x the document has one status, which
  // carries theirs.
  WalkResult walked = WalkReportPorts({.all_or_none = true}, [&](const DeviceRecord& port) {
    if (change.damaged) return kOk;
    if (isVirtualPortHBA(port) || IsConvergedOnly(port)) {
      Report(NotSupportedOn(port, kModelUnsupported));
      return kOk;
    }
    ends.emplace_back(&port, SetAllTargets(port, change, NoTargets::kState));
    return kOk;
  });
  change.failed |= walked.result != 0;
  change.Store();
  change.Tell();
  int completed = 0;
  int failure = walked.result;
  const xml::StatusGathering gathered;
  for (const auto& [port, end] : ends) {
    const int result = FinishPort(*port, end, change);
    if (result == 0) ++walked.succeeded;
    if (result == 0) ++completed;
    if (result != 0) {
      failure = result;
      AddFailedPort(walked, port->instance);
    }
  }
  walked.failures = WithFailures(gathered.failures(), walked);
  document.SetStatus({.message = change.OfflineNote(), .reboot = 1});
  if (!output.bXmlOutPut || failure == 0) return EndChangeOfPorts(walked, failure);

  Outcome outcome = Failure(
      completed > 0 ? kLinkSpeedNotSaved : failure,
      "Failed to apply new ptLVQ setting to all available targets (%d of %u HBA completed)!",
      completed, static_cast<unsigned>(port_count));
  outcome.message = WithFailures(outcome.message, walked) + HeldBackWarning(change);
  document.SetStatus(XmlStatusOf(WithReboot(outcome, completed > 0)));
  return outcome.result;
}

}  // namespace kavu
