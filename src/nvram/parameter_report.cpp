#include "nvram/parameter_report.h"

#include <string>

#include "adapter/feature_support.h"
#include "frame/console.h"
#include "frame/host_type.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/chip_type.h"
#include "nvram/chip_set.h"
#include "nvram/messages.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "report/value_text.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;

constexpr uint32_t kLumaspanFrameSize = 2048;

constexpr CodeText kConnectionTexts[] = {
    {kLoopOnly, "0 - Loop Only."},
    {kPointToPointOnly, "1 - Point-to-Point Only"},
    {kLoopPreferred, "2 - Loop Preferred, Otherwise Point-to-Point"},
    {kPointToPointPreferred, "3 - Point-to-Point, Otherwise Loop"},
};
constexpr CodeText kDataRateTexts[] = {
    {kDataRate1Gb, "1 Gbps"},   {kDataRate2Gb, "2 Gbps"},   {kDataRateAuto, "Auto"},
    {kDataRate4Gb, "4 Gbps"},   {kDataRate8Gb, "8 Gbps"},   {kDataRate16Gb, "16 Gbps"},
    {kDataRate32Gb, "32 Gbps"}, {kDataRate64Gb, "64 Gbps"},
};
constexpr CodeText kOperationModeTexts[] = {
    {kInterruptOnTimer, "5 - Interrupt when Interrupt Delay Timer expires"},
    {kInterruptOnTimerOrIdle, "6 - Interrupt when Interrupt Delay Timer expires or no active I/O"},
};
constexpr CodeText kPreferFcpTexts[] = {
    {0, "0 - Login to NVMe LUNs, ignore FCP LUNs behind the same storage"},
    {1, "1- Login to FCP LUNs, ignore NVMe LUNs behind the same storage"},
};
constexpr CodeText kSwitchTexts[] = {{0, "Disabled"}, {1, "Enabled"}};
constexpr CodeText kInvertedSwitchTexts[] = {{0, "Enabled"}, {1, "Disabled"}};

std::string Number(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }

std::string NumberIf(bool available, uint32_t value) {
  return available ? Number(value) : kNotAvailable;
}

const char* TextIf(bool available, std::span<const CodeText> texts, uint32_t value) {
  return available ? TextOf(texts, value, kNotAvailable) : kNotAvailable;
}

bool IsLumaspan(const DeviceRecord& port) { return isLumaspanAdapter(port) != 0; }

uint32_t ShownConnection(const DeviceRecord& port, const Record& record) {
  if (IsLumaspan(port)) return kLoopPreferred;
  if (isCobrantAdapter(port)) return kLoopOnly;
  if (isOstinelHBA(port) || isFCoECNA(port)) return kPointToPointOnly;
  return record.ConnectionOption;
}

// The rate of a board that offers no choice.
std::optional<uint32_t> FixedDataRate(const DeviceRecord& port) {
  if (isLumaspanAdapter(port) == kLumaspan2Gb) return kDataRate2Gb;
  if (isLumaspanAdapter(port) == kLumaspan4Gb) return kDataRateAuto;
  if (isOstinelHBA(port)) return kDataRate4Gb;
  return std::nullopt;
}

const char* DataRateText(const DeviceRecord& port, const Record& record) {
  const uint32_t rate =
      FixedDataRate(port).value_or(isPlimsoHBA(port) ? uint32_t{kDataRate16Gb} : record.DataRate);
  if (rate == kDataRate16Gb && isFCoECNA(port) && !isPlimsoHBA(port)) return "10 Gbps";
  return TextOf(kDataRateTexts, rate, "Unknown");
}

uint32_t XmlDataRate(const DeviceRecord& port, const Record& record) {
  const uint32_t lowest = isFCoECNA(port) ? kDataRate8Gb : kDataRate1Gb;
  return FixedDataRate(port).value_or(std::max(record.DataRate, lowest));
}

uint32_t ShownFrameSize(const DeviceRecord& port, const Record& record) {
  return IsLumaspan(port) ? kLumaspanFrameSize : record.FrameSize;
}

bool HasBiosSwitch(const DeviceRecord& port) {
  return !isFcodeVersion(CleanStr(port.bios_version())) &&
         (!isHostSystemType("ia64") || kChipsUpTo2Gb.Has(port));
}

bool HasOperationMode(const DeviceRecord& port) {
  constexpr ChipSet kWithout = ChipSet::Before(kChip2300) | ChipSet{kChip8021, kChipPavon};
  return !IsLumaspan(port) && !kWithout.Has(port);
}

const char* LongRangeText(const DeviceRecord& port, const Record& record) {
  if (!isCNAWithLROptionEnable(port)) return kNotAvailable;
  if (record.EnableLR != 1) return "Disabled";
  const bool has_choice = ChipSet{kChipFenno, kChipZolt}.Has(port) && isAdapterLRType(port);
  return has_choice && record.EnableDistanceSupport == 1 ? "Enabled (5 Km)" : "Enabled (10 Km)";
}

