#include "cli/dispatcher.h"

#include <optional>

#include "cli/family.h"
#include "cli/help/help.h"
#include "command/hooks.h"
#include "frame/console.h"
#include "frame/input.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "report/outcome.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

// Some words set several flags. The first one here that is set decides what runs.
constexpr Flag kFlagChain[] = {
    &CommandState::bHostInfo,
    &CommandState::bHBAParams,
    &CommandState::bHBAGenInfo,
    &CommandState::bHBATargetInfo,
    &CommandState::bHBALunInfo,
    &CommandState::bUpdateHBAParam,
    &CommandState::bUpdateOptionROM,
    &CommandState::bUpdateFlashByCfgFile,
    &CommandState::bUpdateRawNVRAM,
    &CommandState::bUpdateGlobalNVRAM,
    &CommandState::bLoadHBAParamDefault,
    &CommandState::bLoadHBANVRAMForce,
    &CommandState::bPersistentBinding,
    &CommandState::bSelectiveLUN,
    &CommandState::bBootDeviceSelection,
    &CommandState::bAllInformation,
    &CommandState::bAdapterLED,
    &CommandState::bLoopBackTest,
    &CommandState::bReadWriteBufferTest,
    &CommandState::bSaveNVRAMToFile,
    &CommandState::bSaveFlashToFile,
    &CommandState::bGetFeatures,
    &CommandState::bSetFeatures,
    &CommandState::bViewHBAStatistics,
    &CommandState::bResetHBAStatistics,
    &CommandState::bViewLinkStatus,
    &CommandState::bResetLinkStatus,
    &CommandState::bAsicTempareature,
    &CommandState::bTargetBeacon,
    &CommandState::bProgramNVRAM,
    &CommandState::bGetDMIGenInfo,
    &CommandState::bGetHBAAlias,
    &CommandState::bSetHBAAlias,
    &CommandState::bGetHBAPortAlias,
    &CommandState::bSetHBAPortAlias,
    &CommandState::bGetTopology,
    &CommandState::bGetTargetLinkSpeed,
    &CommandState::bSetTargetLinkSpeed,
    &CommandState::bLoadNVRAMTemplate,
    &CommandState::bVirtualPortOption,
    &CommandState::bGetExitCode,
    &CommandState::bOptRomFwPreloadParams,
    &CommandState::bOptRomSerdesParams,
    &CommandState::bTolvaDevice,
    &CommandState::bUdevDeviceName,
    &CommandState::bFirmwareOptionSFP,
    &CommandState::bGlennorCmdOp,
    &CommandState::bSerdesParams,
    &CommandState::bPersonalityChange,
    &CommandState::bGetFwDump,
    &CommandState::bGetMBIVesionInfo,
    &CommandState::bGetFCETrace,
    &CommandState::bFCPingTest,
    &CommandState::bCTPingTest,
    &CommandState::bCTFTRTest,
    &CommandState::bEchoPingTest,
    &CommandState::bCfgHostFEC,
    &CommandState::bBBCR,
    &CommandState::bDPort,
    &CommandState::bRDP,
    &CommandState::bSmartSAN,
    &CommandState::bPepCfg,
    &CommandState::bSmartSANQoS,
    &CommandState::bLCB,
    &CommandState::bSCM,
    &CommandState::bMpiFw,
    &CommandState::bSfpUpdate,
    &CommandState::bVFABUpdate,
};

std::optional<Action> ChooseAction(const Branch& branch) {
  if (branch.actions.empty()) return Action{.port = branch.port, .run = branch.run};
  for (const Action& action : branch.actions) {
    const bool fits =
        action.operation == Operation::kNone || action.operation == command.g_CmdOperation;
    if (fits && (!action.when || command.*action.when)) return action;
  }
  return std::nullopt;
}

int RunOnPort(const Branch& branch, const std::optional<Action>& action) {
  DeviceRecord* port = SelectPortOrReport();
  if (!port) return kAdapterNotFound;
  for (const PortCall& guard :
       {branch.guards[0], branch.guards[1], action ? action->guard : PortCall()}) {
    if (const int refusal = guard ? guard(*port) : 0) return refusal;
  }
  return action && action->port ? action->port(*port) : branch.otherwise();
}

// The port that the user named, if there is one.
DeviceRecord* NamedPort() {
  if (command.bSearchByDevWWPN) return FindDeviceInDeviceListByDeviceWWPN(command.deviceWWPortName);
  if (command.bSearchByDevNumber) return FindDeviceInDeviceListByDeviceNumber(command.deviceNumber);
  return nullptr;
}

// The same when discovery could not read its chip, node or port property: nothing that a command
// would show or change of it is the adapter's.
const DeviceRecord* UnreadNamedPort() {
  const DeviceRecord* port = command.bAllHBA ? nullptr : NamedPort();
  return port && port->identity_unread ? port : nullptr;
}

int RunBranch(const Branch& branch) {
  if (const int refusal = branch.needs ? branch.needs() : 0) return refusal;
  const std::optional<Action> action = ChooseAction(branch);
  if (!action && (command.bAllHBA || !branch.otherwise_needs_port)) return branch.otherwise();
  // Named as a report over all ports names it, and failed, before anything is shown or written.
  if (const DeviceRecord* unread = UnreadNamedPort()) return Report(PortUnread(*unread));
  if (action) {
    const Call all = action->all ? action->all : branch.all;
    if (command.bAllHBA && all) return all();
    if (action->run) return action->run();
  }
  return RunOnPort(branch, action);
}

int Dispatch(Flag flag) {
  const Branch* branch = CommandFamily::FindBranch(flag);
  if (!branch) return EndUnhandled();
  int result = RunBranch(*branch);
  if (branch->release) branch->release();
  // A report that showed a value as Unknown because its read failed names the read and fails;
  // one that failed for another reason keeps its result, and names the read too.
  result = EndUnread(result, branch->failure);
  // A command's own results, negative ones too, stand; a device's status never ends one.
  if (!IsDeviceStatus(result)) return result;
  Trace("Dispatch: the device's status 0x%x ends the command as %d", result, branch->failure);
  return branch->failure;
}

}  // namespace

DeviceRecord* SelectPortOrReport() {
  DeviceRecord* port = NamedPort();
  if (!port) ReportAdapterNotFound();
  return port;
}

int ProcessArg() {
  Trace("ProcessArg: Enter...");
  if (command.bParseErr) {
    RunHooks(HookEvent::kParseError);
    if (!output.bXmlOutPut) ProcessHelpArg();
    return kBadCommandLine;
  }
  if (output.bMenu) return VUMO_Interactive();
  for (const Flag flag : kFlagChain) {
    if (command.*flag) return Dispatch(flag);
  }
  return EndUnhandled();
}

}  // namespace kavu
