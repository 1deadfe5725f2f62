/*
 * Chooses the help that fits the parsed command and prints it. ProcessHelpArg asks ChooseTopic for
 * a topic by the flags in the global command and output, so those must be filled in before it is
 * called. A topic found goes through DisplayHelpTopic to PrintBody; otherwise DisplayUsage prints
 * a text file by way of DisplayHelpFile. File listings pass through a Pager, built-in topics do
 * not.
 */
#include "cli/help/help.h"

#include "command/state.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/input.h"
#include "frame/paths.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "frame/version.h"

namespace kavu {
namespace {

// Handed to ReadLine as the length limit for one line of a help file.
constexpr size_t kMaxHelpLineLength = 255;
// Counts lines of the listing alone; the version banner printed before them is not included.
constexpr int kLinesPerPage = 25;

// Null when the command has no help of its own.
const HelpTopic* ChooseTopic() {
  // Two rows below test bAsicTempareature. The one that also needs this value has to stand first,
  // because the broader row would otherwise match both cases.
  const bool reads_temperature = command.g_CmdOperation == Operation::kTemperatureInfo;
  // The order of the rows is the priority: with bHostInfo and bHBAStatistics both set, the host
  // topic wins. The flags are copied when the table is built, on each call. The topics are held by
  // reference, so no HelpTopic is copied.
  const struct {
    bool asked;
    const HelpTopic& topic;
  } chain[] = {
      {command.bHostInfo, kSysInfoUsage},
      {command.bHBAParams, kHBAParameterSettingsInfoUsage},
      {command.bHBAGenInfo, kHBAGeneralInfoUsage},
      {command.bHBATargetInfo, kTargetInfoUsage},
      {command.bHBALunInfo, kLunListInfoUsage},
      {command.bUpdateHBAParam, kSetHBAParametersUsage},
      {command.bUpdateOptionROM || command.bSaveFlashToFile, kFirmwareUpdateUsage},
      {command.bUpdateRawNVRAM || command.bSaveNVRAMToFile || command.bLoadNVRAMTemplate,
       kNVRAMUpdateUsage},
      {command.bPersistentBinding, kTargetPersistentBindingUsage},
      {command.bSelectiveLUN, kSelectiveLunUsage},
      {command.bUpdateDriver, kDriverUpdateUsage},
      {command.bBootDeviceSelection, kBootDeviceSelectionUsage},
      {command.bAllInformation, kAllInformationUsage},
      {command.bAdapterLED, kFlashAdapterLEDUsage},
      {command.bLoopBackTest || command.bReadWriteBufferTest, kDiagnosticsTestUsage},
      {command.bGetFeatures || command.bSetFeatures, kFeaturesSettingsUsage},
      {command.bHBAStatistics, kHBAStatisticsUsage},
      {command.bLinkStatus, kLinkStatusUsage},
      {command.bTargetBeacon, kTargetBeaconUsage},
      {command.bProgramNVRAM, kProgramNVRAMUsage},
      {command.bGetTopology, kTopologyUsage},
      {command.bGetDMIGenInfo, kDMIUsage},
      {command.bSetHBAAlias, kSetHBAAliasUsage},
      {command.bSetHBAPortAlias, kSetHBAPortAliasUsage},
      {command.bTargetLinkSpeed, kTargetLinkSpeedUsage},
      {command.bGetExitCode, kGetExitCodeUsage},
      {command.bVirtualPortOption, kVirtualPortUsage},
      {command.bTolvaDevice, kTolvaUsage},
      {command.bQoS, kQoSUsage},
      {command.bOptRomFwPreloadParams, kFirmwareTableUsage},
      {output.bSilent, kQuietModeUsage},
      {command.bAsicTempareature && reads_temperature, kHBAReadThermalTempUsage},
      {command.bAsicTempareature, kHBAThermalTemperatureMonitoringUsage},
      {command.bUdevDeviceName, kPersistentLunUDevUsage},
      {command.bOptRomSerdesParams, kFirmwareSerdesTableCmdUsage},
      {command.bFirmwareOptionSFP, kSFPFirmwareUpdateUsage},
      {command.bGlennorCmdOp, kCNAUsage},
      {command.bCmdFile, kCmdFileUsage},
      {command.bPersonalityChange, kPersonalityChangeUsage},
      {command.bGetFwDump, kGetFirmwareDumpUsage},
      {command.bGetFCETrace, kGetFCTraceUsage},
      {command.bVFABUpdate, kVFABOEMModeUsage},
      {command.bFCPingTest, kDiagnosticsFCPingUsage},
      {command.bCTPingTest, kDiagnosticsCTPingUsage},
      {command.bCTFTRTest, kDiagnosticsCTFabricTracerouteUsage},
      {command.bGetMBIVesionInfo, kGetAdapterFlashRegionVersionUsage},
      {command.bCfgHostFEC, kAdapterHostFECSupportsUsage},
      {command.bBBCR, kAdapterBBCreditsUsage},
      {command.bSmartSAN, kSmartSANCmdLineUsage},
      {command.bPepCfg, kAdapterPEPBrdCfgUsage},
      {command.bDPort, kAdapterDPortUsage},
      {command.bEchoPingTest, kDiagnosticElsEchoPingUsage},
      {command.bRDP, kAdapterRDPUsage},
      {command.bSmartSANQoS, kLunQoSUsage},
      {command.bLCB, kSwitchPortBeaconUsage},
      {command.bSCM, kAdapterScmUsage},
      {command.bEConf, kEConfigUsage},
      {command.bMpiFw, kGetAdapterMpiFwDumpUsage},
      {command.bSfpUpdate, kSfpFirmwareUpdateUsage},
      // The general help names these words too; they come last so that they change no earlier
      // answer.
      {command.bUpdateGlobalNVRAM, kNVRAMUpdateUsage},
      {command.bSerdesParams, kFirmwareSerdesTableCmdUsage},
      {command.bGetAppVersion, kAppVersionUsage},
  };
  // The table dies on return, but the address taken is that of the namespace-scope topic behind
  // the reference, so the pointer stays valid.
  for (const auto& row : chain) {
    if (row.asked) return &row.topic;
  }
  return nullptr;
}

void PrintBody(std::string_view body) {
  // The raw strings open with a line break right after the parenthesis, and substr(1) drops it.
  // The body must hold at least one character, since substr(1) throws on an empty view. Lines are
  // passed as arguments to "%s", so a percent sign in the help text is printed as it stands.
  for (const std::string& line : SplitFields(body.substr(1), '\n')) vumoPrint("%s", line.c_str());
}

}  // namespace

void DisplayHelpTopic(const HelpTopic& topic) {
  DisplayVersion();
  PrintWholeLine(topic.title);
  PrintBody(topic.body);
  for (const HelpSection& section : topic.sections) {
    // Sections are tested one by one and print in array order, so a topic may show none, some or
    // all of them.
    if (IsSettingOn(section.key)) PrintBody(section.body);
  }
}

void ProcessHelpArg() {
  if (!command.bHelp && !command.bParseErr) return;
  // The pointer can be compared with &kTolvaUsage below because ChooseTopic returns the address of
  // the topic itself. That topic is followed by its extended one.
  const HelpTopic* topic = ChooseTopic();
  if (!topic) {
    // Without paging the listing never waits for Enter, so a mistyped command in a script does not
    // hang here.
    DisplayUsage(false);
  } else if (topic == &kTolvaUsage) {
    DisplayVersion();
    DisplayHelpTopic(kTolvaUsage);
    DisplayHelpTopic(kTolvaExtendedUsage);
  } else {
    DisplayHelpTopic(*topic);
  }
}

void DisplayUsage(bool paging) { DisplayHelpFile(InstallationFile("fc_contents.dat"), paging); }

void DisplayHelpFile(const std::string& path, bool paging) {
  DisplayVersion();
  const File file = OpenFile(path, "r");
  // A file that can't be opened costs the listing only: the banner is already out, and the caller
  // gets no status back.
  if (!file) {
    vumoPrint("Couldn't open file %s for reading.", path.c_str());
    return;
  }
  Pager pager(paging);
  while (const auto line = ReadLine(file.get(), kMaxHelpLineLength)) {
    pager.BeforeLine();
    vumoPrint("%s", line->c_str());
  }
}

// Has to be called before each line is printed, not after it. With paging on, calls 1 to 25 pass,
// call 26 finds lines_ at 25, waits, and starts the new page with a count of 1. A listing of
// exactly 25 lines therefore never asks for Enter.
void Pager::BeforeLine() {
  if (paging_ && lines_ == kLinesPerPage) {
    vumoDiagnosticsPrint("\n\t\tPress <Enter> to continue: ");
    VUMO_GetEnterKeystroke();
    lines_ = 0;
  }
  ++lines_;
}

}  // namespace kavu
