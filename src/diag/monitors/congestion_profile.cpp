#include "diag/monitors/congestion_profile.h"

#include <vector>

#include "adapter/feature_support.h"
#include "adapter/nvram_write.h"
#include "diag/monitors/congestion_statistics.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/monitor_status.h"
#include "diag/settings_table.h"
#include "frame/console.h"
#include "frame/numbers.h"
#include "inventory/capabilities.h"
#include "inventory/nvram_copies.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "report/value_text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kNotGiven = -1;
constexpr int kChipTooOld = -1;
constexpr size_t kNumberFieldSize = 12;
constexpr size_t kProfileRuleWidth = 60;
constexpr uint8_t kScmrDefensive = 4;  // can be shown, but not chosen

constexpr char kRevertToDrv[] = "RD";
constexpr char kActivation[] = "AC";
constexpr char kBadSettingText[] = "Invalid/unsupported congestion management profile setting!";

constexpr SettingRow kRows[] = {{"RevertToDrv", kRevertToDrv, "-1"},
                                {"Activation", kActivation, "-1"}};
SettingsTable ScmrProfileParams(kRows, kNumberFieldSize);

constexpr OptionRule kRules[] = {
    {.name = "RevertToDrv",
     .alias = kRevertToDrv,
     .max = kScmrProfileFromNvram,
     .refusal = "Unsupported congestion management profile setting! Valid input is 0 (driver "
                "default) or 1 (NVRAM)!"},
    {.name = "Activation",
     .alias = kActivation,
     .max = kScmrAggressive,
     .refusal = "Unsupported congestion management profile setting! Valid input is 0 (Monitor "
                "only), 1 (Conservative), 2 (Moderate) or 3 (Aggressive)!"},
};
constexpr OptionRules kOptions = {
    .rules = kRules, .refused = kInvalidValue, .bad_row_refusal = kBadSettingText};

constexpr CodeText kPolicies[] = {
    {kScmrMonitorOnly, "Monitor Only"}, {kScmrConservative, "Conservative"},
    {kScmrModerate, "Moderate"},        {kScmrAggressive, "Aggressive"},
    {kScmrDefensive, "Defensive"},
};

bool ReadCurrentNvram(const char* caller, DeviceRecord& port) {
  return RefreshNvram(caller, port) == zdm::kOk;
}

// A variable of the copy just read, for the trace: "unread" when it could not be read.
std::string NvramVariable(const DeviceRecord& port, uint32_t variable) {
  const std::optional<uint32_t> value = ReadNvramVariable(port, port.CurrentNvram, variable);
  return value ? std::to_string(*value) : "unread";
}

int RefuseOldChip(const DeviceRecord& port) {
  return ReportFailure(kModelUnsupported, "Congestion management is not supported with HBA %u (%s)",
                       port.instance, port.model().c_str());
}

// A driver without profiles tells only whether the feature is on.
Rows ProfileRows(const ScmrProfileSetting& setting, bool whole) {
  const bool on = setting.disabled == 0;
  return {
      {"ZEFN Configuration Status", nullptr, on ? "Enable" : "Disable"},
      {nullptr, whole ? "ConfigurationStatus" : "ZEFNConfigurationStatus", EnabledText(on)},
      {"ZEFN Profile Management", "ProfileManagement",
       setting.control & kScmrProfileFromNvram ? "NVRAM" : "Driver Settings", whole},
      {"ZEFN Profile Activation", "ProfileActivation", TextOf(kPolicies, setting.policy, "Unknown"),
       whole},
  };
}

Outcome ReadFailure(const DeviceRecord& port, int status) {
  if (status == kCoreAdapterLacksFeature) return NotSupportedOn(port, kProfileReadFailed);
  return Failure(kProfileReadFailed,
                 "Unable to retrieve congestion management profile settings of HBA %u (%s)!",
                 port.instance, port.model().c_str());
}

