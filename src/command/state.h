// The parsed command: written by the parser, read by the dispatcher and the handlers.
// A feature keeps its own request lists and settings, and resets them through command/hooks.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "command/operation.h"
#include "frame/console.h"
#include "frame/paths.h"
#include "frame/wwn.h"

namespace kavu {

// The longest texts that the operands keep.
inline constexpr size_t kMaxFileNameLength = kMaxPathLength;
inline constexpr size_t kMaxUdevNameLength = 79;
inline constexpr size_t kMaxStatusMessageLength = 255;

// A target id or LUN that was not given.
inline constexpr uint16_t kIdNotGiven = 0xFFFF;
// The subsystem device id that stands for every adapter.
inline constexpr uint32_t kAnySubsystemDevice = 0xFFFF;

// Whose NVRAM templates are meant.
enum class OemTemplate : uint32_t { kRqt, kJx, kVtk, kCrvn, kPlv, kJxq, kUnknown };

// The OEM program in which manufacturing commands run.
enum class OemProgram : uint8_t { kNone = 0, kOrvy = 1, kVtk = 3 };

// The adapters to which a flash update is limited.
enum class AdapterFamily : uint32_t {
  kAny = 0,
  k81xx = 1,
  k82xx = 2,
  k83xx = 3,
  k24xx = 4,
  k25xx = 5,
  k27xx = 7,
  k268x = 8,
  k28xx = 9,
};

// How far a flash update goes against the versions that it finds.
enum class FlashMode : uint32_t { kStandard, kForceWrite, kForceRewrite, kForceDowngrade };

// The unit in which bandwidth is shown.
enum class QosView : uint16_t { kPercent = 1, kSpeed = 2 };

// The one kind of QoS setting that a command line may give.
enum class QosOption : uint16_t { kPriority, kPercent, kSpeed, kNotGiven = 0xFFFF };

// Everything that a new command line resets. The flags that steer the console are in `output`.
struct CommandState {
  // The run as a whole.
  bool bHelp = false;
  bool bCmdFile = false;
  bool bParseErr = false;
  bool bOptionEnable = false;  // false when the command is switched off in the settings
  bool bGetAppVersion = false;
  bool bGetExitCode = false;
  bool bXmlOutPut2 = false;  // XML format 2 in place of format 1

  // Which adapters, targets and LUNs are meant.
  bool bAllHBA = false;
  bool bSearchByDevNumber = false;
  bool bSearchByDevWWPN = false;
  bool bAllPorts = false;  // every port of the chosen adapter
  bool bAllTarget = false;
  bool bSearchByTargetWWPN = false;
  bool bSearchByTargetWWNN = false;
  bool bSearchByTargetPortID = false;
  bool bAllLun = false;
  bool bAllvPort = false;
  bool bAllVF = false;

  // Reports, aliases and beacons.
  bool bHostInfo = false;
  bool bHBAGenInfo = false;
  bool bHBATargetInfo = false;
  bool bHBALunInfo = false;
  bool bAllInformation = false;
  bool bGetTopology = false;
  bool bUdevDeviceName = false;
  bool bGetHBAAlias = false;
  bool bSetHBAAlias = false;
  bool bGetHBAPortAlias = false;
  bool bSetHBAPortAlias = false;
  bool bAdapterLED = false;
  bool bGetAdapterLEDState = false;
  bool bSetAdapterLEDState = false;
  bool bTargetBeacon = false;
  bool bSmartSAN = false;

  // NVRAM and boot settings.
  bool bHBAParams = false;
  bool bUpdateHBAParam = false;
  bool bUpdateRawNVRAM = false;
  bool bUpdateGlobalNVRAM = false;
  bool bSaveNVRAMToFile = false;
  bool bLoadHBAParamDefault = false;
  bool bLoadHBANVRAMForce = false;
  bool bLoadNVRAMTemplate = false;
  bool bProgramNVRAM = false;
  bool bBootDeviceSelection = false;
  bool bNvme = false;

  // Flash, firmware dumps and configuration tables.
  bool bUpdateOptionROM = false;
  bool bUpdateFlashByCfgFile = false;
  bool bSaveFlashToFile = false;
  bool bGetMBIVesionInfo = false;
  bool bUpdateDriver = false;
  bool bGetFwDump = false;
  bool bGetFCETrace = false;
  bool bMpiFw = false;
  bool bOptRomFwPreloadParams = false;
  bool bOptRomSerdesParams = false;
  bool bSerdesParams = false;
  bool bPepCfg = false;
  bool bPersonalityChange = false;

  // Persistent binding, LUN masking and driver settings.
  bool bPersistentBinding = false;
  bool bViewPersistentBinding = false;
  bool bRemovePersistentBinding = false;
  bool bSetPersistentBinding = false;
  bool bAutoSetPersistentBinding = false;
  bool bSelectiveLUN = false;
  bool bViewSelectiveAllLUN = false;
  bool bViewSelectiveOneLUN = false;
  bool bSelectiveAllLUN = false;
  bool bUnSelectiveAllLUN = false;
  bool bSelectiveTargetLUN = false;
  bool bUnSelectiveTargetLUN = false;
  bool bSelectiveLUNByList = false;
  bool bGetFeatures = false;
  bool bSetFeatures = false;
  bool bNewDrvBindOpt = false;

