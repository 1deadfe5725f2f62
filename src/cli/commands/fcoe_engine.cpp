// -fcoe: the Tolva chip.
#include "cli/converged_inputs.h"
#include "cli/family.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "tolva/firmware.h"
#include "tolva/general_info.h"
#include "tolva/logs.h"
#include "tolva/memory.h"
#include "tolva/panic_log.h"
#include "tolva/parameter_report.h"
#include "tolva/parameters.h"
#include "tolva/statistics.h"
#include "tolva/tolva_status.h"

namespace kavu {
namespace {

using enum TolvaOperation;

constexpr int kChipPorts = 2;

// Sets the operation, and refuses a line of any other length than `count`.
int Select(TolvaOperation operation, const Words& words, size_t count,
           const Refusal& refusal = kRefuseOperand) {
  command.g_TolvaOperation = operation;
  return words.count() == count ? 0 : Refuse(refusal);
}

// The first port or LIF word counts, wherever it stands.
void ScanForChipPort(const Words& words) {
  for (size_t index = 0; index < words.count(); ++index) {
    command.g_TolvaPortNo = SelectorNumber(words[index], "--port", kChipPorts);
    command.g_TolvaLIFNo = SelectorNumber(words[index], "--lif", kChipPorts);
    if (command.g_TolvaPortNo >= 0 || command.g_TolvaLIFNo >= 0) return;
  }
}

// Word 3 of the parameter operations names the chip port. Another word would have them read or
// written at port 0.
int NeedsChipPort(const Words& words) {
  return command.g_TolvaPortNo >= 0 ? 0 : RefuseWord(words[3], kUnsupportedOperand);
}

int ParseLog(const Words& words) {
  command.g_TolvaOperation = kIncomplete;
  if (words.Is(3, "--list")) return Select(kLogList, words, 4);
  if (words.Is(3, "--panic")) return Select(kPanicLog, words, 4);
  if (!words.Is(3, "--id")) return Refuse(kRefuseMissingInput);
  if (const int code = Select(kLogById, words, 5)) return code;
  command.g_TolvaLogID = CheckNumber(words[4]);
  if (command.g_TolvaLogID >= 0) return 0;
  return Refuse(kUnsupportedOperand, "Invalid log id (%s)!", words[4].c_str());
}

// The statistics that are kept for each chip port.
struct Monitor {
  const char* form;
  TolvaOperation unqualified;
  TolvaOperation ports[kChipPorts];
  TolvaOperation lifs[kChipPorts] = {kNone, kNone};
};

constexpr Monitor kMonitors[] = {
    {"--eth",
     kMonitorCpu,
     {kMonitorEthernetPort0, kMonitorEthernetPort1},
     {kMonitorEthernetLif0, kMonitorEthernetLif1}},
    {"--fc", kIncomplete, {kMonitorFcPort0, kMonitorFcPort1}, {kMonitorFcLif0, kMonitorFcLif1}},
    {"--nsl", kIncomplete, {kMonitorNslPort0, kMonitorNslPort1}},
};

int ParsePortMonitor(const Monitor& monitor, const Words& words) {
  if (const int code = Select(monitor.unqualified, words, 5)) return code;
  const auto select = [](const auto& operations, int number) {
    command.g_TolvaOperation = number >= 0 ? operations[number] : kIncomplete;
  };
  if (strnistr(words[4], "--port")) {
    select(monitor.ports, command.g_TolvaPortNo);
  } else if (strnistr(words[4], "--lif")) {
    if (monitor.lifs[0] == kNone) return RefuseWord(words[4]);
    select(monitor.lifs, command.g_TolvaLIFNo);
  }
  return 0;
}

int ParseMonitor(const Words& words) {
  command.g_TolvaOperation = kIncomplete;
  if (words.Is(3, "--asic")) return Select(kMonitorAsic, words, 4);
  if (words.Is(3, "--cpu")) return Select(kMonitorCpu, words, 4);
  for (const Monitor& monitor : kMonitors) {
    if (words.Is(3, monitor.form)) return ParsePortMonitor(monitor, words);
  }
  return Refuse(kRefuseOperand);
}

int TakeMemoryOption(const std::string& name, const std::string& value) {
  if (ParseTolvaDiagnosticsUserInputs(name, value) != 0) {
    return Refuse(kTolvaBadDiagnosticsInput, "%s", BadDiagnosticsInputText(name, value).c_str());
  }
  AddUserConfig(name, TolvaDiagnosticsValue(value));
  return 0;
}

int ParseDiagnostics(const Words& words) {
  if (!words.Is(3, "--read --write --modwrite")) return Refuse(kRefuseMissingInput);
  command.g_TolvaOperation = words.Is(3, "--read")    ? kReadMemory
                             : words.Is(3, "--write") ? kWriteMemory
                                                      : kModifyMemory;
  return TakePairs(words, TakeMemoryOption);
}

ParseResult ParseFcoe(const Words& words) {
  Trace("SecondPassParseArg: argumentCount=%zu", words.count());
  ScanForChipPort(words);
  if (words.Is(2, "--info")) return Select(kInfo, words, 3);
  if (words.Is(2, "--reset")) return Select(kReset, words, 3, Naming(2, kUnsupportedOperand));
  if (words.Is(2, "--getparam")) {
    if (const int code = Select(kGetParameters, words, 4)) return code;
    return NeedsChipPort(words);
  }
  if (words.Is(2, "--log")) return ParseLog(words);
  if (words.Is(2, "--mon")) return ParseMonitor(words);
  if (words.Is(2, "--diag")) return ParseDiagnostics(words);
  if (words.Is(2, "--setparam")) {
    command.g_TolvaOperation = kSetParameters;
    if (const int code = TakeFcoeParameters(words, ParseTolvaParameterInputs)) return code;
    return NeedsChipPort(words);
  }
  if (words.Is(2, "--loadfw")) {
    command.g_TolvaOperation = kLoadFirmware;
    return words.count() > 4 ? Refuse(kRefuseOperand) : TakeImageFileName(words[3]);
  }
  command.g_TolvaOperation = kInfo;
  return 0;
}

int RunMemoryOperation(const DeviceRecord* port, TolvaOperation operation) {
  const uint32_t address = RetrieveValueFromUserConfig(kMemoryAddress);
  Trace("iStartAddress=0x%x", address);
  const uint32_t size = RetrieveValueFromUserConfig(kMemorySize);
  Trace("iReadSize=%d", size);
  if (operation == kReadMemory) return TolvaReadMemory(port, address, size);
  return TolvaWriteMemoryCmdLine(port, address, size, operation == kModifyMemory);
}

int RunOperation(const DeviceRecord& engine) {
  const DeviceRecord* const port = &engine;
  const int chip_port = command.g_TolvaPortNo;
  switch (command.g_TolvaOperation) {
    case kInfo:
      return DisplayTolvaGeneralInfo(port);
    case kGetParameters:
      return DisplayTolvaParameters(port, chip_port);
    case kSetParameters:
      return SetTolvaParameters(port, chip_port);
    case kReset:
      return ResetTolvaChip(port);
    case kLoadFirmware:
      return TolvaFirmwareUpdate(port, command.FileName);
    case kMonitorAsic:
      return GetTolvaStatisticsASIC(port);
    case kMonitorCpu:
      return GetTolvaStatisticsCPU(port);
    case kMonitorEthernetPort0:
    case kMonitorEthernetPort1:
      return GetTolvaStatisticsEthernet(port, false, chip_port);
    case kMonitorEthernetLif0:
    case kMonitorEthernetLif1:
      return GetTolvaStatisticsEthernet(port, true, command.g_TolvaLIFNo);
    case kMonitorFcPort0:
    case kMonitorFcPort1:
      return GetTolvaStatisticsFC(port, false, chip_port);
    case kMonitorFcLif0:
    case kMonitorFcLif1:
      return GetTolvaStatisticsFC(port, true, command.g_TolvaLIFNo);
    case kMonitorNslPort0:
    case kMonitorNslPort1:
      return GetTolvaStatisticsNSL(port, chip_port);
    case kLogList:
      return ListTolvaLogEntryLayOut(port);
    case kLogById:
      return DisplayTolvaLogDataPerLogID(port, command.g_TolvaLogID);
    case kReadMemory:
    case kWriteMemory:
    case kModifyMemory:
      return RunMemoryOperation(port, command.g_TolvaOperation);
    case kPanicLog:
      return GetTolvaPanicLog(port);
    default:
      return RefuseOperation();
  }
}

constexpr CommandWord kWords[] = {
    {.forms = "-fcoe /fcoe",
     .flag = &CommandState::bTolvaDevice,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .tail = ParseFcoe},
};

constexpr Branch kBranches[] = {{.flag = &CommandState::bTolvaDevice, .port = RunOperation}};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