Rows TextRows(const DeviceRecord& port, const Record& record) {
  const ChipType chip = port.chip_type();
  const bool has_rate = FixedDataRate(port) || isPlimsoHBA(port) || chip >= kChip2300;
  const bool has_loop = !isFCoECNA(port) && !IsLumaspan(port);
  const auto line = [](const char* label, std::string value, bool shown = true) {
    return Row{label, nullptr, std::move(value), shown};
  };
  const auto enabled = [](uint32_t value) { return EnabledText(value == 1); };
  return {
      line("Connection Options", TextOf(kConnectionTexts, ShownConnection(port, record), "")),
      line("Data Rate", DataRateText(port, record), has_rate),
      line("Frame Size", Number(ShownFrameSize(port, record))),
      line("Hard Loop ID", Number(record.HardLoopID), has_loop),
      line("Loop Reset Delay (seconds)", Number(record.LoopResetDelay)),
      line("Host Adapter BIOS", EnabledText(record.DisableBIOS == 0), HasBiosSwitch(port)),
      line("Enable Hard Loop ID", enabled(record.EnableHardLoopID), has_loop),
      line(record.EnableFCTape == 1 ? "Enable FC Tape Support" : "FC Tape Support",
           enabled(record.EnableFCTape)),
      line("Operation Mode",
           TextOf(kOperationModeTexts, record.OperationMode,
                  "0 - Interrupt for every I/O completion"),
           HasOperationMode(port)),
      line("Interrupt Delay Timer (100us)", Number(record.InterruptDelayTimer),
           HasOperationMode(port)),
      line("Execution Throttle", Number(record.ExecutionThrottle), chip != kChip8031),
      line("Extended Error Logging", enabled(record.EnableExtendedLogging),
           kChipsUpTo2Gb.Has(port)),
      line("Login Retry Count", Number(record.LoginRetryCount)),
      line("LIP Reset", enabled(record.EnableLipReset), kChipsUpTo2Gb.Has(port)),
      line("Port Down Retry Count", Number(record.PortDownRetryCount)),
      line("LIP Full Login", enabled(record.EnableLipFullLogin), !isFCoECNA(port)),
      line("Link Down Timeout (seconds)", Number(record.LinkDownTimeout)),
      line("Target Reset", enabled(record.EnableTargetReset)),
      line("LUNs Per Target", Number(record.MaxLunsPerTarget)),
      line("LR Extended Credits", LongRangeText(port, record)),
      line("Fabric Assigned WWN",
           TextIf(chip >= kChip2031, kSwitchTexts, record.EnableFabricAssignWWN)),
      line("Prefer FCP Support", TextIf(chip >= kChipFenno, kPreferFcpTexts, record.PreferFCP)),
      line("ZEFN Support", TextIf(CheckFeatureSupport(port, Feature::kCongestionManagement),
                                  kInvertedSwitchTexts, record.DisableScm)),
      line("Virtual Lane", TextIf(chip >= kChipZolt, kSwitchTexts, record.EnableVirtualLane != 0),
           CoreIsDriverWithVirtualLaneSupport(port)),
  };
}

// The two formats disagree with each other, and with the text, on which port has which setting.
Rows XmlRows(const DeviceRecord& port, const Record& record) {
  const ChipType chip = port.chip_type();
  const bool format1 = !xml::IsFormat2();
  const bool has_mode = format1 ? HasOperationMode(port) : ChipSet{kChip2310, kChip2312}.Has(port);
  const bool has_throttle = !format1 || !ChipSet{kChip8031, kChip2031}.Has(port);
  const bool has_long_range = isCNAWithLROptionEnable(port);
  const bool lacks_fabric_name =
      kFastFcChips.Has(port) && isBrocadeFeatureUnSupportedAdapters(port);
  const auto number = [](const char* name, uint32_t value, bool shown = true) {
    return Row{nullptr, name, Number(value), shown};
  };
  const auto if_available = [](const char* name, bool available, uint32_t value,
                               bool shown = true) {
    return Row{nullptr, name, NumberIf(available, value), shown};
  };
  return {
      number("ConnectionOption", ShownConnection(port, record)),
      number("DataRate", XmlDataRate(port, record)),
      number("FrameSize", ShownFrameSize(port, record)),
      number("HardLoopID", record.HardLoopID, !IsLumaspan(port)),
      number("LoopResetDelay", record.LoopResetDelay),
      number("EnableHostAdapterBIOS", record.DisableBIOS == 0, HasBiosSwitch(port)),
      number("EnableHardLoopId", record.EnableHardLoopID, !IsLumaspan(port)),
      number("FibreChannelTapeSupport", record.EnableFCTape),
      number("OperationMode", record.OperationMode, has_mode),
      number("IntDelayTimer", record.InterruptDelayTimer, has_mode),
      number("ExecutionThrottle", record.ExecutionThrottle, has_throttle),
      number("EnableExtendedLogging", record.EnableExtendedLogging, kChipsUpTo2Gb.Has(port)),
      number("LoginRetryCount", record.LoginRetryCount),
      number("EnableLipReset", record.EnableLipReset, kChipsUpTo2Gb.Has(port)),
      number("PortDownRetryCount", record.PortDownRetryCount),
      number("EnableLipFulllogin", record.EnableLipFullLogin),
      number("LinkDownTimeout", record.LinkDownTimeout),
      number("EnableTargetReset", record.EnableTargetReset),
      number("LUNsPerTarget", record.MaxLunsPerTarget),
      number("EnableLR", record.EnableLR, has_long_range),
      if_available("EnableDistanceSupport", isAdapterLRType(port), record.EnableDistanceSupport,
                   has_long_range),
      if_available("EnableFabricAssignedWWN", !lacks_fabric_name, record.EnableFabricAssignWWN),
      if_available("PreferFCP", chip >= kChipFenno, record.PreferFCP),
      if_available("ZEFNSupport", CheckFeatureSupport(port, Feature::kCongestionManagement),
                   record.DisableScm == 0, format1),
      if_available("VirtualLane", CoreIsDriverWithVirtualLaneSupport(port),
                   chip >= kChipZolt ? record.EnableVirtualLane : 0, format1),
  };
}

