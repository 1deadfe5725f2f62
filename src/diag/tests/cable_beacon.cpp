#include "diag/tests/cable_beacon.h"

#include "command/hooks.h"
#include "diag/diag_status.h"
#include "diag/option_pairs.h"
#include "diag/trace_dump.h"
#include "frame/console.h"
#include "frame/numbers.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "zdm/status.h"

namespace kavu {
namespace {

enum BeaconSetting { kCommandRow, kFlashModeRow, kCapabilityRow, kFrequencyRow, kDurationRow };
enum BeaconCommand { kBeaconOn = 1, kBeaconOff = 2 };
enum FlashKind { kFlashNormal = 1, kFlashWarning = 2, kFlashCritical = 3 };

// In the switch's answer, which starts with the beacon's state.
constexpr size_t kFlashModeOffset = 4;
constexpr size_t kFrequencyOffset = 5;
constexpr size_t kDurationOffset = 6;

constexpr size_t kFieldSize = 40;
constexpr size_t kSettingsRuleWidth = 55;

constexpr SettingRow kRows[] = {
    {"--BeaconCmd", "-BC", "1"}, {"--FlashMode", "-FM", "1"}, {"--Capability", "-CP", "3"},
    {"--Frequency", "-FQ", "6"}, {"--Duration", "-DR", "20"},
};

constexpr OptionRule kRules[] = {
    {.min = kBeaconOn, .max = kBeaconOff, .refusal = "Invalid beacon command input!"},
    {.min = kFlashNormal,
     .max = kFlashCritical,
     .refusal = "Invalid LED flash input. Valid value must be from 1-3 (Normal/Warning/Critical)!"},
    {.max = 3, .refusal = "Invalid capability input. Valid value must be from 0-3!"},
    {.max = 60, .refusal = "Invalid frequency option. Valid value must be from 0-60!"},
    {.max = 120, .refusal = "Invalid duration input. Valid value must be from 0-120!"},
};

SettingsTable UserSwPortBeaconParam(kRows, kFieldSize);

const Hook reset_table(HookEvent::kCommandReset, InitializUserSwPortBeaconTable);

std::string_view SpelledAsDigit(std::string_view value) {
  if (SameWord(value, "on")) return "1";
  return SameWord(value, "off") ? "2" : value;
}

// Null for a mode that there is not.
const char* FlashName(int mode) {
  if (mode == kFlashNormal) return "Normal";
  if (mode == kFlashWarning) return "Warning";
  return mode == kFlashCritical ? "Critical" : nullptr;
}

const char* CapabilityText(uint32_t capability) {
  constexpr const char* kTexts[] = {"Frequency/Duration options disabled",
                                    "Duration option enabled only", "Frequency option enabled only",
                                    "Frequency/Duration options enabled"};
  return capability < std::size(kTexts) ? kTexts[capability] : "Unknown";
}

}  // namespace

void InitializUserSwPortBeaconTable() { UserSwPortBeaconParam.Reset(); }

int ValidateSwPortBeaconParamName(std::string_view name) { return FindSetting(kRows, name); }

int ValidateSwPortBeaconParamVal(int row, uint32_t value, std::string& message) {
  return CheckOptionValue({kRules, kBadCableBeaconOption, kInvalidValue, kBadDiagnosticsValueText},
                          row, value, message);
}

int ParseSwPortBeaconParameters(std::string_view option, std::string_view value,
                                std::string& message) {
  const int row = ValidateSwPortBeaconParamName(option);
  if (row == kUnknownSetting) {
    return RefusePair(kBadCableBeaconOption, kUnsupportedOptionText, message);
  }
  const std::string_view digits = row == kCommandRow ? SpelledAsDigit(value) : value;
  const bool well_formed = row == kCommandRow ? digits.size() == 1 : !digits.empty();
  if (well_formed && ValidateSwPortBeaconParamVal(row, CheckNumber(digits), message) == kOk) {
    return kOk;
  }
  return RefusePair(kBadCableBeaconOption, kUnsupportedInputText, message);
}

void AddUserSwPortBeaconParam(std::string_view name, std::string_view value) {
  UserSwPortBeaconParam.Store(name, SpelledAsDigit(value));
}

int GetUserSwPortBeaconParamValue(std::string_view name) {
  return UserSwPortBeaconParam.Number(name);
}

std::optional<std::string> GetUserSwPortBeaconParamStr(std::string_view name) {
  return UserSwPortBeaconParam.TextByAlias(name);
}

int DisplaySwPortBeaconConfig() {
  const SettingsTable& table = UserSwPortBeaconParam;
  const std::string& action = table.TextAt(kCommandRow);
  const int mode = table.NumberAt(kFlashModeRow);
  const int capability = table.NumberAt(kCapabilityRow);
  const char* mode_name = FlashName(mode);
  const char* mode_padding = mode == kFlashNormal ? "" : mode_name ? " " : "  ";

  PrintRule(kSettingsRuleWidth);
  vumoPrint("Active Command : %d (%s)", table.NumberAt(kCommandRow),
            action == "1"   ? "Beacon on"
            : action == "2" ? "Beacon off"
                            : "Unknown");
  vumoPrint("LED Flash Mode %s: %d (%s)", mode_padding, mode, mode_name ? mode_name : "Unknown");
  vumoPrint("Capability     : %d (%s)", capability, CapabilityText(capability));
  vumoPrint("Frequency      : %d blinks/10 secs", table.NumberAt(kFrequencyRow));
  vumoPrint("Duration       : %d secs", table.NumberAt(kDurationRow));
  return kOk;
}

namespace {

int BeaconFailed(const DeviceRecord& port) {
  return ReportFailure(kCableBeaconFailed,
                       "Failed to enable/disable switch port beacon from HBA %u (%s)",
                       port.instance, port.model().c_str());
}

}  // namespace

int CheckSwitchPortBeaconRetBuffer(const DeviceRecord& port, ByteView answer) {
  if (answer.U8(0) == kBeaconOff) return ReportSuccess(kOk, "Switch port beacon is disabled.");
  if (answer.U8(0) != kBeaconOn) return BeaconFailed(port);
  const char* mode = FlashName(answer.U8(kFlashModeOffset).value_or(0));
  return ReportSuccess(kOk, "Switch port beacon (%s) is enabled (%d blinks/10 secs for %d secs).",
                       mode ? mode : FlashName(kFlashNormal),
                       answer.U8(kFrequencyOffset).value_or(0),
                       answer.Be16(kDurationOffset).value_or(0));
}

int SendLCBCmdFromAdapterToSwitch(const DeviceRecord& port, const LcbRequest& request) {
  Trace(
      "SendLCBCmdFromAdapterToSwitch: command=%u capability=%u status=%u frequency=%u duration=%u",
      request.command, request.capability, request.status, request.frequency, request.duration);
  Bytes answer;
  const zdm::Status status = CoreELSendLCB(port, request, answer);
  if (status != zdm::kOk || answer.empty()) {
    Trace("SendLCBCmdFromAdapterToSwitch: CoreELSendLCB returns 0x%x (%s)", status,
          ZDGetErrorString(status));
    // A request that failed is a failure, and no failure goes unsaid.
    return BeaconFailed(port);
  }
  TraceHexDump(answer);
  return CheckSwitchPortBeaconRetBuffer(port, answer);
}

int SendLinkCableBeaconFromAdapterToSwitch(const DeviceRecord& port) {
  if (isMezzHBA(port)) {
    return ReportFailure(kAdapterUnsupported,
                         "This feature is not available with mezzanine HBA %u (%s)", port.instance,
                         port.model().c_str());
  }
  const auto setting = [](BeaconSetting row) { return UserSwPortBeaconParam.NumberAt(row); };
  return SendLCBCmdFromAdapterToSwitch(port,
                                       {.command = static_cast<uint8_t>(setting(kCommandRow)),
                                        .capability = static_cast<uint8_t>(setting(kCapabilityRow)),
                                        .status = static_cast<uint8_t>(setting(kFlashModeRow)),
                                        .frequency = static_cast<uint8_t>(setting(kFrequencyRow)),
                                        .duration = static_cast<uint16_t>(setting(kDurationRow))});
}

}  // namespace kavu
