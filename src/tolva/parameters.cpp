#include "tolva/parameters.h"

#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "command/state.h"
#include "command/user_parameters.h"
#include "frame/bits.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "tolva/engine.h"
#include "tolva/parameter_report.h"

namespace kavu {

PriorityFlags iUserMask{};

namespace {

// The chip's reply: the fields of each chip port, then those that the two share.
struct PortFields {
  size_t port_type, pause_type, pause_mask, cos;
};
constexpr PortFields kPort0Fields = {.port_type = 12, .pause_type = 6, .pause_mask = 8, .cos = 4};
constexpr PortFields kPort1Fields = {.port_type = 16, .pause_type = 7, .pause_mask = 9, .cos = 5};
constexpr size_t kChipTimeoutField = 148;
constexpr size_t kUpdateTimeoutField = 152;
constexpr size_t kRetryCountField = 156;
constexpr size_t kFcMapField = 157;  // last byte first
constexpr size_t kFcoeConfigField = 160;
constexpr size_t kFcoeConfigMaxField = 161;
constexpr size_t kFcoeConfigMinField = 162;
// Firmware that gives a shorter reply cannot take a frame format.
constexpr size_t kFullReplySize = 168;
// A reply that ends before this lacks a setting that every configuration sends.
constexpr size_t kSentSettingsEnd = kRetryCountField + 1;

constexpr char kFcMapName[] = "FCMap";

// How a row of the user's table relates to the record.
struct Parameter {
  const char* name;
  uint32_t TolvaParams::*field;
  uint32_t min = 0;
  uint32_t max = 1;
  const char* key = nullptr;
  bool merged = true;
  bool compared = true;
};

constexpr Parameter kParameters[] = {
    {.name = "PortSelection", .field = &TolvaParams::port_selection, .compared = false},
    {"PortType", &TolvaParams::port_type},
    {"PauseType", &TolvaParams::pause_type, kTolvaStandardPause, kTolvaPriorityPause},
    {"COS", &TolvaParams::cos, 0, 7},
    {"RetryCount", &TolvaParams::retry_count, 0, UINT8_MAX, kTolvaRetryCountKey},
    {"FwUpdateTimeOut", &TolvaParams::update_timeout, 0, UINT16_MAX, kTolvaUpdateTimeoutKey},
    {"TolvaTimeOut", &TolvaParams::chip_timeout, 0, UINT16_MAX, kTolvaTimeoutKey},
    {"PriorityPauseMask", &TolvaParams::pause_mask, 0, UINT8_MAX},
    {"FCoEConfig", &TolvaParams::fcoe_config},
    {"FCoEConfigMin", &TolvaParams::fcoe_config_min},
    {"FCoEConfigMax", &TolvaParams::fcoe_config_max},
    {.name = "FCoEConfigEnable", .field = &TolvaParams::fcoe_config_enable, .merged = false},
};

bool IsFcMapGiven() { return GetUserInputForTolvaParams(kFcMapName) != kNotGiven; }

int RefuseValue(int result, const char* why, const Parameter& parameter, int value,
                const DeviceRecord& port) {
  return ReportAboutEngine(
      result, Format("%s FCoE parameter settings (%s=%d)", why, parameter.name, value), port);
}

// The settings that a configuration sends, as the chip keeps them, in the order of the table; the
// frame format and FC-MAP where they are written.
Bytes SentSettings(const TolvaParams& params) {
  std::vector<uint32_t> values = {params.port_type,
                                  params.pause_type,
                                  params.cos,
                                  params.retry_count & UINT8_MAX,
                                  params.update_timeout & UINT16_MAX,
                                  params.chip_timeout & UINT16_MAX,
                                  params.pause_mask & UINT8_MAX};
  if (params.fcoe_config_enable != 0) {
    values.push_back(params.fcoe_config & UINT8_MAX);
    values.insert(values.end(), params.fc_map.begin(), params.fc_map.end());
  }
  Bytes bytes(values.size() * sizeof(uint32_t));
  for (size_t at = 0; const uint32_t value : values) {
    ByteWriter(bytes).PutU32(at, value);
    at += sizeof value;
  }
  return bytes;
}

// Sends every setting of `params` to the chip, as a write step answers.
zdm::Status Configure(const DeviceRecord& at_chip_port, const TolvaParams& params) {
  const TolvaReply sent = TolvaManage_V2(at_chip_port, {zdm::TolvaAccess::kConfigure}, params);
  return sent.status == kOk ? zdm::kOk : zdm::kFailed;
}

// The record that gives the chip back `block`, the settings as read. Unlike the decoded record it
// keeps the pause mask of chip port 0 under standard pause, and an FC-MAP of zeros, since the
// chip keeps both and a configuration overwrites them.
TolvaParams HeldSettings(ByteView block, const TolvaParams& params, int chip_port) {
  TolvaParams held = params;
  UpdateTolvaLocalParams(block, held, chip_port);
  const auto byte = [&](size_t offset) { return block.U8(offset).value_or(0); };
  held.pause_mask = byte((chip_port == 1 ? kPort1Fields : kPort0Fields).pause_mask);
  held.fc_map = {byte(kFcMapField + 2), byte(kFcMapField + 1), byte(kFcMapField)};
  held.fcoe_config_enable = params.fcoe_config_enable;
  return held;
}

// What a configuration sends: the settings that the user's table names, as `params` has them,
// and for every other one what the chip holds (`block`, read just before), so that a setting the
// decoder does not read, or stands in for, is sent as the chip keeps it.
TolvaParams SettingsToSend(ByteView block, const TolvaParams& params, int chip_port) {
  TolvaParams sent = HeldSettings(block, params, chip_port);
  for (const Parameter& parameter : kParameters) {
    if (parameter.merged && GetUserInputForTolvaParams(parameter.name) != kNotGiven) {
      sent.*parameter.field = params.*parameter.field;
    }
  }
  if (IsFcMapGiven()) sent.fc_map = params.fc_map;
  return sent;
}

// Whether the chip holds `settings`, the SentSettings of `sent`.
ReadBack HoldsSent(const DeviceRecord& at_chip_port, const TolvaParams& sent, int chip_port,
                   ByteView settings) {
  const TolvaReply after = GetTolvaInfo(at_chip_port, zdm::kTolvaParameters);
  if (after.status != kOk) return ReadBack::kUnreadable;
  return ByteView(SentSettings(HeldSettings(after.data, sent, chip_port))) == settings
             ? ReadBack::kSame
             : ReadBack::kDiffers;
}

// Configures the chip with `sent` and reads it back, as VerifiedWrite answers.
zdm::Status SendAndCheck(const DeviceRecord& at_chip_port, const TolvaParams& sent, int chip_port) {
  return VerifiedWrite(
      SentSettings(sent), [&] { return Configure(at_chip_port, sent); },
      [&](ByteView settings) { return HoldsSent(at_chip_port, sent, chip_port, settings); });
}

// Whether the chip's settings are `block`, byte for byte: those of both chip ports.
ReadBack ChipHolds(const DeviceRecord& at_chip_port, ByteView block) {
  const TolvaReply now = GetTolvaInfo(at_chip_port, zdm::kTolvaParameters);
  if (now.status != kOk) return ReadBack::kUnreadable;
  return now.data.view() == block ? ReadBack::kSame : ReadBack::kDiffers;
}

}  // namespace

uint8_t getBitMask() {
  uint8_t mask = 0;
  for (size_t priority = 0; priority < iUserMask.size(); ++priority) {
    if (iUserMask[priority]) mask |= BitMask(priority);
  }
  return mask;
}

uint8_t setBitMask(uint32_t mask) {
  for (size_t priority = 0; priority < iUserMask.size(); ++priority) {
    iUserMask[priority] = bit_tst(mask, priority);
  }
  return getBitMask();
}

int GetTolvaPauseBitMask(std::string_view text) {
  PriorityFlags flags{};
  for (const std::string& piece : Split(text, "=,\n\r\t")) {
    const std::optional<uint64_t> priority = ParseUnsigned(Trim(piece));
    if (!priority || *priority >= flags.size()) return -1;
    flags[*priority] = true;
  }
  CopyBitMask(flags);
  return kOk;
}

std::string PauseMaskText(uint32_t mask) {
  setBitMask(mask);
  std::string text;
  for (size_t priority = 0; priority < iUserMask.size(); ++priority) {
    text += Format(iUserMask[priority] ? "%zu[x] " : "%zu[ ] ", priority);
  }
  return text;
}

void UpdateTolvaLocalParams(ByteView reply, TolvaParams& params, int chip_port) {
  const auto byte = [&](size_t offset) { return reply.U8(offset).value_or(0); };
  const PortFields& fields = chip_port == 1 ? kPort1Fields : kPort0Fields;
  params.port_selection = chip_port;
  params.port_type = byte(fields.port_type);
  params.pause_type = byte(fields.pause_type);
  if (chip_port == 1 || params.pause_type == kTolvaPriorityPause) {
    params.pause_mask = setBitMask(byte(fields.pause_mask));
  }
  params.cos = byte(fields.cos);
  params.chip_timeout = reply.U16(kChipTimeoutField).value_or(0);
  params.update_timeout = reply.U16(kUpdateTimeoutField).value_or(0);
  params.retry_count = byte(kRetryCountField);
  params.fc_map = {byte(kFcMapField + 2), byte(kFcMapField + 1), byte(kFcMapField)};
  if (params.fc_map == PortId{}) params.fc_map = kDefaultFcMap;
  params.fcoe_config = byte(kFcoeConfigField);
  params.fcoe_config_max = byte(kFcoeConfigMaxField);
  params.fcoe_config_min = byte(kFcoeConfigMinField);
  params.fcoe_config_enable = params.fcoe_config_min != 0 || params.fcoe_config_max != 0;
}

int GetTolvaParams(const DeviceRecord& port, TolvaParams& params, int chip_port) {
  Trace("GetTolvaParams: instance %u, port %d", port.instance, chip_port);
  const DeviceRecord* at_chip_port = PortOfChipPort(port, chip_port);
  if (!at_chip_port) return kAdapterNotFound;
  const TolvaReply reply = GetTolvaInfo(*at_chip_port, zdm::kTolvaParameters);
  if (reply.status != kOk) return kTolvaParameterReadFailed;
  UpdateTolvaLocalParams(reply.data, params, chip_port);
  return kOk;
}

int UpdateTolvaParams(const DeviceRecord& port, TolvaParams& params, int chip_port,
                      const char** in_force) {
  Trace("UpdateTolvaParams: instance %u, port %d", port.instance, chip_port);
  if (in_force) *in_force = "";
  const DeviceRecord* at_chip_port = PortOfChipPort(port, chip_port);
  if (!at_chip_port) return kAdapterNotFound;
  const TolvaReply before = GetTolvaInfo(*at_chip_port, zdm::kTolvaParameters);
  if (before.status != kOk || before.data.size() < kSentSettingsEnd) {
    return kTolvaParameterReadFailed;
  }

  params.fcoe_config_enable = before.data.size() >= kFullReplySize;
  // The chip takes the settings one by one, so a configuration that failed may have changed some
  // of them: the settings that this run read go back, through the one put-back rule, and count as
  // back only when the chip holds every byte of them again.
  const TolvaParams old = HeldSettings(before.data, params, chip_port);
  const TolvaParams sent = SettingsToSend(before.data, params, chip_port);
  const Bytes meant = SentSettings(sent);
  const CheckedWrite write = WriteRestoring(
      meant, before.data,
      [&](ByteView bytes) {
        if (bytes.data() == meant.data()) return SendAndCheck(*at_chip_port, sent, chip_port);
        return VerifiedWrite(
            bytes, [&] { return Configure(*at_chip_port, old); },
            [&](ByteView block) { return ChipHolds(*at_chip_port, block); });
      },
      [&](ByteView bytes) {
        if (bytes.data() == meant.data()) return HoldsSent(*at_chip_port, sent, chip_port, bytes);
        return ChipHolds(*at_chip_port, bytes);
      });
  if (write.stored()) return kOk;
  if (in_force) {
    *in_force = write.status == kWrittenNotVerified ? kUnverifiedText
                : !write.put_back                   ? ""
                : write.restored                    ? kPreviousKeptText
                : write.new_held                    ? kNewSettingsInForceText
                : write.put_back_unverified         ? kTolvaPutBackUnverifiedText
                                                    : kTolvaOtherSettingsText;
  }
  return write.status == kWrittenNotVerified ? kWrittenNotVerified : kTolvaParameterSaveFailed;
}

int UpdateUserTolvaParamsConfig(const DeviceRecord& port, TolvaParams& params) {
  for (const Parameter& parameter : kParameters) {
    const int given = GetUserInputForTolvaParams(parameter.name);
    if (!parameter.merged || given == kNotGiven) continue;
    if (parameter.key && !IsSettingOn(parameter.key)) {
      return RefuseValue(kTolvaParameterUnsupported, "Unsupported", parameter, given, port);
    }
    const auto value = static_cast<uint32_t>(given);
    if (value < parameter.min || value > parameter.max) {
      return RefuseValue(kTolvaParameterInvalid, "Invalid", parameter, given, port);
    }
    params.*parameter.field = value;
  }
  if (IsFcMapGiven()) params.fc_map = command.g_TolvaFCMap;
  return kOk;
}

bool IsTolvaConfigChanged(const TolvaParams& params) {
  for (const Parameter& parameter : kParameters) {
    const int given = GetUserInputForTolvaParams(parameter.name);
    if (!parameter.compared || given == kNotGiven) continue;
    if (static_cast<uint32_t>(given) != params.*parameter.field) return true;
  }
  return IsFcMapGiven();
}

int SetTolvaParameters(const DeviceRecord* port, int chip_port) {
  if (!port) return ReportFailure(kTolvaEngineNotFound, kEngineNotFoundText);
  if (!isAdapterSupported(*port)) {
    return ReportAboutEngine(kTolvaEngineUnsupported, "Selected FCoE engine is unsupported", *port);
  }
  TolvaParams params;
  if (GetTolvaParams(*port, params, chip_port) != kOk) {
    return ReportAboutEngine(kTolvaParameterReadFailed, kParameterReadError, *port);
  }
  if (const int refusal = UpdateUserTolvaParamsConfig(*port, params)) return refusal;
  const char* in_force = "";
  const int updated = UpdateTolvaParams(*port, params, chip_port, &in_force);
  if (updated == kWrittenNotVerified) {
    return Report(WithInForce(
        Failure(kTolvaParameterSaveFailed, "%s",
                AboutEngine("New settings were written to selected FCoE engine, but could not be "
                            "verified",
                            *port)
                    .c_str()),
        in_force));
  }
  if (updated != kOk) {
    return Report(WithInForce(
        Failure(kTolvaParameterSaveFailed, "%s",
                AboutEngine("Unable to save new settings on selected FCoE engine", *port).c_str()),
        in_force));
  }
  return ReportSuccess(kOk,
                       "Parameter settings have been saved to the FCoE device (Instance %u - %s).",
                       port->instance, DisplayModel(*port).c_str());
}

}  // namespace kavu