Outcome ProfileNotApplied(const DeviceRecord& port, int result) {
  return Failure(result,
                 "Unable to apply new congestion management profile settings to HBA %u (%s)!",
                 port.instance, port.model().c_str());
}

}  // namespace

void InitializeScmrProfile() { ScmrProfileParams.Reset(); }

int ValidateScmrProfileParamName(std::string_view name) { return FindSetting(kRules, name); }

int ValidateScmrProfileParamValue(int row, uint32_t value, std::string& message) {
  return CheckOptionValue(kOptions, row, value, message);
}

int ParseScmrProfileParams(std::string_view name, std::string_view value, std::string& message) {
  const int number = value.empty() ? kNotGiven : CheckNumber(value);
  const int row = number < 0 ? kUnknownSetting : ValidateScmrProfileParamName(name);
  return ValidateScmrProfileParamValue(row, number, message);
}

int AddScmrProfileParamValue(std::string_view name, std::string_view value) {
  return ScmrProfileParams.Store(name, std::to_string(LeadingInteger(value))) ? kOk
                                                                              : kUnknownSetting;
}

int GetScmrProfileParamValue(std::string_view name) { return ScmrProfileParams.Number(name); }

int UpdateSCMRProfileUserSettings(DeviceRecord& port, ScmrProfileSetting& setting) {
  if (port.chip_type() < kChipFenno) return kChipTooOld;
  if (!CoreIsDriverWithSanCongMgmtProfileSupport(port)) {
    Trace("UpdateSCMRProfileUserSettings: Unsupported driver");
    return kProfileNotChanged;
  }
  if (ReadCurrentNvram(__func__, port)) {
    Trace("UpdateSCMRProfileUserSettings: NVRAM control=%s profile=%s",
          NvramVariable(port, zdm::variable::kCongestionProfileControl).c_str(),
          NvramVariable(port, zdm::variable::kCongestionProfilePolicy).c_str());
  }

  if (const int policy = GetScmrProfileParamValue(kActivation); policy != kNotGiven) {
    setting.control = kScmrProfileFromNvram;
    setting.policy = static_cast<uint8_t>(policy);
  } else if (const int control = GetScmrProfileParamValue(kRevertToDrv); control != kNotGiven) {
    setting.control = static_cast<uint8_t>(control);
    setting.policy = kScmrConservative;
  } else {
    return kProfileNotChanged;
  }
  return kOk;
}

int ConfigureHBAPortSCMRProfile(DeviceRecord& port) {
  if (!CheckFeatureSupport(port, Feature::kCongestionManagement)) {
    return Report(NotSupportedOn(port, kAdapterUnsupported));
  }
  if (!CoreIsDriverWithSanCongMgmtProfileSupport(port)) return Report(CongestionDriverTooOld());
  ScmrProfileSetting setting;
  if (UpdateSCMRProfileUserSettings(port, setting) != kOk) {
    return ReportFailure(kProfileNotChanged,
                         "Command aborted. No change in congestion management profile!");
  }
  // No failure goes without its words, nor without saying which profile holds.
  const char* in_force = "";
  if (const int failure = CoreSetSCMRProfile(port, setting, &in_force)) {
    return Report(WithInForce(ProfileNotApplied(port, failure), in_force));
  }
  // The driver took the profile and NVRAM stored it, read back: that it cannot be read again now
  // does not undo it.
  if (CoreGetSCMRProfile(port, setting) != kOk) {
    return Report(WithInForce(ProfileNotApplied(port, kProfileNotChanged), kScmrNewProfileText));
  }
  return ReportSuccess(kOk,
                       "HBA %u (%s) configuration has been updated. System reboot not required.",
                       port.instance, port.model().c_str());
}

