// What a port does together with its switch: the D-Port test, RDP and the link cable beacon.
#include "cli/family.h"
#include "diag/tests/cable_beacon.h"
#include "diag/tests/dport.h"
#include "diag/tests/rdp.h"
#include "nvram/port_options.h"

namespace kavu {
namespace {

constexpr SubWord kDPortOperations[] = {
    {"--info /info", Operation::kDPortInfo},
    {"--enable /enable", Operation::kDPortEnable},
    {"--disable /disable", Operation::kDPortDisable},
    {"--show /show", Operation::kDPortShow},
};

// A longer line is not refused here, but has no operation.
ParseResult ParseRdp(const Words& words) {
  if (words.count() != 3) return 0;
  if (!words.Is(2, "--info /info")) return Refuse(Naming(2));
  command.g_CmdOperation = Operation::kRdpInfo;
  return 0;
}

int TakeBeaconPair(const std::string& name, const std::string& value) {
  if (ParseSwPortBeaconParameters(name, value, command.g_statusMsg) != 0)
    return kUnsupportedOperand;
  AddUserSwPortBeaconParam(name, value);
  return 0;
}

ParseResult ParseCableBeacon(const Words& words) {
  return ForEachPair(words, 2, TakeBeaconPair, AfterRefusal::kGoOn);
}

constexpr CommandWord kWords[] = {
    {.forms = "-dport /dport",
     .flag = &CommandState::bDPort,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .sub_words = kDPortOperations},
    {.forms = "-rdp /rdp",
     .flag = &CommandState::bRDP,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .bad_adapter = Naming(2),
     .tail = ParseRdp},
    {.forms = "-lcb /lcb",
     .flag = &CommandState::bLCB,
     .key = "node.hba.diagnostics.lcb.enable",
     .min_count = 4,
     .count_fits = IsEvenCount,
     .adapter = AdapterForm::kOne,
     .tail = ParseCableBeacon},
};

template <uint8_t Value>
int SetDPortOption(DeviceRecord& port) {
  return ConfigureAdapterDPortSettings(port, Value, command.bAllPorts);
}

constexpr Action kDPortActions[] = {
    {.operation = Operation::kDPortInfo,
     .port =
         [](DeviceRecord& port) { return DisplayAdapterDPortCfgInfo(port, command.bAllPorts); }},
    {.operation = Operation::kDPortEnable, .port = SetDPortOption<1>},
    {.operation = Operation::kDPortDisable, .port = SetDPortOption<0>},
    {.operation = Operation::kDPortShow, .port = RunDPortDiagnosticTest},
};

constexpr Action kRdpActions[] = {
    {.operation = Operation::kRdpInfo, .port = SendRDPFromAdapterToSwitch},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bDPort, .guards = {NeedsPhysicalPort}, .actions = kDPortActions},
    {.flag = &CommandState::bRDP, .guards = {NeedsPhysicalPort}, .actions = kRdpActions},
    {.flag = &CommandState::bLCB,
     .guards = {NeedsPhysicalPort},
     .port = SendLinkCableBeaconFromAdapterToSwitch},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