  // Diagnostics, monitors and transceivers.
  bool bDiagnosticsTest = false;
  bool bLoopBackTest = false;
  bool bReadWriteBufferTest = false;
  bool bCustomPattern = false;  // CustomizedDataPattern was given
  bool bFCPingTest = false;
  bool bCTPingTest = false;
  bool bCTFTRTest = false;
  bool bEchoPingTest = false;
  bool bDPort = false;
  bool bRDP = false;
  bool bLCB = false;
  bool bSCM = false;
  bool bHBAStatistics = false;
  bool bViewHBAStatistics = false;
  bool bResetHBAStatistics = false;
  bool bLinkStatus = false;
  bool bViewLinkStatus = false;
  bool bResetLinkStatus = false;
  bool bAsicTempareature = false;
  bool bGetDMIGenInfo = false;
  bool bFirmwareOptionSFP = false;
  bool bSfpUpdate = false;

  // Virtual ports, quality of service and link settings.
  bool bVirtualPortOption = false;
  bool bQoS = false;
  bool bListQoSVirtualPort = false;
  bool bListQoSVirtualFabric = false;
  bool bUpdateQoSVirtualPort = false;
  bool bUpdateQoSVirtualFabric = false;
  bool bSmartSANQoS = false;
  bool bTargetLinkSpeed = false;
  bool bGetTargetLinkSpeed = false;
  bool bSetTargetLinkSpeed = false;
  bool bCfgHostFEC = false;
  bool bBBCR = false;
  bool bEnableBBCr = false;
  bool bEConf = false;

  // Converged adapters.
  bool bTolvaDevice = false;
  bool bGlennorCmdOp = false;
  bool bHasTolvaDevice = false;   // discovery found a Tolva chip
  bool bFoundFcoEDevice = false;  // discovery found a converged adapter

  // Manufacturing, and the families that it is to touch.
  bool bVFABUpdate = false;
  bool bEnableKesra = false;
  bool bEnableR7N = false;
  bool bEnableL8 = false;
  bool bEnablePavon = false;
  bool bEnableFenno = false;
  bool bEnableZolt = false;

  Operation g_CmdOperation = Operation::kNone;

  // The words that the first pass left for the second; the first is the command word.
  std::vector<std::string> argumentList;
  // Why the command line was refused. Set it with SetStatusMessage.
  std::string g_statusMsg;

  int32_t deviceNumber = -1;
  Wwn deviceWWPortName{};
  Wwn targetWWPortName{};
  Wwn targetWWNodeName{};
  PortId targetPortID{};
  uint16_t targetNumber = kIdNotGiven;
  uint16_t lunID = kIdNotGiven;

  std::string FileName;                   // also carries the text of a new alias
  std::string g_FlashVersionCfgFileName;  // flash control file or global NVRAM file
  std::string UdevName;
  std::array<uint8_t, 8> CustomizedDataPattern{};

  OemTemplate g_OEMType = OemTemplate::kCrvn;
  AdapterFamily g_AdapterFamilyType = AdapterFamily::kAny;
  FlashMode g_iFlashMode = FlashMode::kStandard;
  uint32_t g_SubSysDeviceId = kAnySubsystemDevice;
  bool g_ForceUpdate = false;

  // The selectors of -fcoe and -cna; -1 when not given.
  TolvaOperation g_TolvaOperation = TolvaOperation::kNone;
  int32_t g_TolvaPortNo = -1;
  int32_t g_TolvaLIFNo = -1;
  int32_t g_TolvaLogID = -1;
  PortId g_TolvaFCMap{};

  int32_t g_vSANNumber = -1;
  QosView g_QoSViewType = QosView::kPercent;
  QosOption g_QoSUserOptionsType = QosOption::kNotGiven;
};

extern CommandState command;

// Once chosen, the program holds for the life of the process.
extern OemProgram uOEMType;

// Resets the command, the output flags and the user tables, and runs the reset hooks.
void InitializeParameters();
// Forgets the words that the first pass collected.
void CleanUpArgumentList();
// Keeps the reason for refusing the command line; a later reason replaces it.
[[gnu::format(printf, 1, 2)]] void SetStatusMessage(const char* format, ...);

inline OemTemplate GetOEMType() { return command.g_OEMType; }
OemProgram GetOEMTypeFromCmdLine();
// Whether updates and tests are to skip their safety checks.
inline bool GetForceUpdateOption() { return command.g_ForceUpdate; }
// Whether the display is silent.
inline bool GetDisplayMode() { return output.bSilent; }
// Mode 1 silences the display; any other restores it.
inline void SetDisplayMode(int mode) { output.bSilent = mode == 1; }

}  // namespace kavu