int ConfigureAdapterSCMRProfile(DeviceRecord& port, bool all_ports) {
  if (port.chip_type() < kChipFenno) return RefuseOldChip(port);
  if (!CoreIsDriverWithSanCongMgmtProfileSupport(port)) return Report(CongestionDriverTooOld());
  if (!all_ports) {
    return isVirtualPortHBA(port) ? Report(NotOnVirtualPort(port))
                                  : ConfigureHBAPortSCMRProfile(port);
  }
  // One document, whose one status carries the failures of the ports, each naming its port and
  // the profile that holds there. A profile is stored in the NVRAM copy that the card keeps for
  // all its ports: while one of them could not be read, or any port could not be opened, that port
  // is named, and each port of the card is left with its profile.
  xml::Document document(output.bXmlOutPut);
  CardGuard card;
  std::vector<uint32_t> blocking;  // the ports that kept a card from being written, which failed
  // Names, once, each port that keeps the card from being written.
  const auto blocked = [&](const DeviceRecord& member) {
    bool any = false;
    // Not a walk: the card's ports that keep it from being written, each named once.
    for (const DeviceRecord* other : CardPortsToName(member)) {
      const DeviceRecord* unread = card.Blocks(*other);
      if (unread) blocking.push_back(unread->instance);
      any |= unread != nullptr;
    }
    return any;
  };
  WalkResult walked =
      WalkReportPorts({.filter = IsNotVirtualPort,
                       .card = &port,
                       .combine = Combine::kFirstFailure,
                       .unread_named = true},
                      [&](DeviceRecord& member) {
                        if (!blocked(member)) return ConfigureHBAPortSCMRProfile(member);
                        return Report(WithInForce(ProfileNotApplied(member, kDeviceCallFailed),
                                                  kScmrPreviousProfileText));
                      });
  if (walked.result != kOk) document.Fail(walked.failures);
  for (const uint32_t instance : blocking) AddFailedPort(walked, instance);
  return EndChangeOfPorts(walked, walked.result);
}

int DisplayHBAPortSCMRProfile(DeviceRecord& port, xml::Framing framing) {
  if (!output.bXmlOutPut) {
    framing = xml::kBodyOnly;
    PrintRule(kProfileRuleWidth);
    PrintPortIdentityFields(port);
  }
  xml::PortDocument document(&port, framing);
  ScmrProfileSetting setting;
  const int status = CoreGetSCMRProfile(port, setting);
  if (status != kOk && status != kCoreDriverLacksFeature) {
    const Outcome failure = ReadFailure(port, status);
    if (!framing.document) return Report(failure);
    document.SetStatus(XmlStatusOf(failure));
    return failure.result;
  }
  const Rows rows = ProfileRows(setting, status == kOk);
  if (output.bXmlOutPut) {
    const xml::Tag tag("ZEFN", xml::kTab);
    EmitLeaves(xml::kTwoTabs, rows);
  } else {
    PrintRows(rows);
  }
  return kOk;
}

int DisplayAdapterSANCongMgmtOption(DeviceRecord& port, bool all_ports) {
  if (port.chip_type() < kChipFenno) return RefuseOldChip(port);
  if (!all_ports) return DisplayHBAPortSCMRProfile(port, MonitorFraming());
  // One status, which names each port of the card whose profile could not be read.
  xml::Document document(MonitorFraming().document);
  const WalkResult walked = WalkReportPorts({.card = &port}, [](DeviceRecord& member) {
    return DisplayHBAPortSCMRProfile(member, xml::kAdapterOnly);
  });
  if (walked.result != kOk) document.Fail(WithFailures("", walked));
  return walked.result;
}

int GetAdapterNvramScmDisableOpt(DeviceRecord& port) {
  const bool readable = port.chip_type() >= kChipFenno && ReadCurrentNvram(__func__, port) &&
                        CoreIsValidNvram(port.CurrentNvram);
  if (!readable) return 1;
  return static_cast<int>(
      ReadNvramVariable(port, port.CurrentNvram, zdm::variable::kDisableCongestionManagement)
          .value_or(1));
}

}  // namespace kavu