// Reads and shows one port; false, with nothing said, when it cannot be read.
bool ShowParameters(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument) {
  Record record;
  if (GetHBAParamsInfo(port, record) != kOk) return false;
  if (output.bXmlOutPut) {
    XML_EmitHbaParametersSettingInfo(&port, record, framing);
  } else {
    PrintHBAParamsInfo(port, record);
  }
  return true;
}

int ShowListedPort(DeviceRecord& port) {
  if (!output.bXmlOutPut) PrintRule();
  if (ShowParameters(port, xml::kAdapterOnly)) return kOk;
  return Report(OperationUnsupported(port, port.model(), kNvramReadFailed));
}

bool HasParameters(const DeviceRecord& port) {
  return IsNotVirtualPort(port) && IsNotFcoeFunction(port) && !isKTR2431(port);
}

}  // namespace

int DisplayHBAParamsInfoByDevNum(uint32_t instance) {
  DeviceRecord* const port = FindPortOrReport(instance);
  if (port == nullptr) return kAdapterNotFound;
  return ShowParameters(*port) ? kOk : Report(ParametersUnreadable(*port));
}

int DisplayHBAParamsInfoByDevWWPN(const Wwn& port_name) {
  DeviceRecord* const port = FindPortOrReport(port_name);
  if (port == nullptr) return kAdapterNotFound;
  if (ShowParameters(*port)) return kOk;
  return ReportFailure(kNvramReadFailed, "Unable to retrieve HBA parameters of HBA WWPN %s!",
                       ColonHex(port->wwpn()).c_str());
}

int DisplayAllHBAParamsInfo() {
  xml::Document document(output.bXmlOutPut);
  const WalkResult walk = WalkReportPorts({.filter = HasParameters, .pause = true}, ShowListedPort);
  if (walk.result != kOk)
    document.Fail(WithFailures("Warning: Command completed with errors", walk));
  return walk.result;
}

void PrintHBAParamsInfo(DeviceRecord& port, const HBAParamsRecord& record) {
  Trace("PrintHBAParamsInfo: KTR Type=%d Virtual Lane Support=%d", port.chip_type(),
        CoreIsDriverWithVirtualLaneSupport(port));
  if (isVirtualPortHBA(port)) {
    vumoPrint("%s", VirtualPortIgnored(port).message.c_str());
    return;
  }
  PrintHBAHeader(port);
  PrintRows(TextRows(port, record));
  if (port.chip_type() >= kChipFenno) Trace("PrintHBAParamsInfo: FC NVMe=%d", record.NVMeEnable);
  Trace("PrintHBAParamsInfo: Port Disable State=%d", record.PortDisableState);
  Trace("PrintHBAParamsInfo: Enable Fabric Priority=%d", record.EnableFabricPriority);
}

int XML_EmitHbaParametersSettingInfo(const DeviceRecord* port, const HBAParamsRecord& record,
                                     xml::Framing framing) {
  if (port == nullptr || isVirtualPortHBA(*port)) {
    const Outcome refusal =
        port ? VirtualPortIgnored(*port) : Failure(kAdapterNotFound, kNoAdaptersText);
    XML_EmitStatusMessage(xml::kStatusFailed, refusal.message, 0, framing.document,
                          framing.document);
    return refusal.result;
  }
  const xml::PortDocument document(port, framing);
  xml::Element parameters(
      "Param", {.indent = "", .opening_line = "<Param ", .ending = " />", .ending_alone = true});
  EmitRows(parameters, XmlRows(*port, record));
  return kOk;
}

int XML_2_EmitAllHbaParametersSettingInfo(bool wanted) {
  xml::Document document(wanted);
  document.OmitStatus();
  return kOk;
}

}  // namespace kavu
